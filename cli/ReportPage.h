#pragma once

#include "cli/RunReview.h"

#include <optional>
#include <string>
#include <vector>

// The pieces of the report's HTML page, in the order it is written. Every
// text that comes from a file is escaped (HtmlText); figures come as SVG
// text and are placed inline.

inline constexpr int RunFigureWidth = 960;
inline constexpr int RunFigureHeight = 300;
inline constexpr int IntervalFigureHeight = 260;
inline constexpr int DotFigureWidth = 540;
inline constexpr int DotFigureHeight = 280;

// The runs of one condition at one frame rate.
struct ConditionGroup {
    std::string Condition; // "(none)" for runs without one
    std::optional<double> FrameRate;
    std::vector<const RunReview*> Runs;
};

// The groups of `reviews` by condition and frame rate, in that order.
std::vector<ConditionGroup> ConditionGroups(const std::vector<RunReview>& reviews);

// The document's head, with its style sheet (nothing loaded from anywhere),
// and the title.
std::string PageStart(const std::string& title);

// The study at a glance: runs per participant, session and condition; every
// run that needs a look with why; the files that could not be used, with
// their messages.
std::string StudySection(const std::vector<RunReview>& reviews, const std::vector<std::string>& problems);

// A row of figures: its start, each figure as it is drawn, its end; so that
// no more than one figure waits at a time. `idPrefix` keeps the figure's ids
// apart from all others on the page.
std::string FiguresStart();
std::string FigureHtml(const std::string& svg, const std::string& idPrefix);
std::string FiguresEnd();

// A condition's heading; its dot plots follow, in a row of figures.
std::string ConditionSection(const ConditionGroup& group);

std::string RunsHeading();

// The heading of a run's participant and session, when they differ from
// `previous`'s; nothing when they do not.
std::string RunHeading(const RunReview& review, const RunReview* previous);

// One run: its measures and fit in a line, its flags; its figures follow, in
// a row of figures, and RunEnd closes it.
std::string RunSection(const RunReview& review);
std::string RunEnd();

// What the report was made from: the files, the program's version, the
// command line.
std::string ProvenanceSection(const std::vector<std::string>& files, const std::string& commandLine);

std::string PageEnd();
