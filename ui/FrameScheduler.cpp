#include "ui/FrameScheduler.h"

#include "core/Clock.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// The last stretch before a frame is slept in naps this short. A processor
// (a virtual one especially) that has been idle only briefly wakes promptly,
// where one woken from a long sleep is now and then milliseconds late.
constexpr int64_t NapNs = 150'000;
// What is left after the naps is spun on the clock: a little more than a
// nap usually oversleeps.
constexpr int64_t SpinNs = 100'000;

void sleepUntil(int64_t counts)
{
    timespec until{};
    until.tv_sec = counts / 1'000'000'000;
    until.tv_nsec = counts % 1'000'000'000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

FrameScheduler::FrameScheduler(FramePacer& pacer, const Clock& clock, std::function<void()> frameWork,
                               FrameWait wait, QObject* parent)
    : QObject(parent), pacer_(pacer), clock_(clock), frameWork_(std::move(frameWork)), wait_(wait)
{
    // A zero timer fires once the event loop has handled everything pending,
    // so each pass of the spin handles the window's events first.
    spin_ = new QTimer(this);
    spin_->setSingleShot(true);
    spin_->setInterval(0);
    connect(spin_, &QTimer::timeout, this, &FrameScheduler::onSpinPass);

    // The kernel may otherwise let a timer of this thread fire up to 50 µs late
    // to save wake-ups; a frame's start is worth more than that.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ < 0)
        throw std::runtime_error("cannot create the frame timer");
    notifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FrameScheduler::onTimer);

    if (const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &FrameScheduler::followPacer);
}

FrameScheduler::~FrameScheduler()
{
    delete notifier_;
    if (timerFd_ >= 0)
        close(timerFd_);
}

void FrameScheduler::Start()
{
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { runFrame(std::nullopt); });
}

void FrameScheduler::Stop()
{
    started_ = false;
    spin_->stop();
    itimerspec disarmed{};
    timerfd_settime(timerFd_, 0, &disarmed, nullptr);
    awaited_.reset();
}

void FrameScheduler::followPacer()
{
    // The spin asks the pacer anew on every pass; a frame under way arms the
    // timer when it is done.
    if (awaited_ && !inFrame_ && *awaited_ != pacer_.EarliestStart())
        awaitFrame(pacer_.EarliestStart());
}

void FrameScheduler::onSpinPass()
{
    if (inFrame_ || !started_)
        return;
    const int64_t now = clock_.Now();
    if (!pacer_.PeriodElapsed(now)) {
        spin_->start();
        return;
    }
    pacer_.StartFrame(now);
    runFrame(now);
}

void FrameScheduler::scheduleNext()
{
    if (wait_ == FrameWait::Spin)
        spin_->start();
    else
        awaitFrame(pacer_.EarliestStart());
}

void FrameScheduler::awaitFrame(int64_t start)
{
    awaited_ = start;
    armAt(start - margin_.Current());
}

void FrameScheduler::onTimer()
{
    uint64_t expirations = 0;
    if (read(timerFd_, &expirations, sizeof expirations) < 0 || inFrame_ || !started_)
        return;

    const int64_t wake = clock_.Now();
    const int64_t deadline = pacer_.EarliestStart();
    if (deadline - wake > margin_.Current()) {
        // The period grew while we slept (a lower frame rate was set).
        awaitFrame(deadline);
        return;
    }
    awaited_.reset();
    // A timer set for a time already past (the frame's work overran) says
    // nothing about how late the timer wakes.
    if (!armedInPast_)
        margin_.AfterWake(wake, deadline);

    // The last stretch: short naps, then a spin on the clock alone. Handling
    // events here would let a handler run in the middle of the frame's timing.
    int64_t now = wake;
    while (deadline - now > SpinNs) {
        sleepUntil(std::min(now + NapNs, deadline - SpinNs));
        now = clock_.Now();
    }
    while (!pacer_.PeriodElapsed(now))
        now = clock_.Now();
    pacer_.StartFrame(now);
    runFrame(now);
}

void FrameScheduler::runFrame(std::optional<int64_t> start)
{
    if (!started_)
        return;
    inFrame_ = true;
    frameWork_();
    inFrame_ = false;
    if (observer_ && start)
        observer_(*start, clock_.Now());
    if (started_)
        scheduleNext();
}

void FrameScheduler::armAt(int64_t counts)
{
    // The clock counts nanoseconds of CLOCK_MONOTONIC, as the timer does.
    // A deadline already past fires at once; zero would disarm the timer.
    if (counts < 1)
        counts = 1;
    armedInPast_ = counts <= clock_.Now();
    itimerspec timer{};
    timer.it_value.tv_sec = counts / 1'000'000'000;
    timer.it_value.tv_nsec = counts % 1'000'000'000;
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &timer, nullptr);
}
