#pragma once

#include "protocol/ProtocolSession.h"
#include "protocol/RunPlan.h"

#include <optional>

class Controls;

// Carries a protocol session out in the participant's view: which screen the
// window shows between runs, which run the start mark begins, and when the
// window goes back to the experimenter. The experiment owns the runs
// themselves and tells it when one is over.
class ProtocolRunner {
public:
    ProtocolRunner(ProtocolStart start, Controls& controls);

    // The session's first screen.
    void Begin();

    // The start mark was clicked: the plan of the run that begins now, or
    // nothing when no start mark is on the screen.
    std::optional<RunPlan> StartMarkClicked();

    // The session's run under way is over and was saved (`saved`) or not. The
    // next screen follows; a run that could not be saved ends the session
    // instead, so that the experimenter can still save it by hand.
    void RunEnded(bool saved);

    // The experimenter's Escape ends the session. True when a run is under
    // way: it must end now, stopped early, and be saved as any run is.
    bool EscapePressed();

    // A click on the closing screen closes the program.
    void ClosingClicked();

    // A screen of the participant's view is up: the frames leave the stage alone.
    bool ShowsScreen() const;
    // The session is still going: neither ended by the experimenter nor closed.
    bool Active() const;
    ProtocolStep Step() const { return session_.Step(); }

private:
    void showStep();

    ProtocolSession session_;
    Controls& controls_;
};
