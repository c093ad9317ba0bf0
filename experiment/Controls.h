#pragma once

// The window's controls whose visibility the run states switch.
enum class ControlId { Panel1, StartRun, StopRun, ViewData, DataSave, StopView };

class Controls {
public:
    virtual ~Controls() = default;
    virtual void SetVisible(ControlId control, bool visible) = 0;
};
