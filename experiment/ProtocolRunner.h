#pragma once

#include "experiment/ViewState.h"
#include "protocol/ProtocolSession.h"
#include "protocol/RatingAnswer.h"
#include "protocol/RunPlan.h"

#include <cstdint>
#include <optional>

// Carries a protocol session out in the participant's view: which screen the
// window shows between runs, which run the start mark begins, and when the
// window goes back to the experimenter. The experiment owns the runs
// themselves and tells it when one is over.
class ProtocolRunner {
public:
    explicit ProtocolRunner(ProtocolStart start);

    // The start mark was clicked: the plan of the run that begins now, or
    // nothing when no start mark is on the screen.
    std::optional<RunPlan> StartMarkClicked();

    // The session's run under way is over and was saved (`saved`) or not, at
    // `now` (counts of a clock that counts `frequency` a second). The next
    // screen follows (the row's rating question first, if it asks one); a run
    // that could not be saved ends the session instead, so that the
    // experimenter can still save it by hand.
    void RunEnded(bool saved, int64_t now = 0, int64_t frequency = 1);

    // Clicks on the rating screen at `now`: a point of the scale, or
    // "Continue". The answer once it is confirmed, and the screen after the
    // question follows; nothing while it is not.
    std::optional<RatingAnswer::Given> RatingPointClicked(int32_t value, int64_t now);
    std::optional<RatingAnswer::Given> RatingContinueClicked(int64_t now);

    // The experimenter's Escape ends the session. True when a run is under
    // way: it must end now, stopped early, and be saved as any run is.
    bool EscapePressed();

    // A click on the closing screen; true when it closes the program.
    bool ClosingClicked();

    // What the window shows at this step: a screen of the participant's
    // view, its run, or (once the session has ended) the experimenter's stage.
    Screen Shown() const;
    // The text of the screen shown; empty while none is.
    ProtocolScreen Text() const;
    // A screen of the participant's view is up: the frames leave the stage alone.
    bool ShowsScreen() const;
    // The session is still going: neither ended by the experimenter nor closed.
    bool Active() const;
    ProtocolStep Step() const { return session_.Step(); }
    const ProtocolSession& Session() const { return session_; }

private:
    std::optional<RatingAnswer::Given> afterRatingClick();

    ProtocolSession session_;
    // While the rating screen is up.
    std::optional<RatingAnswer> rating_;
};
