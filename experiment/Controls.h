#pragma once

#include "protocol/ProtocolSession.h"
#include "experiment/RunTiming.h"

#include <cstdint>
#include <string>

// The window's controls whose visibility the run states switch.
enum class ControlId { Panel1, StartRun, StopRun, ViewData, DataSave, StopView };

// What the experiment asks of the window's controls. The window implements it
// with its widgets; tests with a fake.
class Controls {
public:
    virtual ~Controls() = default;

    virtual void SetVisible(ControlId control, bool visible) = 0;
    // Label1: the frame rate, in the user's locale.
    virtual void ShowFrameRate(int32_t frameRate) = 0;
    // The line under the panel that sums up the run just ended and says
    // where it was saved, or why it was not.
    virtual void ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome) = 0;

    // The participant's view of a protocol session: the window full screen
    // with nothing but the stage. A screen between runs is drawn once and
    // stays until the next call.
    virtual void ShowParticipantScreen(const ProtocolScreen& screen) = 0;
    // A run in the participant's view: the stage alone, the pointer hidden.
    virtual void ShowParticipantRun() = 0;
    // Back to the experimenter's view: the normal window.
    virtual void ShowExperimenterView() = 0;
    // The closing screen was clicked: the program ends.
    virtual void CloseProgram() = 0;
};
