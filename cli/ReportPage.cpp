/*
 * Builds the report's HTML page as a series of strings that the caller writes one after another.
 * The order is PageStart, StudySection, then each condition's heading and its row of figures,
 * RunsHeading, then each run's heading, section, figures and RunEnd, then ProvenanceSection and
 * PageEnd. Figure rows are opened by FiguresStart, filled one FigureHtml at a time and closed by
 * FiguresEnd. Every text taken from a file or sidecar passes through HtmlText, and measures are
 * shown through RoundedDecimal with 4. ConditionGroups holds pointers into the reviews it was
 * given, so those reviews must outlive the groups.
 */
#include "cli/ReportPage.h"

#include "cli/Figure.h"
#include "cli/HtmlText.h"
#include "cli/ShortestDecimal.h"
#include "core/Version.h"

#include <map>
#include <set>
#include <tuple>

namespace {

// Figures keep their drawn size up to the page's width, and a figure is never
// split across printed pages.
constexpr const char* StyleSheet = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 16px; line-height: 1.4;
       color: #111; background: #fff; max-width: 1180px; margin: 0 auto; padding: 0 16px; }
h1 { font-size: 28px; } h2 { font-size: 22px; margin-top: 2em; } h3 { font-size: 19px; } h4 { font-size: 17px; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #999; padding: 3px 8px; text-align: left; vertical-align: top; }
figure { margin: 0.5em 0; break-inside: avoid; page-break-inside: avoid; }
figure svg { max-width: 100%; height: auto; display: block; }
.run { break-inside: avoid-page; margin-bottom: 1.5em; }
.flag { color: #a00000; }
.figures { display: flex; flex-wrap: wrap; gap: 8px; }
code, .file { font-family: "DejaVu Sans Mono", monospace; word-break: break-all; }
@media print { body { max-width: none; } h2 { break-before: auto; } }
)";

std::string Cell(const std::string& text)
{
    return "<td>" + HtmlText(text) + "</td>";
}

// Picks the singular only for exactly one: 0 gives "0 runs", 1 gives "1 run", 3 gives "3 runs".
std::string Runs(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " run" : " runs");
}

// Every measure on the page goes through this one rounding, with 4 passed as the precision.
std::string FourDecimals(double value)
{
    return RoundedDecimal(value, 4);
}

// Without a sidecar the name is the file path. Otherwise the name joins whichever of participant,
// session and run the sidecar gives; for example, participant "p1" with run 3 gives "participant
// p1, run 3". When none of the three is given, it falls back to the file.
std::string RunName(const RunReview& r)
{
    if (!r.HasSidecar)
        return r.File;
    std::string name;
    if (r.Sidecar.Participant)
        name += "participant " + *r.Sidecar.Participant;
    if (r.Sidecar.Session)
        name += ", session " + *r.Sidecar.Session;
    if (r.Sidecar.Run)
        name += ", run " + std::to_string(*r.Sidecar.Run);
    return name.empty() ? r.File : name;
}

// An absent value reads "n/a", and the unit is then left off. A present value gets the unit
// straight after the number, so the caller passes it with its leading space, as in " rad".
std::string Optional(const std::optional<double>& value, const std::string& unit = "")
{
    return value ? FourDecimals(*value) + unit : "n/a";
}

// Returns plain text, which RunSection escapes. An axis whose control is unknown counts as
// controlled, so only an explicit "not controlled" gets the short line with just the RMS of the
// angle.
std::string AxisLine(const RunReview& r, const AxisReview& a)
{
    const std::string name = a.Which == Axis::X ? "X" : "Y";
    if (!a.Controlled.value_or(true))
        return "Axis " + name + ": not under mouse control; RMS of the angle " + FourDecimals(a.Measures.RmsA)
            + " rad.";
    std::string line = "Axis " + name + ": RMS error " + FourDecimals(a.Measures.RmsA)
        + " rad, correlation of mouse with disturbance " + Optional(a.Measures.CorrMD);
    if (a.Fit) {
        line += "; fit: gain " + FourDecimals(a.Fit->Gain) + " /s, delay " + FourDecimals(a.Fit->DelayMs)
            + " ms, reference " + Optional(a.Fit->Reference, " rad") + ", r2 " + FourDecimals(a.Fit->R2) + ", "
            + (a.Verdict && a.Verdict->Ok() ? "fit_ok" : "fit not credible");
    } else if (!r.FrameRate) {
        line += "; no fit without a frame rate";
    } else {
        line += "; no fit: the mouse never moved";
    }
    return line + ".";
}

} // namespace

