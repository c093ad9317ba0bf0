#include "ui/FrameScheduler.h"

#include "core/Clock.h"
#include "experiment/ExperimentState.h"
#include "experiment/FramePacer.h"
#include "ui/MonotonicClock.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>
#include <vector>

namespace {

// The scheduler spins on the clock for the last stretch before a frame, so a
// fake clock must move on its own: each reading is a little later than the
// one before. Its times lie long before the real monotonic clock's, so the
// frame timer always fires at once and the fake clock alone decides when
// frames begin.
class SteppingClock : public Clock {
public:
    static constexpr int64_t Step = 10'000; // ns per reading
    mutable int64_t now = 1'000'000'000;
    int64_t Now() const override { return now += Step; }
    int64_t Frequency() const override { return 1'000'000'000; }
};

constexpr int64_t Period60 = 16'666'666;
constexpr int64_t Period15 = 66'666'666;

// The scheduler over a bare experiment state. Frame k's work (k from 1) calls
// duringFrame(k); the loop runs until `frames` frames have begun.
struct PacedLoop {
    ExperimentState state;
    FramePacer pacer{state};
    SteppingClock clock;
    std::vector<int64_t> starts; // the frame start as each frame's work saw it
    std::function<void(int)> duringFrame;
    int depth = 0;
    int deepest = 0;
    int frames = 0;
    QEventLoop loop;
    FrameScheduler scheduler;

    explicit PacedLoop(FrameWait wait) : scheduler(pacer, clock, [this] { work(); }, wait)
    {
        state.TickFrequency = clock.Frequency();
        state.FrameRate = 600;
        pacer.StartFrame(clock.now);
    }

    void work()
    {
        deepest = std::max(deepest, ++depth);
        starts.push_back(pacer.LastTick());
        const int k = static_cast<int>(starts.size());
        if (duringFrame)
            duringFrame(k);
        if (k == frames) {
            scheduler.Stop();
            loop.quit();
        }
        --depth;
    }

    bool run(int count)
    {
        frames = count;
        bool finished = true;
        QTimer::singleShot(20'000, &loop, [&] {
            finished = false;
            loop.quit();
        });
        scheduler.Start();
        loop.exec();
        return finished;
    }

    // Between frame k and k + 1 (k from 1; the first frame is not paced).
    int64_t interval(int k) const { return starts[k] - starts[k - 1]; }
};

// Every rule of the pacing holds whichever way the loop waits.
void addWaits()
{
    QTest::addColumn<int>("wait");
    QTest::newRow("hybrid") << static_cast<int>(FrameWait::Hybrid);
    QTest::newRow("spin") << static_cast<int>(FrameWait::Spin);
}

FrameWait fetchedWait()
{
    QFETCH_GLOBAL(int, wait);
    return static_cast<FrameWait>(wait);
}

} // namespace

class FrameSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { addWaits(); }

    void noFrameBeginsBeforeMoreThanAPeriodHasPassed()
    {
        PacedLoop paced(fetchedWait());
        QVERIFY(paced.run(12));
        for (int k = 2; k < 12; ++k) {
            QVERIFY2(paced.interval(k) > Period60, qPrintable(QString("frame %1").arg(k + 1)));
            // ...and begins at the first reading that allows it.
            QVERIFY(paced.interval(k) <= Period60 + SteppingClock::Step);
        }
    }

    void aSlowFrameIsNotMadeUpAfterwards()
    {
        PacedLoop paced(fetchedWait());
        paced.duringFrame = [&](int k) {
            if (k == 4)
                paced.clock.now += 5 * Period60 / 2; // the work took two and a half periods
        };
        QVERIFY(paced.run(8));
        QVERIFY2(paced.interval(4) < 3 * Period60, "the late frame's successor begins at once");
        for (int k = 5; k < 8; ++k)
            QVERIFY2(paced.interval(k) > Period60, "no frame is brought forward to catch up");
    }

    void eventsAreHandledDuringTheWaitAndThePeriodFollowsTheRate()
    {
        PacedLoop paced(fetchedWait());
        int handledAfterFrame = 0;
        paced.duringFrame = [&](int k) {
            if (k == 3) {
                // A slider change arrives while the loop waits for frame 4.
                QTimer::singleShot(0, [&] {
                    handledAfterFrame = static_cast<int>(paced.starts.size());
                    paced.state.FrameRate = 150;
                });
            }
        };
        QVERIFY(paced.run(7));
        QCOMPARE(handledAfterFrame, 3);
        QVERIFY(paced.interval(2) < Period15);
        for (int k = 3; k < 7; ++k)
            QVERIFY2(paced.interval(k) > Period15, qPrintable(QString("frame %1").arg(k + 1)));
    }

    // A handler raises the rate while the loop sleeps towards a slower
    // frame: once the event loop goes back to sleep, the timer is set for the
    // sooner frame, with nobody telling the scheduler.
    void aRateRaisedBetweenFramesBringsTheWakeForward()
    {
        if (fetchedWait() == FrameWait::Spin)
            QSKIP("the spin asks the pacer on every pass");
        ExperimentState state;
        const MonotonicClock clock;
        state.TickFrequency = clock.Frequency();
        state.FrameRate = 150;
        FramePacer pacer{state};
        pacer.StartFrame(clock.Now());
        QEventLoop loop;
        std::optional<int64_t> awaited;
        int64_t sixtiethAfterLast = 0;
        FrameScheduler* scheduler = nullptr;
        int frames = 0;
        FrameScheduler paced(pacer, clock, [&] {
            if (++frames > 1)
                return;
            QTimer::singleShot(0, [&] { state.FrameRate = 600; });
            QTimer::singleShot(5, &loop, [&] {
                awaited = scheduler->AwaitedStart();
                sixtiethAfterLast = pacer.LastTick() + Period60 + 1;
                loop.quit();
            });
        });
        scheduler = &paced;
        paced.Start();
        loop.exec();
        paced.Stop();
        QVERIFY(awaited);
        QCOMPARE(*awaited, sixtiethAfterLast);
    }

    void theLoopStandsStillWhileAModalDialogIsOpen()
    {
        PacedLoop paced(fetchedWait());
        int framesWhileOpen = -1;
        int dialogTurns = 0;
        paced.duringFrame = [&](int k) {
            if (k != 2)
                return;
            // What a modal dialog's exec does: an event loop of its own, here
            // open for a hundred periods.
            QEventLoop dialog;
            QTimer turn;
            QObject::connect(&turn, &QTimer::timeout, [&] {
                paced.clock.now += Period60;
                if (++dialogTurns == 100) {
                    framesWhileOpen = static_cast<int>(paced.starts.size()) - 2;
                    dialog.quit();
                }
            });
            turn.start(0);
            dialog.exec();
        };
        QVERIFY(paced.run(5));
        QCOMPARE(dialogTurns, 100);
        QCOMPARE(framesWhileOpen, 0);
        QCOMPARE(paced.deepest, 1);
        QVERIFY2(paced.interval(2) > 100 * Period60, "the next frame comes after the dialog");
        for (int k = 3; k < 5; ++k)
            QVERIFY2(paced.interval(k) > Period60, "and the lost time is not made up");
    }
};

QTEST_MAIN(FrameSchedulerTest)
#include "frame_scheduler_test.moc"
