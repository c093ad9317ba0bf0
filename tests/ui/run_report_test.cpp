/*
 * Checks the run report line under the panel. It stays hidden until a run ends, then gives the
 * run's frame count, length, rate, longest frame and late frames. A preview or the next run hides
 * it, and the next run replaces it. The scheduler is stopped, so a frame happens only when
 * frameAfter moves the pacer's clock and calls the form's idle tick. Every test starts after one
 * reset frame and one preview frame.
 */
#include "ui/FrameScheduler.h"
#include "ui/TForm1.h"

#include "support/FakeDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

// The line under the panel that tells how well the last run kept its timing.
// Frames are driven by hand, each starting where the test tells the pacer, as
// the frame loop would.
class RunReportTest : public QObject {
    Q_OBJECT

private:
    // A frame period in nanoseconds, as the worked sum below shows: Period45 + 1 is its 22.222223
    // ms frame. Every ordinary frame here runs one nanosecond over it.
    static constexpr int64_t Period45 = 22'222'222;

    FakeDialogs dialogs;
    std::unique_ptr<TForm1> form;

    // Starts the next frame `length` after the pacer's last tick, then runs the form's frame work.
    // Each call moves the test's clock forward by exactly that much.
    void frameAfter(int64_t length)
    {
        form->pacer().StartFrame(form->pacer().LastTick() + length);
        form->IdleTick();
    }
    // isVisibleTo asks whether the label would show along with the form, so the check holds even
    // though this form is never shown on screen.
    bool reportShown() const { return form->RunReportLabel->isVisibleTo(form.get()); }

private slots:
    // The default locale is fixed before any form is built, because the exact texts below expect
    // C-locale decimal points.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        form = std::make_unique<TForm1>(&dialogs);
        form->scheduler().Stop();
        frameAfter(Period45 + 1); // reset
        frameAfter(Period45 + 1); // preview
    }

    void cleanup() { form.reset(); }

    void noReportBeforeTheFirstRun()
    {
        QVERIFY(form->Panel1->isVisibleTo(form.get()));
        QVERIFY(!reportShown());
    }

    void aStoppedRunIsReportedUnderThePanel()
    {
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        frameAfter(Period45 + 1);
        QVERIFY(!reportShown());
        frameAfter(30'000'000); // one late frame
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        // Only the frames between StartRun and StopRun are counted: here the three before the
        // click, not this reset frame. The next test's single frame likewise reads "1 frames".
        frameAfter(Period45 + 1); // the reset frame ends the run

        QVERIFY(reportShown());
        QVERIFY(form->RunReportLabel->geometry().top() >= form->Panel1->geometry().bottom());
        // Three frames: 22.222223 + 30 + 22.222223 ms = 74.444446 ms; 40.30 fps.
        QCOMPARE(form->RunReportLabel->text(),
                 QString("Last run: 3 frames in 0.07 s (40.30 fps), longest frame 30.0 ms, late frames 1, uneven "
                         "rate: 1.33 refreshes per frame on this 60 Hz display"));
    }

    void theReportGoesWithThePreview()
    {
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        frameAfter(Period45 + 1);
        QVERIFY(reportShown());

        QTest::mouseClick(form->ViewData, Qt::LeftButton);
        QVERIFY(!reportShown());
        frameAfter(Period45 + 1);
        QTest::mouseClick(form->StopView, Qt::LeftButton);
        frameAfter(Period45 + 1);
        QVERIFY2(reportShown(), "the report stays until the next run");

        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        QVERIFY(!reportShown());
    }

    void theNextRunReplacesTheReport()
    {
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        const QString first = form->RunReportLabel->text();

        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            frameAfter(Period45 + 1);
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        frameAfter(Period45 + 1);
        QVERIFY(first.startsWith("Last run: 1 frames in "));
        QVERIFY(form->RunReportLabel->text().startsWith("Last run: 4 frames in "));
    }
};

QTEST_MAIN(RunReportTest)
#include "run_report_test.moc"
