// Arbitrary doubles through the writer and back through the reader. Every
// value must come back as the writer's rounding says: once, halves away from
// zero, at the third decimal or the tenth significant digit, no sign on a
// value that rounds to zero, the exponent form from 10^10 up; and every finite
// value written reads back. The checks below work the expected text out
// independently of the writer's digit code.

#include "data/DataFileError.h"
#include "data/FormatNumber.h"
#include "data/ParseNumber.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what, double value)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s, value %.17g (%s)\n", what, value, FormatNumber(value).c_str());
        std::abort();
    }
}

// From here up, rounding the ten significant digits up would pass the largest
// double; they are cut instead, so the text may lie up to a whole kept digit
// below the value.
constexpr double CutFrom = 1.7976931345e308;

// Below 10^7 the third decimal always comes before the tenth significant digit,
// and value × 1000 is exact in long double (53 + 10 bits fit its 64-bit
// mantissa), so the expected text follows from roundl alone.
std::string ThousandthsText(double value)
{
    const long double thousandths = std::round(static_cast<long double>(value) * 1000); // halves away
    const auto n = static_cast<int64_t>(std::fabs(thousandths));
    char text[40];
    std::snprintf(text, sizeof text, "%s%" PRId64 ".%03" PRId64, (n != 0 && value < 0) ? "-" : "",
                  n / 1000, n % 1000);
    return text;
}

// The power of ten of the leading digit of `magnitude` (> 0), with log10's
// rounding near exact powers put right.
int DecimalExponent(double magnitude)
{
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (std::pow(10.0, exponent + 1) <= magnitude)
        ++exponent;
    else if (std::pow(10.0, exponent) > magnitude)
        --exponent;
    return exponent;
}

void CheckNumber(double value)
{
    const std::string text = FormatNumber(value);

    if (!std::isfinite(value)) {
        // Never produced by a run; the reader must refuse it, not invent a value.
        bool refused = false;
        try {
            ParseReal(text);
        } catch (const DataFileError&) {
            refused = true;
        }
        Require(refused, "a non-finite value is refused when read", value);
        return;
    }

    const double magnitude = std::fabs(value);
    if (magnitude < 1e7) {
        Require(text == ThousandthsText(value), "rounded once at the third decimal", value);
    }

    // Every finite value written reads back.
    double parsed = 0;
    try {
        parsed = ParseReal(text);
    } catch (const DataFileError&) {
        Require(false, "a finite value written is read back", value);
    }
    const bool exponentForm = text.find('E') != std::string::npos;
    // The digits kept: three decimals, or ten significant digits for large values.
    const double step = magnitude < 1e7 ? 0.001 : std::pow(10.0, DecimalExponent(magnitude) - 9);
    const double allowed = magnitude >= CutFrom ? step : step / 2;
    Require(std::fabs(parsed - value) <= allowed * (1 + 1e-9) + std::fabs(value) * 5e-16,
            "within half a kept digit, or a whole one where cut at the top", value);
    Require(!(text[0] == '-') || value < 0, "a minus sign only on a negative value", value);
    Require(parsed != 0 || text == "0.000", "zero is written 0.000, unsigned", value);
    Require((parsed < 0) == (text[0] == '-'), "sign matches the value read", value);
    Require(exponentForm == (std::fabs(parsed) >= 1e10), "exponent form from 10^10 up", value);
    if (!exponentForm) {
        const std::size_t point = text.find('.');
        Require(point != std::string::npos && text.size() - point == 4, "three decimals", value);
        Require(text.find_first_not_of("-0123456789.") == std::string::npos, "plain digits", value);
    } else {
        Require(text.find('.') == std::string::npos || text.find('.') == (text[0] == '-' ? 2u : 1u),
                "a point after the first digit", value);
        const std::string mantissa = text.substr(0, text.find('E'));
        Require(mantissa.find('.') == std::string::npos || mantissa.back() != '0', "no trailing zeros",
                value);
    }
    Require(FormatNumber(parsed) == text, "writing the value read gives the same text", value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<double> values(size / sizeof(double));
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(double));
    for (const double value : values)
        CheckNumber(value);

    // The same values as a data file: six to a sample, the count in front.
    std::vector<TSample> samples;
    for (std::size_t i = 0; i + SeriesCount <= values.size() && samples.size() < MaxSamples;
         i += SeriesCount) {
        TSample sample;
        for (int p = 1; p <= SeriesCount; ++p) {
            const double value = values[i + p - 1];
            SetSeriesValue(sample, p, std::isfinite(value) ? value : 0.0);
        }
        samples.push_back(sample);
    }
    if (samples.empty())
        return 0;
    const std::string file = DataFileText(samples);
    const std::vector<TSample> read = ParseDataFile(file);
    Require(read.size() == samples.size(), "the count survives", static_cast<double>(samples.size()));
    std::size_t lineStart = file.find("\r\n") + 2;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::string line;
        for (int p = 1; p <= SeriesCount; ++p) {
            const double value = SeriesValue(samples[i], p);
            Require(SeriesValue(read[i], p) == ParseReal(FormatNumber(value)), "the file holds the text",
                    value);
            line += (p > 1 ? "," : "") + FormatNumber(value);
        }
        line += "\r\n";
        Require(file.compare(lineStart, line.size(), line) == 0, "one CR LF line per sample",
                static_cast<double>(i));
        lineStart += line.size();
    }
    Require(lineStart == file.size(), "nothing after the last line", 0.0);
    return 0;
}
