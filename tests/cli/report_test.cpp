// necker-data report and plot --figure as a user runs them; what the page
// looks like in a browser is tested by report_browser_check.py.
#include "RunProgram.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include "cli/ColumnExtremes.h"
#include "cli/CompactSvg.h"
#include "cli/HtmlText.h"
#include "data/RunSidecar.h"
#include "support/RunSidecarExample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// --- thinning a trace to its pixel columns ------------------------------------

TEST(ColumnExtremes, KeepEachColumnsLowestAndHighestValue)
{
    // 3600 samples at 60 per unit of x span 0 to 59.983, which is about 12 samples per column.
    const std::size_t n = 3600;
    const int columns = 300;
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) / 60.0;
        y[i] = std::sin(static_cast<double>(i) * 0.37) + (i == 1234 ? 5.0 : 0.0); // one spike
    }
    const std::vector<FigurePoint> kept = KeepColumnExtremes(x, y, columns);
    // At most one lowest and one highest point per column, so 600 points here.
    EXPECT_LE(kept.size(), 2u * columns);
    EXPECT_TRUE(
        std::is_sorted(kept.begin(), kept.end(), [](const FigurePoint& a, const FigurePoint& b) { return a.X < b.X; }));
    // Every column's extremes survive, the spike among them.
    const double width = x.back() / columns;
    for (int c = 0; c < columns; ++c) {
        double low = INFINITY, high = -INFINITY, keptLow = INFINITY, keptHigh = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            // The last sample gives x / width = 300 exactly, and the clamp puts it in column 299.
            if (std::min(columns - 1, static_cast<int>(x[i] / width)) == c) {
                low = std::min(low, y[i]);
                high = std::max(high, y[i]);
            }
        }
        for (const FigurePoint& p : kept) {
            if (std::min(columns - 1, static_cast<int>(p.X / width)) == c) {
                keptLow = std::min(keptLow, p.Y);
                keptHigh = std::max(keptHigh, p.Y);
            }
        }
        // Exact comparison works because kept points are the input's own values, not recomputed
        // ones.
        ASSERT_EQ(keptLow, low) << "column " << c;
        ASSERT_EQ(keptHigh, high) << "column " << c;
    }
    // The spike at i = 1234 has x ≈ 20.567, which falls in column 102, and a y above 4.
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const FigurePoint& p) { return p.Y > 4.0; }));
}

TEST(ColumnExtremes, KeepEveryPointOfAShortTrace)
{
    const std::vector<double> x = {0.0, 1.0, 2.0};
    const std::vector<double> y = {3.0, -1.0, 2.0};
    // With fewer points than columns, no point may be dropped.
    EXPECT_EQ(KeepColumnExtremes(x, y, 100).size(), 3u);
}

// --- Qt's SVG, folded ------------------------------------------------------------

// As Qt's SVG writer gives a line series: a group per segment, with empty
// groups between, and a grid line of another colour.
TEST(CompactSvg, JoinsASeriesSegmentsAndDropsEmptyGroups)
{
    // The series' colour and the grid's colour; groups are told apart only by their stroke.
    const std::string red = "<g stroke=\"#d62728\"\n>";
    const std::string grey = "<g stroke=\"#e2e2e2\"\n>";
    // One line segment, written as a polyline of two points.
    const auto segment = [](const std::string& from, const std::string& to) {
        return "<polyline fill=\"none\" vector-effect=\"none\" points=\"" + from + " " + to + " \" />\n";
    };
    // A grey grid segment, then the red series split into two segments, with an empty black group
    // between them.
    const std::string svg = "<svg><g fill=\"none\" >" + grey + "\n" + segment("1,0", "1,9") + "</g>\n" + red + "\n"
        + segment("0,5.0001", "1.26,4.5") + "</g>\n" + "<g stroke=\"black\"\n>\n</g>\n" + red + "\n"
        + segment("1.26,4.5", "2,-3.04") + "</g>\n" + "</g>\n</svg>\n";
    const std::string compact = CompactSvg(svg);
    // The line breaks after the group openers go, the empty black group disappears, and the two
    // red segments become one polyline in which their shared point 1.26,4.5 appears once.
    // Coordinates are shortened: 5.0001 to 5, 1.26 to 1.3, -3.04 to -3. The grey segment stays in
    // a group of its own.
    EXPECT_EQ(compact,
              "<svg><g fill=\"none\" >" + grey + segment("1,0", "1,9") + "</g>\n" + red
                  + "<polyline fill=\"none\" vector-effect=\"none\" points=\"0,5 1.3,4.5 2,-3 \" />\n"
                  + "</g>\n\n</g>\n</svg>\n");
}

