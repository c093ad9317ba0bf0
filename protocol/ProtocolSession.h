#pragma once

#include "protocol/ProtocolResume.h"
#include "protocol/RatingQuestion.h"
#include "protocol/RunPlan.h"

#include <cstddef>
#include <optional>
#include <string>

// What the participant's view is showing.
enum class ProtocolStep {
    Instructions, // before a run: its text and the start mark
    Running,
    Rating,       // after a run whose row asks a question: the question and its scale
    Complete,     // after the last row; a click closes the program
    Ended,        // the experimenter pressed Escape: back to the experimenter's view
    Closed,       // the closing screen was clicked: the program ends
};

// The text of a screen of the participant's view.
struct ProtocolScreen {
    std::optional<std::string> Continuing; // "Continuing at run 3 of 10", on a resume's first screen
    // "Run 3 of 10" counting the runs that are not practice, "Practice 1 of 2"
    // the practice runs, or the closing words.
    std::string Heading;
    std::string Text;                      // the row's instructions, or the default
    bool StartMark = false;                // the mark whose click starts the run
    // On a rating screen: the question, its scale and the point selected.
    struct RatingScale {
        RatingQuestion Question;
        std::optional<int32_t> Selected;

        friend bool operator==(const RatingScale&, const RatingScale&) = default;
    };
    std::optional<RatingScale> Rating;

    friend bool operator==(const ProtocolScreen&, const ProtocolScreen&) = default;
};

inline constexpr const char* SessionCompleteText = "The session is complete. Thank you.";

// A session run from a protocol, one row after another: an instruction screen
// before each run, the run, and after the last a closing screen. It decides
// what comes next and with which settings; the experiment carries it out.
class ProtocolSession {
public:
    explicit ProtocolSession(ProtocolStart start);

    ProtocolStep Step() const { return step_; }

    // The screen shown in Instructions and Complete.
    ProtocolScreen Screen() const;

    // The run the instruction screen leads to, or the one under way.
    // Only in Instructions and Running.
    RunPlan Plan() const;

    // The start mark was clicked: the run begins with Plan(). False (and
    // nothing changes) when no instruction screen is shown.
    bool StartMarkClicked();

    // The run under way recorded all its samples and has been saved: its
    // row's rating question follows when it has one, else the next row's
    // screen, or the closing screen after the last.
    void RunCompleted();

    // The rating question was answered: what follows a run follows.
    void RatingAnswered();

    // The experimenter's Escape ends the session. During a run it returns
    // true: the run ends now, stopped early, and is saved like any other.
    // The rows not run are left for a resume.
    bool EscapePressed();

    // A click on the closing screen: the program ends.
    void ClosingClicked();

    // The place in the order of the row shown or running, from 0.
    std::size_t Position() const { return position_; }

private:
    const ProtocolRow& row() const;
    // The next row's screen, or the closing screen after the last.
    void advance();

    ProtocolStart start_;
    std::size_t position_;
    ProtocolStep step_ = ProtocolStep::Instructions;
    bool firstScreen_ = true;
};