// The key keeps the presence of the frame rate apart from its value, so a run without a rate
// (stored as 0.0) never joins a run measured at 0.0 fps. The map sorts the groups by condition
// name, then by rate. Within each group, runs keep their order in `reviews`.
std::vector<ConditionGroup> ConditionGroups(const std::vector<RunReview>& reviews)
{
    std::map<std::tuple<std::string, double, bool>, ConditionGroup> groups;
    for (const RunReview& r : reviews) {
        const std::string condition = r.Sidecar.Condition.value_or("(none)");
        // The first run of a key creates the group. Later runs with that key write the same
        // condition and rate again and add their pointer.
        ConditionGroup& group = groups[{condition, r.FrameRate.value_or(0.0), r.FrameRate.has_value()}];
        group.Condition = condition;
        group.FrameRate = r.FrameRate;
        group.Runs.push_back(&r);
    }
    std::vector<ConditionGroup> ordered;
    // The groups are moved out, since the map is dropped on return.
    for (auto& [key, group] : groups)
        ordered.push_back(std::move(group));
    return ordered;
}

// The title is escaped twice: once for the browser's tab and once for the h1. The body is left
// open; PageEnd closes it.
std::string PageStart(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           // Nothing may be fetched from anywhere, not even by a figure.
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "img-src data:\">\n<title>"
        + HtmlText(title) + "</title>\n<style>" + StyleSheet + "</style>\n</head>\n<body>\n<h1>" + HtmlText(title)
        + "</h1>\n";
}