// --- text from files in the page ------------------------------------------------

struct HtmlCase {
    std::string name;
    // Text as read from a file.
    std::string text;
    // What HtmlText must turn it into.
    std::string html;
};

void PrintTo(const HtmlCase& c, std::ostream* out)
{
    *out << c.name;
}

class HtmlEscaping : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlEscaping, ShowsTheTextLiterally)
{
    EXPECT_EQ(HtmlText(GetParam().text), GetParam().html);
}

// The Entity case shows that "&" is always escaped, so an entity in a file appears as its text.
// Control bytes become backslash escapes, while UTF-8 letters pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlEscaping,
    ::testing::Values(HtmlCase{"Plain", "P07 x-only", "P07 x-only"},
                      HtmlCase{"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
                      HtmlCase{"Attribute", "<img src=x onerror=\"a('b')\">",
                               "&lt;img src=x onerror=&quot;a(&#39;b&#39;)&quot;&gt;"},
                      HtmlCase{"Entity", "&lt; & co", "&amp;lt; &amp; co"},
                      HtmlCase{"ControlBytes", "a\x1b[31m\nb", "a\\x1b[31m\\nb"}, HtmlCase{"Utf8", "Ölçü", "Ölçü"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return info.param.name; });

// --- the report -------------------------------------------------------------------

const std::vector<std::string> TrackingLines()
{
    std::vector<std::string> lines;
    double d = 0.0;
    double m = 0.0;
    for (int i = 0; i < 300; ++i) {
        // d follows a slowly summed sine.
        d += 0.01 * std::sin(i * 0.1);
        // Columns in the order AngleX, AngleY, DistX, DistY, MouseX, MouseY. Only X moves, with
        // the angle as d + m, and std::to_string gives six decimals.
        lines.push_back(std::to_string(d + m) + ",0," + std::to_string(d) + ",0," + std::to_string(m) + ",0");
        // After each sample the mouse moves back by a tenth of the angle, so the first sample has
        // m = 0.
        m -= 0.1 * (d + m);
    }
    return lines;
}

class Report : public ToolFolder {
protected:
    // Writes a sidecar for the given run as name.json, then name.nck holding TrackingLines, so the
    // two share the stem name; it returns the .nck path.
    std::string Run(const std::string& name, int run, bool stoppedEarly, bool recovered,
                    const std::string& condition = "both", const std::string& participant = "P01")
    {
        RunSidecar s = SparseRunSidecar(300, 30.0);
        s.Participant = participant;
        s.Session = "1";
        s.Run = run;
        s.Condition = condition;
        s.Practice = false;
        s.ControlX = true;
        s.ControlY = false;
        s.StoppedEarly = stoppedEarly;
        s.Recovered = recovered;
        Fixture(name + ".json", RunSidecarText(s));
        return Fixture(name + ".nck", NckText(TrackingLines()));
    }

    // The flagged runs' file cells, in the order of the table.
    static std::vector<std::string> FlaggedFiles(const std::string& html)
    {
        std::vector<std::string> files;
        // The list is empty when the page has no flagged table.
        const std::size_t start = html.find("<table id=\"flagged\">");
        if (start == std::string::npos)
            return files;
        // If the closing tag were absent, find would give npos and substr would take the rest of
        // the page.
        const std::string table = html.substr(start, html.find("</table>", start) - start);
        // Captures the text of each file cell; a cell holding markup would not match.
        static const std::regex cell("<td class=\"file\">([^<]*)</td>");
        for (auto it = std::sregex_iterator(table.begin(), table.end(), cell); it != std::sregex_iterator(); ++it)
            files.push_back((*it)[1]);
        return files;
    }
};

TEST_F(Report, FlagsExactlyTheRunsStoppedEarlyOrRecovered)
{
    const std::string full = Run("full", 1, false, false);
    const std::string stopped = Run("stopped", 2, true, false);
    // A recovered run is also marked stopped early, yet the page must tell the two apart.
    const std::string recovered = Run("recovered", 3, true, true);
    const std::string out = folder.file("report.html");
    const ProgramRun run = RunNeckerData({"report", full, stopped, recovered, "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string html = ReadFile(out);
    // Only these two runs, in the order given; full is not flagged.
    EXPECT_EQ(FlaggedFiles(html), (std::vector<std::string>{stopped, recovered}));
    EXPECT_THAT(html, HasSubstr("stopped early"));
    EXPECT_THAT(html, HasSubstr("recovered from its journal"));
}

TEST_F(Report, ListsAFileThatCannotBeReadAndReportsTheRest)
{
    const std::string good = Run("good", 1, false, false);
    const std::string bad = Fixture("bad.nck", "not a recording\n");
    const std::string out = folder.file("report.html");
    const ProgramRun run = RunNeckerData({"report", bad, good, "-o", out});
    // Exit code 1 for the bad file, whose message comes first on standard error, while the page is
    // still written with the good run.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, StartsWith("necker-data: " + bad + ": "));
    const std::string html = ReadFile(out);
    EXPECT_THAT(html, HasSubstr(bad + ": ")); // listed with its message
    EXPECT_THAT(html, HasSubstr("<h4>participant P01, session 1, run 1</h4>")); // the rest reported
}

TEST_F(Report, ShowsEachRunWithItsOwnFiguresInTheParticipantsOrder)
{
    // Given out of order, so that every run moves: P01 1-3, then P02 1-2.
    const std::vector<std::string> files = {Run("d", 2, false, false, "both", "P02"), Run("c", 3, false, false),
                                            Run("e", 1, false, false, "both", "P02"), Run("a", 1, false, false),
                                            Run("b", 2, false, false)};
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), files.begin(), files.end());
    const std::string out = folder.file("report.html");
    args.insert(args.end(), {"-o", out});
    const ProgramRun run = RunNeckerData(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string html = ReadFile(out);
    // The participants' headings, and each run's heading with the file its
    // section (figures and all) was made from.
    std::vector<std::string> shown;
    // Walks the page from the runs heading, taking each <h3> participant heading and each <h4> run
    // heading in turn; when neither is left, min gives npos and the loop ends.
    for (std::size_t at = html.find("<h2 id=\"runs\">");;) {
        const std::size_t run = html.find("<h4>", at);
        at = std::min(html.find("<h3>", at), run);
        if (at == std::string::npos)
            break;
        // Both tags are four characters long.
        at += 4;
        std::string item = html.substr(at, html.find("</h", at) - at);
        // The heading found was an <h4>, which is a run.
        if (at == run + 4) {
            // 19 is the length of <span class="file">, so file points at the file name itself.
            const std::size_t file = html.find("<span class=\"file\">", at) + 19;
            item += ": " + html.substr(file, html.find("</span>", file) - file);
        }
        shown.push_back(item);
    }
    // Sorted by participant, then by run, whatever order the files were given in.
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "Participant P01, session 1",
                  "participant P01, session 1, run 1: " + files[3],
                  "participant P01, session 1, run 2: " + files[4],
                  "participant P01, session 1, run 3: " + files[1],
                  "Participant P02, session 1",
                  "participant P02, session 1, run 1: " + files[2],
                  "participant P02, session 1, run 2: " + files[0],
              }));
}

