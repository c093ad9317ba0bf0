/*
 * Maps plot numbers 1 to 6 onto TSample's fields through a table of member pointers, so reading,
 * writing and naming a series share one order.
 */
#include "core/Sample.h"

#include <stdexcept>

namespace {

double TSample::*fieldOf(int plotNumber)
{
    static constexpr double TSample::*fields[SeriesCount] = {
        &TSample::AngleX, &TSample::AngleY, &TSample::DistX,
        &TSample::DistY,  &TSample::MouseX, &TSample::MouseY,
    };
    // Any number outside 1..6, including 0, throws std::out_of_range rather than indexing past the
    // table.
    if (plotNumber < 1 || plotNumber > SeriesCount)
        throw std::out_of_range("plot number out of range");
    return fields[plotNumber - 1];
}

} // namespace

double SeriesValue(const TSample& sample, int plotNumber)
{
    return sample.*fieldOf(plotNumber);
}

void SetSeriesValue(TSample& sample, int plotNumber, double value)
{
    sample.*fieldOf(plotNumber) = value;
}

const char* SeriesName(int plotNumber)
{
    static constexpr const char* names[SeriesCount] = {
        "AngleX", "AngleY", "DistX", "DistY", "MouseX", "MouseY",
    };
    if (plotNumber < 1 || plotNumber > SeriesCount)
        throw std::out_of_range("plot number out of range");
    return names[plotNumber - 1];
}
