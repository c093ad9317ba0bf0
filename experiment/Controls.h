#pragma once

#include <cstdint>

// The window's controls whose visibility the run states switch.
enum class ControlId { Panel1, StartRun, StopRun, ViewData, DataSave, StopView };

// What the experiment asks of the window's controls. The window implements it
// with its widgets; tests with a fake.
class Controls {
public:
    virtual ~Controls() = default;

    virtual void SetVisible(ControlId control, bool visible) = 0;

    // Start-up pieces that only the window can do.
    virtual void InstallIdleHandler() = 0;
    virtual void ShowFrameRate(int32_t frameRate) = 0; // Label1, in the user's locale
    virtual void SetDialogsStartDirectory() = 0;       // the process's current directory
    virtual void PlaceStopRun() = 0;                   // hidden, top 0, centred on the client width
};