// There is one column per condition seen in any run, sorted by name. There is one row per
// (participant, session), sorted, with "(unknown)" and "-" standing in for missing values. A
// combination with no runs shows 0. For example, conditions {A, B} and two A runs of p1, session
// 1, give the row p1 | 1 | 2 | 0.
std::string StudySection(const std::vector<RunReview>& reviews, const std::vector<std::string>& problems)
{
    std::string html = "<h2 id=\"glance\">The study at a glance</h2>\n";
    // participant x session -> condition -> runs
    std::set<std::string> conditions;
    std::map<std::pair<std::string, std::string>, std::map<std::string, int>> counts;
    for (const RunReview& r : reviews) {
        const std::string condition = r.Sidecar.Condition.value_or("(none)");
        conditions.insert(condition);
        ++counts[{r.Sidecar.Participant.value_or("(unknown)"), r.Sidecar.Session.value_or("-")}][condition];
    }
    html += "<p>" + Runs(reviews.size()) + ". Runs per participant, session and condition:</p>\n";
    html += "<table id=\"runs-per-condition\"><tr><th>participant</th><th>session</th>";
    for (const std::string& c : conditions)
        html += "<th>" + HtmlText(c) + "</th>";
    html += "</tr>\n";
    for (const auto& [who, byCondition] : counts) {
        html += "<tr>" + Cell(who.first) + Cell(who.second);
        for (const std::string& c : conditions) {
            const auto found = byCondition.find(c);
            html += "<td>" + std::to_string(found == byCondition.end() ? 0 : found->second) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n<h3 id=\"flags\">Runs that need a look</h3>\n";
    // The flagged rows are collected first so that, when no run has a flag, the whole table is
    // replaced by "None.".
    std::string flagged;
    for (const RunReview& r : reviews) {
        if (r.Flags.empty())
            continue;
        flagged += "<tr>" + Cell(RunName(r)) + "<td class=\"file\">" + HtmlText(r.File) + "</td><td><ul>";
        for (const std::string& flag : r.Flags)
            flagged += "<li class=\"flag\">" + HtmlText(flag) + "</li>";
        flagged += "</ul></td></tr>\n";
    }
    html += flagged.empty()
        ? "<p>None.</p>\n"
        : "<table id=\"flagged\"><tr><th>run</th><th>file</th><th>why</th></tr>\n" + flagged + "</table>\n";
    // The problems heading appears only when some file had a problem.
    if (!problems.empty()) {
        html += "<h3 id=\"problems\">Files that could not be used in full</h3>\n<ul>\n";
        for (const std::string& p : problems)
            html += "<li class=\"flag\">" + HtmlText(p) + "</li>\n";
        html += "</ul>\n";
    }
    return html;
}

std::string FiguresStart()
{
    return "<div class=\"figures\">\n";
}

// InlineSvg is given the prefix so that ids inside this SVG do not clash with those of the other
// figures on the page.
std::string FigureHtml(const std::string& svg, const std::string& idPrefix)
{
    std::string html = "<figure>";
    html += InlineSvg(svg, idPrefix);
    html += "</figure>\n";
    return html;
}

std::string FiguresEnd()
{
    return "</div>\n";
}

std::string ConditionSection(const ConditionGroup& group)
{
    std::string html = "<h2>Condition " + HtmlText(group.Condition);
    // Groups without a frame rate get no "at ... fps" part. The rounded rate is escaped like any
    // other text.
    if (group.FrameRate)
        html += " at " + HtmlText(FourDecimals(*group.FrameRate)) + " fps";
    html += "</h2>\n<p>" + Runs(group.Runs.size())
        + ". Each dot is one axis of one run; practice runs are hollow squares.</p>\n";
    return html;
}

std::string RunsHeading()
{
    return "<h2 id=\"runs\">Runs</h2>\n";
}

// A heading is written for the first run, and again whenever the (participant, session) pair or
// the presence of a sidecar changes. Two missing participants compare equal, which is why
// HasSidecar is also compared. Runs of one participant and session must be adjacent, or their
// heading repeats.
std::string RunHeading(const RunReview& r, const RunReview* previous)
{
    std::string html;
    const auto who = [](const RunReview& x) { return std::make_pair(x.Sidecar.Participant, x.Sidecar.Session); };
    if (!previous || who(*previous) != who(r) || previous->HasSidecar != r.HasSidecar) {
        if (!r.HasSidecar)
            html += "<h3>Files without a sidecar</h3>\n";
        else
            html += "<h3>Participant " + HtmlText(r.Sidecar.Participant.value_or("(unknown)")) + ", session "
                + HtmlText(r.Sidecar.Session.value_or("-")) + "</h3>\n";
    }
    return html;
}

// Opens a section that stays open for the run's figures until RunEnd. The skipped start is
// mentioned only when samples were dropped: 6000 samples with 5400 used adds ", 5400 used after
// the skipped start".
std::string RunSection(const RunReview& r)
{
    std::string html = "<section class=\"run\">\n<h4>" + HtmlText(RunName(r)) + "</h4>\n<p><span class=\"file\">"
        + HtmlText(r.File) + "</span>";
    if (r.Sidecar.Condition)
        html += "; condition " + HtmlText(*r.Sidecar.Condition);
    if (r.Sidecar.Practice.value_or(false))
        html += " (practice)";
    if (r.FrameRate)
        html += "; " + FourDecimals(*r.FrameRate) + " fps";
    html += "; " + std::to_string(r.Samples) + " samples";
    if (r.Used != r.Samples)
        html += ", " + std::to_string(r.Used) + " used after the skipped start";
    if (r.Intervals)
        html +=
            "; late frames (more than 1 ms beyond the period) " + FourDecimals(100.0 * r.Intervals->LateShare()) + " %";
    html += "</p>\n";
    for (const AxisReview& a : r.Axes)
        html += "<p>" + HtmlText(AxisLine(r, a)) + "</p>\n";
    for (const std::string& flag : r.Flags)
        html += "<p class=\"flag\">Needs a look: " + HtmlText(flag) + "</p>\n";
    return html;
}

std::string RunEnd()
{
    return "</section>\n";
}

std::string ProvenanceSection(const std::vector<std::string>& files, const std::string& commandLine)
{
    std::string html = "<h2 id=\"provenance\">What this report was made from</h2>\n<p>necker-data "
        + HtmlText(NeckerVersion) + "; command line:</p>\n<p><code>" + HtmlText(commandLine) + "</code></p>\n";
    html += "<p>" + std::to_string(files.size()) + " files:</p>\n<ul>\n";
    for (const std::string& f : files)
        html += "<li class=\"file\">" + HtmlText(f) + "</li>\n";
    return html + "</ul>\n";
}

std::string PageEnd()
{
    return "</body>\n</html>\n";
}