TEST_F(Report, TellsOnceOfASidecarThatCannotBeUsed)
{
    const std::string file = Fixture("odd.nck", NckText(TrackingLines()));
    // An empty JSON object as the recording's sidecar.
    Fixture("odd.json", "{}");
    const std::string out = folder.file("report.html");
    const ProgramRun run = RunNeckerData({"report", file, "-o", out});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string said = "necker-data: " + file + ": ";
    ASSERT_THAT(run.Err, StartsWith(said));
    // The message prefix may appear only once, so the unusable sidecar is reported once.
    EXPECT_EQ(run.Err.find(said, said.size()), std::string::npos) << run.Err;
    EXPECT_THAT(ReadFile(out), HasSubstr("Files without a sidecar"));
}

TEST_F(Report, ShowsMarkupFromAFileAsText)
{
    // The sidecar's condition field carries the markup.
    const std::string hostile = Run("hostile", 1, false, false, "<script>alert(1)</script>");
    const std::string out = folder.file("report.html");
    const ProgramRun run = RunNeckerData({"report", hostile, "-o", out, "--title", "<b>study</b>"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string html = ReadFile(out);
    // Neither the sidecar's markup nor the --title's may appear as tags; both must appear escaped.
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    EXPECT_THAT(html, Not(HasSubstr("<b>")));
    EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(html, HasSubstr("&lt;b&gt;study&lt;/b&gt;"));
}

TEST_F(Report, FetchesNothingAndCarriesItsFiguresInline)
{
    const std::string out = folder.file("report.html");
    const ProgramRun run = RunNeckerData({"report", Run("a", 1, false, false), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string html = ReadFile(out);
    // Nothing that a browser would fetch: no script, style sheet, image or
    // font by address (the SVG's xmlns names a namespace, fetched by none).
    EXPECT_THAT(html, Not(ContainsRegex("(src|href)=")));
    EXPECT_THAT(html, Not(ContainsRegex("<(script|link|img|iframe|object)")));
    EXPECT_THAT(html, Not(HasSubstr("url(http")));
    // No XML declaration, which the SVG file of plot --figure does start with.
    EXPECT_THAT(html, Not(HasSubstr("<?xml")));
    // Figures are inline SVG inside <figure>, with axes labelled time (s) and angle (rad).
    EXPECT_THAT(html, HasSubstr("<figure><svg"));
    EXPECT_THAT(html, HasSubstr("time (s)"));
    EXPECT_THAT(html, HasSubstr("angle (rad)"));
}

// --- plot --figure ------------------------------------------------------------------

struct FigureCase {
    std::string name;
    // The output file's extension, which picks the format.
    std::string extension;
    std::string start; // the format's first bytes
};

void PrintTo(const FigureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Reuses Report's folder and its Run helper.
class FigureFile : public Report, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureFile, IsWrittenInTheFormatItsNameAsks)
{
    // The extension alone picks the format, and "PDF" shows that it is matched without regard to
    // case.
    const std::string out = folder.file("figure." + GetParam().extension);
    const ProgramRun run = RunNeckerData({"plot", Run("a", 1, false, false), "--figure", "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(ReadFile(out), StartsWith(GetParam().start));
}

INSTANTIATE_TEST_SUITE_P(Formats, FigureFile,
                         ::testing::Values(FigureCase{"Svg", "svg", "<?xml"}, FigureCase{"Pdf", "PDF", "%PDF"},
                                           FigureCase{"Png", "png", "\x89PNG"}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

TEST_F(Report, FigureOfAnotherFormatIsBadUsage)
{
    const std::string out = folder.file("figure.jpg");
    const ProgramRun run = RunNeckerData({"plot", Run("a", 1, false, false), "--figure", "-o", out});
    // A .jpg output is refused as bad usage with exit code 2, and the message names the three
    // accepted extensions.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr(".svg, .pdf or .png"));
}

} // namespace
