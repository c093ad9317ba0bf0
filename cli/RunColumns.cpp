/*
 * Supplies the leading columns that describe a recording on each row of the stats and fit tables.
 * Both the column names and the cells come from the one DescriptionFields array, followed by
 * frame_rate, so names and cells stay aligned at seven entries. The small helpers tell whether the
 * sidecar put an axis under control and how an axis or an uncontrolled measure is printed.
 */
#include "cli/RunColumns.h"

#include "core/Overloaded.h"
#include "data/RunFields.h"

#include <array>

namespace {

// The sidecar's fields in front of the frame rate the figures were worked out with.
constexpr std::array DescriptionFields = {&RunFieldNamed("participant"), &RunFieldNamed("session"),
                                          &RunFieldNamed("run"), &RunFieldNamed("condition"),
                                          &RunFieldNamed("practice"), &RunFieldNamed("rating")};

// Prints a missing value as the format's unknown cell. Integers are printed plainly; text, flags
// and reals follow the format's own rules.
std::string Cell(const std::optional<RunFieldScalar>& value, TableFormat format)
{
    if (!value)
        return std::string(UnknownCell(format));
    return std::visit(Overloaded{[&](const std::string& text) { return TableText(text, format); },
                                 [&](bool flag) { return TableFlag(flag, format); },
                                 [](int64_t number) { return std::to_string(number); },
                                 [&](double number) { return TableNumber(number, format); }},
                      *value);
}

} // namespace

const std::vector<std::string>& RunColumnNames()
{
    // The list is built once, on the first call, and the same vector is returned after that.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const RunField* field : DescriptionFields)
            made.emplace_back(field->Name);
        made.emplace_back("frame_rate");
        return made;
    }();
    return names;
}

std::vector<std::string> RunCells(const Recording& recording, std::optional<double> frameRate,
                                  TableFormat format)
{
    // A recording without a sidecar is read through an empty RunSidecar, so the same loop runs and
    // the row still has all seven cells.
    const RunSidecar none;
    const RunSidecar& s = recording.Sidecar ? *recording.Sidecar : none;
    std::vector<std::string> cells;
    for (const RunField* field : DescriptionFields)
        cells.push_back(Cell(ScalarOf(s, *field), format));
    cells.push_back(frameRate ? TableNumber(*frameRate, format) : std::string(UnknownCell(format)));
    return cells;
}
// Without a sidecar this is always empty. With one, it is the sidecar's own answer for that axis.
std::optional<bool> UnderControl(const Recording& recording, Axis axis)
{
    if (!recording.Sidecar)
        return std::nullopt;
    return axis == Axis::X ? recording.Sidecar->ControlX : recording.Sidecar->ControlY;
}

std::string AxisName(Axis axis)
{
    return axis == Axis::X ? "X" : "Y";
}

std::string UncontrolledCell(TableFormat format)
{
    return format == TableFormat::Csv ? "" : "uncontrolled";
}
