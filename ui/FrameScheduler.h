#pragma once

#include "experiment/FramePacer.h"

#include <QObject>

#include <functional>
#include <optional>

class Clock;
class QSocketNotifier;
class QTimer;

// How the loop waits for the next frame.
enum class FrameWait {
    // Sleep through most of the period and spin only its last stretch: the
    // precision of a busy wait at the cost of a fraction of a core.
    Hybrid,
    // Spin on the clock for the whole period, handling window events on every
    // pass: the most precise, for a dedicated lab machine, at the cost of a
    // whole core for as long as the program runs.
    Spin,
};

// The frame loop. With FrameWait::Hybrid, after each frame it lets the event loop sleep (so window
// events are handled and no core is kept busy) on a timer set a small margin
// before the next frame may begin, then spins on the clock for that margin, so
// that frames begin as precisely as a busy wait would start them. The timer is
// a timerfd on the monotonic clock: a QTimer rounds to whole milliseconds.
//
// No frame begins while another one's work runs: the timer is armed only once
// a frame's work has returned, so the loop stands still while a modal dialog
// opened by the frame is open.
//
// The pacer reads the frame rate in force; whenever the event loop is about to
// sleep, the timer is aimed anew if the frame it waits for has moved, so a
// handler that changes the rate need not tell the loop.
class FrameScheduler : public QObject {
    Q_OBJECT
public:
    FrameScheduler(FramePacer& pacer, const Clock& clock, std::function<void()> frameWork,
                   FrameWait wait = FrameWait::Hybrid, QObject* parent = nullptr);
    ~FrameScheduler() override;

    // Runs the first frame from the event loop, then keeps going.
    void Start();
    // No more frames until Start is called again (tests drive frames by hand).
    void Stop();
    // The start of the frame the timer is set to wake for (a margin before
    // it); nothing while no frame is waited for on the timer.
    std::optional<int64_t> AwaitedStart() const { return awaited_; }

    int64_t MarginNs() const { return margin_.Current(); }

    // Told after the work of each frame the timer began: when the frame began
    // (its LastTick) and when its work, repaint included, was done. For
    // measuring the loop; costs one clock reading per frame when set.
    using FrameObserver = std::function<void(int64_t frameStart, int64_t workDone)>;
    void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }

private:
    void onTimer();
    // One pass of the spin: starts the frame once its time has come, else
    // lets the event loop handle what is pending and comes back.
    void onSpinPass();
    void scheduleNext();
    // The event loop is about to sleep: the timer follows the pacer's next
    // start, should a change of the frame rate have moved it.
    void followPacer();
    // Sets the timer a margin before the frame that may begin at `start`.
    void awaitFrame(int64_t start);
    // start: when the timer began the frame; none for the first frame.
    void runFrame(std::optional<int64_t> start);
    void armAt(int64_t counts);

    FramePacer& pacer_;
    const Clock& clock_;
    std::function<void()> frameWork_;
    FrameObserver observer_;
    WakeMargin margin_;
    int timerFd_ = -1;
    QSocketNotifier* notifier_ = nullptr; // child of this
    QTimer* spin_ = nullptr;              // child of this
    FrameWait wait_;
    bool inFrame_ = false;
    bool armedInPast_ = false;
    std::optional<int64_t> awaited_;
    bool started_ = false;
};
