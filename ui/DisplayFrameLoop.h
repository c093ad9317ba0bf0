#pragma once

#include "experiment/SwapLoop.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class Clock;
class GlStage;

// The frame loop when the display paces the frames: the stage is updated
// after every swap, and SwapLoop says after which ones a new frame's work
// runs, its start being the swap's completion. No frame begins while another
// one's work runs (a modal dialog it opened holds the loop, as the timer's
// loop is held).
class DisplayFrameLoop : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Refreshes per frame at the rate in force, and one refresh in counts
        // of the clock.
        std::function<int32_t()> RefreshesPerFrame;
        std::function<int64_t()> RefreshPeriod;
        // A new frame's work, begun at the given time.
        std::function<void(int64_t)> FrameWork;
        // The driver's refresh counter now, where one is offered.
        std::function<std::optional<int64_t>()> RefreshCounter;
        // The frame last drawn reached the display on a swap completing at
        // the given time, so many refreshes late, and the driver's refresh
        // counter then, where it (not the time) placed the swaps.
        std::function<void(int64_t, int64_t, std::optional<int64_t>)> FrameShown;
    };

    DisplayFrameLoop(GlStage& stage, const Clock& clock, Hooks hooks, QObject* parent = nullptr);

    // Runs the first frame from the event loop, then one after every swap
    // that ends a frame's refreshes.
    void Start();
    // No more frames until Start is called again (tests drive frames by hand).
    void Stop();
    bool Running() const { return started_; }

private:
    void swapped();
    void runFrame(int64_t start);

    GlStage& stage_;
    const Clock& clock_;
    Hooks hooks_;
    SwapLoop loop_;
    bool started_ = false;
    bool inFrame_ = false;
};
