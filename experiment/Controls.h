#pragma once

#include "experiment/RunTiming.h"
#include "experiment/ViewState.h"

#include <string>

// What the experiment asks of the window. The window implements it with its
// widgets; tests with a fake.
class Controls {
public:
    virtual ~Controls() = default;

    // The screen or the frame rate in force changed: the window shows them.
    virtual void ShowView(const ViewState& view) = 0;
    // The line under the panel that sums up the run just ended and says
    // where it was saved, or why it was not.
    virtual void ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome) = 0;
    // A protocol's session ended early: where it stands and how to go on,
    // for the experimenter.
    virtual void ShowSessionStanding(const std::string& text) { (void)text; }
    // The closing screen was clicked: the program ends.
    virtual void CloseProgram() = 0;
};
