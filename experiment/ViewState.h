#pragma once

#include "protocol/ProtocolSession.h"

#include <cstdint>

// Which screen the experimenter or the participant sees. The experiment
// decides it; the window alone knows which widgets make it up.
enum class Screen {
    // The layout as designed with Stop Run hidden: from start-up until the
    // first frame brings the panel.
    StartUp,
    // The panel with Start Run, Save Data and View Data, over the preview
    // (also while a save is asked for).
    Panel,
    // A run started from the panel: Stop Run alone over the stage.
    Running,
    // A plot, asked for or shown: Stop View alone.
    Plot,
    // The stage without a control: after Stop Run, or when a protocol session
    // ends, until the next frame brings the panel.
    Stage,
    // A protocol's screen between runs, full screen: its text and start mark.
    ParticipantScreen,
    // A protocol's run, full screen: the stage alone, the pointer hidden.
    ParticipantRun,
};

// The participant's view, full screen, rather than the experimenter's window.
constexpr bool IsParticipantView(Screen screen)
{
    return screen == Screen::ParticipantScreen || screen == Screen::ParticipantRun;
}

// What the experiment publishes for the window to show.
struct ViewState {
    Screen Shown = Screen::StartUp;
    // The text of a ParticipantScreen; empty with any other screen.
    ProtocolScreen Participant;
    // The frame rate in force, in tenths of frames per second: the rate the
    // frames are paced at and the panel shows.
    int32_t FrameRate = 450;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};
