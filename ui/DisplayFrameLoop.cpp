/*
 * Paces frames by the stage's buffer swaps. Start queues the first frame with a zero-delay timer.
 * Each swap then asks SwapLoop, given the refresh hooks, whether a frame was shown, which is
 * reported through FrameShown, and whether to draw the next frame or only request an update. Stop
 * merely clears the flag that every handler checks.
 */
#include "ui/DisplayFrameLoop.h"

#include "core/Clock.h"
#include "ui/GlStage.h"

#include <QTimer>

DisplayFrameLoop::DisplayFrameLoop(GlStage& stage, const Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent), stage_(stage), clock_(clock), hooks_(std::move(hooks))
{
    connect(&stage_, &GlStage::frameSwapped, this, &DisplayFrameLoop::swapped);
}

void DisplayFrameLoop::Start()
{
    if (started_)
        return;
    started_ = true;
    // Each Start begins with fresh swap-loop state.
    loop_ = SwapLoop();
    QTimer::singleShot(0, this, [this] {
        if (started_)
            runFrame(clock_.Now());
    });
}

void DisplayFrameLoop::Stop()
{
    started_ = false;
}

void DisplayFrameLoop::swapped()
{
    // Swaps signalled while FrameWork is running are ignored, so frames never nest.
    if (!started_ || inFrame_)
        return;
    const int64_t now = clock_.Now();
    // Read as the time is: both say when the program learned of the swap.
    const std::optional<int64_t> counter = hooks_.RefreshCounter ? hooks_.RefreshCounter() : std::nullopt;
    const SwapLoop::Step step = loop_.Swapped(now, hooks_.RefreshesPerFrame(), hooks_.RefreshPeriod(), counter);
    if (step.FrameShown)
        hooks_.FrameShown(now, step.Missed, step.Counted ? counter : std::nullopt);
    if (step.DrawNext)
        runFrame(now);
    else
        stage_.update();
}

void DisplayFrameLoop::runFrame(int64_t start)
{
    inFrame_ = true;
    hooks_.FrameWork(start);
    inFrame_ = false;
    stage_.update();
}
