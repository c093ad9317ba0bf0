#pragma once

#include "experiment/Controls.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeControls : public Controls {
public:
    std::map<ControlId, bool> visible{
        {ControlId::Panel1, true},   {ControlId::StartRun, true}, {ControlId::StopRun, true},
        {ControlId::ViewData, true}, {ControlId::DataSave, true}, {ControlId::StopView, true},
    };
    std::vector<std::string> calls; // start-up calls, in order
    int32_t shownFrameRate = 0;

    void SetVisible(ControlId control, bool isVisible) override { visible[control] = isVisible; }
    void InstallIdleHandler() override { calls.push_back("InstallIdleHandler"); }
    void ShowFrameRate(int32_t frameRate) override
    {
        shownFrameRate = frameRate;
        calls.push_back("ShowFrameRate");
    }
    void SetDialogsStartDirectory() override { calls.push_back("SetDialogsStartDirectory"); }
    void PlaceStopRun() override
    {
        visible[ControlId::StopRun] = false;
        calls.push_back("PlaceStopRun");
    }

    std::set<ControlId> visibleSet() const
    {
        std::set<ControlId> out;
        for (auto [id, on] : visible)
            if (on)
                out.insert(id);
        return out;
    }
};
