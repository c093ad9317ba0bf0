#pragma once

#include "experiment/Controls.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeControls : public Controls {
public:
    std::map<ControlId, bool> visible{
        {ControlId::Panel1, true},   {ControlId::StartRun, true}, {ControlId::StopRun, true},
        {ControlId::ViewData, true}, {ControlId::DataSave, true}, {ControlId::StopView, true},
    };
    int32_t shownFrameRate = 0;

    void SetVisible(ControlId control, bool isVisible) override { visible[control] = isVisible; }
    std::vector<std::string> runReports; // each shown report line, with a "." separator

    void ShowFrameRate(int32_t frameRate) override { shownFrameRate = frameRate; }
    void ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome) override
    {
        runReports.push_back(RunReportText(report, ".", outcome));
    }

    // What the participant's view last showed: a screen, a run, or nothing
    // (the experimenter's view); every screen shown, in order.
    enum class View { Experimenter, Screen, Run, Closed };
    View view = View::Experimenter;
    std::vector<ProtocolScreen> screens;

    void ShowParticipantScreen(const ProtocolScreen& screen) override
    {
        view = View::Screen;
        screens.push_back(screen);
    }
    void ShowParticipantRun() override { view = View::Run; }
    void ShowExperimenterView() override { view = View::Experimenter; }
    void CloseProgram() override { view = View::Closed; }

    std::set<ControlId> visibleSet() const
    {
        std::set<ControlId> out;
        for (auto [id, on] : visible)
            if (on)
                out.insert(id);
        return out;
    }
};
