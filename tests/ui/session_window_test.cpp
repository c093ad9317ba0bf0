/*
 * Drives a shown window through a study session. Keys pressed during a run leave it running, and
 * closing mid-run saves the run and then closes. A close with a run that cannot be saved is
 * refused each time until the run is discarded. A run starts with the pointer at the window
 * centre, and the Set X label follows the Control X box. Each test builds its own form with
 * makeForm, which also gives it a fresh temporary data folder. Frames are advanced by hand with
 * the scheduler stopped.
 */
#include "ui/FrameScheduler.h"

// GCC 12 takes the assignment of a label to the settings' disengaged
// optional string for a read of uninitialized memory (a known false
// positive, seen once the settings grew).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "ui/TForm1.h"

#include "support/FakeDialogs.h"

#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <numbers>

// The window in a study session: what the participant's keys and the
// window's close button do to a run, and where a run starts from.
class SessionWindowTest : public QObject {
    Q_OBJECT

private:
    static constexpr int64_t Period45 = 22'222'222;

    FakeDialogs dialogs;
    // Owns the current data folder, and folder points into it. Replacing it in makeForm removes
    // the previous temporary folder together with its files.
    std::unique_ptr<QTemporaryDir> folderOwner;
    QTemporaryDir* folder = nullptr;

    // The participant label P07 gives saved files their sub-P07 prefix. The window gets a fixed
    // 800 by 600 size and must be exposed before use, since the focus, key and pointer tests need
    // a real window. The two frames that follow bring it to the preview.
    std::unique_ptr<TForm1> makeForm()
    {
        SessionSettings session;
        session.Participant = "P07";
        folderOwner = std::make_unique<QTemporaryDir>();
        folder = folderOwner.get();
        session.DataDirectory = folder->path().toStdString();
        auto form = std::make_unique<TForm1>(&dialogs, session);
        form->scheduler().Stop();
        form->setWindowState(Qt::WindowNoState);
        form->resize(800, 600);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window was not shown");
        frame(*form); // reset
        frame(*form); // preview
        return form;
    }

    static void frame(TForm1& form)
    {
        form.pacer().StartFrame(form.pacer().LastTick() + Period45 + 1);
        form.IdleTick();
    }

    static int16_t runState(TForm1& form) { return form.experiment().State().RunState; }

private slots:
    void keysDoNotEndARun()
    {
        auto form = makeForm();
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        frame(*form);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Space}) {
            // Each key goes where a participant's key press would: to the widget with focus, or to
            // the form when none has it. A frame runs after each key.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
            QTest::keyClick(target, key);
            frame(*form);
            QVERIFY2(runState(*form) == rsRunning,
                     qPrintable(QStringLiteral("key %1 to %2").arg(key).arg(target->objectName())));
        }
        // StopRun must not have taken focus, or the Space or Return keys sent above could have
        // pressed it.
        QVERIFY(!form->StopRun->hasFocus());
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        QCOMPARE(runState(*form), int16_t(rsReset));
    }

    void closingDuringARunSavesItThenCloses()
    {
        auto form = makeForm();
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        for (int i = 0; i < 6; ++i)
            frame(*form);

        QVERIFY(form->close());
        const QStringList files = QDir(folder->path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"sub-P07_run-01.json", "sub-P07_run-01.nck"}));
        QFile run(folder->filePath("sub-P07_run-01.nck"));
        QVERIFY(run.open(QIODevice::ReadOnly));
        // The first line of the saved run is its frame count, 6 after the six frames above. It is
        // right-aligned in ten characters and ends with CR LF.
        QCOMPARE(run.readLine(), QByteArray("         6\r\n"));
    }

    // The questions reach the user through the window's dialogs, and the
    // window stays open until the run's fate is decided.
    void closingWithARunThatCouldNotBeSavedAsksEveryTime()
    {
        auto form = makeForm();
        // A plain file named not-a-folder makes the data folder beneath it impossible to create.
        QFile blocker(folder->filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The old form is destroyed before the dialogs are replaced, since it holds their address.
        form.reset();
        dialogs = FakeDialogs();
        SessionSettings session;
        session.DataDirectory = folder->filePath("not-a-folder/runs").toStdString();
        form = std::make_unique<TForm1>(&dialogs, session);
        form->scheduler().Stop();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        frame(*form);
        frame(*form);
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        frame(*form);

        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QVERIFY(form->RunReportLabel->text().contains(QStringLiteral("NOT saved: Cannot make the data folder")));
        QVERIFY(!form->close());
        QCOMPARE(dialogs.unsavedRunQuestions.size(), std::size_t{2});
        // Once Discard and a true answer to the discard question are queued, the third close goes
        // through.
        dialogs.unsavedRunAnswers.push_back(Dialogs::UnsavedRunAnswer::Discard);
        dialogs.discardAnswers.push_back(true);
        QVERIFY(form->close());
    }

    void aRunStartsWithThePointerAtTheStageCentre()
    {
        auto form = makeForm();
        const QPoint click = form->StartRun->geometry().center();
        QCursor::setPos(form->mapToGlobal(click));
        // Where the pointer cannot be placed on the button, the centring cannot be observed, so
        // the test is skipped.
        if (form->mapFromGlobal(QCursor::pos()) != click)
            QSKIP("this platform cannot place the pointer");
        QTest::mouseClick(form->StartRun, Qt::LeftButton);

        // The centre is width / 2, height / 2 in window coordinates, which is (400, 300) for the
        // 800 by 600 asked for. At that point the run's mouse axes read zero.
        QCOMPARE(form->mapFromGlobal(QCursor::pos()), QPoint(form->width() / 2, form->height() / 2));
        const ExperimentState& state = form->experiment().State();
        QCOMPARE(state.Axes.MouseX, 0.0);
        QCOMPARE(state.Axes.MouseY, 0.0);
    }

    // Ticking Control X zeroes Set X from the next frame on, whatever the
    // slider still shows; the label beside it says so.
    void theSetAngleLabelsShowTheAngleInForce()
    {
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        auto form = makeForm();
        form->TrackBar2->setValue(30);
        form->TrackBar3->setValue(-45);
        // The label shows the slider value in hundredths of a radian: 30 reads 0.30 rad and -45
        // reads -0.45 rad.
        QCOMPARE(form->SetXAngle->text(), QString("0.30 rad"));
        QCOMPARE(form->SetYAngle->text(), QString("-0.45 rad"));

        QTest::mouseClick(form->CheckBox7, Qt::LeftButton, {}, QPoint(7, form->CheckBox7->height() / 2));
        QVERIFY(form->CheckBox7->isChecked());
        // After one frame, Control X sets the angle in force to zero. The label reads 0.00 rad
        // while the slider still holds 30, and the Y label is unchanged.
        frame(*form);
        QCOMPARE(form->TrackBar2->value(), 30);
        QCOMPARE(form->SetXAngle->text(), QString("0.00 rad"));
        QCOMPARE(form->SetYAngle->text(), QString("-0.45 rad"));
        QVERIFY(form->SetXAngle->isVisible());
        QLocale::setDefault(before);
    }
};

QTEST_MAIN(SessionWindowTest)
#include "session_window_test.moc"
