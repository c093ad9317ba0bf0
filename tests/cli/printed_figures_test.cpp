// What `stats --csv` and `csv` print for two recordings, held to the text the
// tool printed before its reading, measuring and writing were made faster:
// every digit must stay the same.
#include "RunProgram.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Thousandths as the window writes them: "-1.234".
std::string Thousandths(int64_t value)
{
    char text[32];
    const int64_t magnitude = value < 0 ? -value : value;
    std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 1000), static_cast<long long>(magnitude % 1000));
    return text;
}

// A full 60 s run in whole thousandths, made by integer arithmetic alone so
// that it is the same file on any machine: triangle-wave disturbances, a mouse
// that opposes them three frames late with a little jitter, and the angle as
// their sum.
std::string TrackingRun()
{
    std::vector<std::string> lines;
    const auto triangle = [](int64_t i, int64_t period, int64_t height) {
        const int64_t phase = i % period;
        return (phase < period / 2 ? phase : period - phase) * 2 * height / period - height / 2;
    };
    for (int64_t i = 0; i < 3600; ++i) {
        const int64_t late = i >= 3 ? i - 3 : 0;
        const int64_t dx = triangle(i, 487, 1400) + triangle(i, 91, 230);
        const int64_t dy = triangle(i, 733, 900) - triangle(i, 57, 120);
        const int64_t jitter = (i * 7919 % 61) - 30;
        const int64_t mx = -(triangle(late, 487, 1400) + triangle(late, 91, 230)) + jitter + 17;
        const int64_t my = -(triangle(late, 733, 900) - triangle(late, 57, 120)) / 2 - jitter;
        lines.push_back(Thousandths(dx + mx) + "," + Thousandths(dy + my) + "," + Thousandths(dx)
                        + "," + Thousandths(dy) + "," + Thousandths(mx) + "," + Thousandths(my));
    }
    return NckText(lines);
}

// Values another program may have written: every digit a double holds, the
// exponent form, the ends of the double range and a series with a large
// offset and a small spread.
const std::vector<std::string> ForeignLines = {
    "0.30000000000000004,1.797693134E308,-2.5e-3,1e-320,123456789.123,1000000.001",
    "-0.1,1.5E308,2.5e-3,-1e-320,123456789.124,1000000.002",
    "  7.0000000000000009,-1.797693134E308,1.0E0,2.2250738585072014E-308,123456789.125,1000000.004",
    "+.5,-1.2E308,0.123456789012345678901234567890,5e-324,123456789.121,1000000.003",
    "5.,9.999999999E9,-0.000000000000000000001,0,123456789.122,1000000.005",
};

// FNV-1a: a long text held to its recorded form in one number.
uint64_t Fingerprint(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

using PrintedFigures = ToolFolder;

// The cells of `stats --csv` by column name, for the row of `axis`.
std::map<std::string, std::string> StatsRow(const std::string& csv, const std::string& axis)
{
    const std::vector<std::string> lines = Lines(csv);
    std::map<std::string, std::string> row;
    if (lines.empty())
        return row;
    const std::vector<std::string> names = Fields(lines[0], ',');
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> cells = Fields(lines[l], ',');
        std::map<std::string, std::string> candidate;
        for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
            candidate[names[c]] = cells[c];
        if (candidate["axis"] == axis)
            row = candidate;
    }
    return row;
}

struct RecordedStats {
    std::string axis;
    std::string rmsA, rmsD, rmsM, corrMD, control;
};

void ExpectStats(const std::string& csv, const std::vector<RecordedStats>& recorded)
{
    for (const RecordedStats& r : recorded) {
        std::map<std::string, std::string> row = StatsRow(csv, r.axis);
        SCOPED_TRACE("axis " + r.axis);
        EXPECT_EQ(row["rms_a"], r.rmsA);
        EXPECT_EQ(row["rms_d"], r.rmsD);
        EXPECT_EQ(row["rms_m"], r.rmsM);
        EXPECT_EQ(row["corr_md"], r.corrMD);
        EXPECT_EQ(row["control"], r.control);
    }
}

TEST_F(PrintedFigures, StatsOfARecordedRunAreTodaysToTheLastDigit)
{
    const ProgramRun run = RunNeckerData({"stats", "--csv", Fixture("tracking.nck", TrackingRun())});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ExpectStats(run.Out, {{"X", "0.02875098375128522", "0.40720787209481557", "0.4080018731343924",
                           "-0.99751420247715", "0.04987674902642822"},
                          {"Y", "0.13146912773050232", "0.25950907705511367", "0.1308134778564078",
                           "-0.989372135428107", "0.4523823261671131"}});
}

TEST_F(PrintedFigures, StatsOfForeignValuesAreTodaysToTheLastDigit)
{
    const ProgramRun run =
        RunNeckerData({"stats", "--csv", Fixture("foreign.nck", NckText(ForeignLines))});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ExpectStats(run.Out, {{"X", "2.9014479144041174", "0.3905951989970314", "0.0014142122136833633",
                           "0.6356400181373888", "7.4282246792765045"},
                          {"Y", "1.4237556818542627e+308", "8.900295434028804e-309",
                           "0.0014142135472265719", "0.3535533782454051", "inf"}});
}

TEST_F(PrintedFigures, CsvOfARecordedRunIsTodaysToTheLastDigit)
{
    const ProgramRun run = RunNeckerData({"csv", Fixture("tracking.nck", TrackingRun())});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Lines(run.Out).size(), 3601u);
    EXPECT_EQ(Fingerprint(run.Out), 2936685045792121984u);
}

TEST_F(PrintedFigures, CsvOfForeignValuesIsTodaysToTheLastDigit)
{
    const ProgramRun run = RunNeckerData({"csv", Fixture("foreign.nck", NckText(ForeignLines))});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "sample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n"
              "0,0.30000000000000004,1.797693134e+308,-0.0025,1e-320,123456789.123,1000000.001\n"
              "1,-0.1,1.5e+308,0.0025,-1e-320,123456789.124,1000000.002\n"
              "2,7.000000000000001,-1.797693134e+308,1,2.2250738585072014e-308,123456789.125,"
              "1000000.004\n"
              "3,0.5,-1.2e+308,0.12345678901234568,5e-324,123456789.121,1000000.003\n"
              "4,5,9999999999,-1e-21,0,123456789.122,1000000.005\n");
}

} // namespace
