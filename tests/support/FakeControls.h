#pragma once

#include "experiment/Controls.h"

#include <ostream>
#include <string>
#include <vector>

// A failing comparison names the screen.
inline void PrintTo(Screen screen, std::ostream* os)
{
    constexpr const char* names[] = {"StartUp",           "Panel",         "Running", "Plot", "Stage",
                                     "ParticipantScreen", "ParticipantRun"};
    *os << names[static_cast<int>(screen)];
}

class FakeControls : public Controls {
public:
    // The screen and frame rate last shown, and every view shown, in order.
    Screen screen = Screen::StartUp;
    int32_t shownFrameRate = 0;
    std::vector<ViewState> views;

    std::vector<std::string> runReports; // each shown report line, with a "." separator

    // What the participant's view last showed: a screen, a run, or nothing
    // (the experimenter's view); every screen shown, in order.
    enum class View { Experimenter, Screen, Run, Closed };
    View view = View::Experimenter;
    std::vector<ProtocolScreen> screens;

    void ShowView(const ViewState& shown) override
    {
        const bool newScreen =
            views.empty() || views.back().Shown != shown.Shown || views.back().Participant != shown.Participant;
        views.push_back(shown);
        screen = shown.Shown;
        shownFrameRate = shown.FrameRate;
        switch (shown.Shown) {
        case Screen::ParticipantScreen:
            view = View::Screen;
            if (newScreen)
                screens.push_back(shown.Participant);
            break;
        case Screen::ParticipantRun:
            view = View::Run;
            break;
        default:
            view = View::Experimenter;
            break;
        }
    }
    void ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome) override
    {
        runReports.push_back(RunReportText(report, ".", outcome));
    }
    void ShowSessionStanding(const std::string& text) override { standings.push_back(text); }
    void CloseProgram() override { view = View::Closed; }

    std::vector<std::string> standings; // every session standing shown, in order
};
