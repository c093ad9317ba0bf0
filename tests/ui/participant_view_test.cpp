/*
 * Tests the main window running a protocol, and the participant's view on its own. makeForm builds
 * a window over a generated protocol, saving into a fresh temporary folder, with its scheduler
 * stopped. frame then drives each frame by hand, one tick more than a 15 fps period after the
 * last. Tests click the mark, press keys and check the run state, the visible widgets, the saved
 * files and the pixels. escapesFrameRateReachesTheFrameLoop alone keeps the real frame loop
 * running, to see what it waits for.
 */
#include "ui/FrameScheduler.h"

// GCC 12 takes the assignment of a label to the settings' disengaged
// optional string for a read of uninitialized memory (a known false
// positive, seen once the settings grew).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "ui/ParticipantView.h"
#include "ui/TForm1.h"

#include "support/FakeDialogs.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// The window running a protocol: the participant's full-screen view, the
// start mark, the experimenter's Escape and the closing screen.
class ParticipantViewTest : public QObject {
    Q_OBJECT

private:
    // One 15 fps period in nanoseconds, the rows' rate.
    static constexpr int64_t Period15 = 66'666'666;

    FakeDialogs dialogs;
    // Each makeForm replaces it, and QTemporaryDir removes the old folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> folder;

    // `rows` rows of a second at 15 fps (15 samples each), the first a practice.
    static ProtocolStart protocolOf(int rows)
    {
        ProtocolStart start;
        start.File.FileName = "p.csv";
        // Sixty-four characters, the length of a hex SHA-256 digest.
        start.File.Sha256 = std::string(64, 'b');
        for (int i = 0; i < rows; ++i) {
            ProtocolRow row;
            row.Row = i + 1;
            row.Plan.Condition = "c" + std::to_string(i + 1);
            // Only row 1 is a practice, so with two rows the first screen reads "Practice 1 of 1".
            row.Plan.Practice = i == 0;
            row.Plan.Axes.ControlX = row.Plan.Axes.ControlY = true;
            row.Plan.FrameRate = 150;
            row.DurationS = 1;
            // Fifteen samples make one second at 15 fps, matching DurationS.
            row.Plan.RunLength = 15;
            start.File.Rows.push_back(row);
            // Rows run in file order.
            start.RunOrder.push_back(static_cast<std::size_t>(i));
        }
        return start;
    }

    std::unique_ptr<TForm1> makeForm(int rows = 2)
    {
        SessionSettings session;
        session.Participant = "P01";
        folder = std::make_unique<QTemporaryDir>();
        // Saving into the fresh folder means savedFiles sees only this test's output.
        session.DataDirectory = folder->path().toStdString();
        session.Protocol = protocolOf(rows);
        auto form = std::make_unique<TForm1>(&dialogs, session);
        // With the scheduler stopped, only frame() advances the window, so tests count every
        // frame.
        form->scheduler().Stop();
        form->show();
        // qFatal ends the whole run because QVERIFY cannot be used in a function that returns a
        // value.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window was not shown");
        frame(*form);
        frame(*form);
        return form;
    }

    static void frame(TForm1& form)
    {
        // Starts strictly more than a period after the last start, so every call is a frame the
        // pacer allows.
        form.pacer().StartFrame(form.pacer().LastTick() + Period15 + 1);
        form.IdleTick();
    }

    static int16_t runState(TForm1& form) { return form.experiment().State().RunState; }

    static QStringList visibleControls(TForm1& form)
    {
        QStringList names;
        // isVisibleTo judges each widget against the form itself. An empty list means nothing but
        // the participant's view would show.
        for (QWidget* widget : form.findChildren<QWidget*>())
            if (widget != form.Participant && widget->isVisibleTo(&form))
                names << widget->objectName();
        return names;
    }

    // The offset is in the view's coordinates, measured from the mark's centre.
    static void clickMark(TForm1& form, QPoint offset = {})
    {
        QTest::mouseClick(form.Participant, Qt::LeftButton, {}, form.Participant->MarkCentre() + offset);
    }

    QStringList savedFiles() const { return QDir(folder->path()).entryList(QDir::Files, QDir::Name); }

private slots:
    void aRatingScreenForwardsClicksOnItsPointsAndContinueButNotKeys()
    {
        ParticipantView view;
        view.resize(800, 600);
        ProtocolScreen screen;
        screen.Rating = ProtocolScreen::RatingScale{RatingQuestion{"How hard?", 1, 7, "easy", "hard"}, std::nullopt};
        view.ShowScreen(screen);
        QSignalSpy points(&view, &ParticipantView::ratingPointClicked);
        QSignalSpy continued(&view, &ParticipantView::ratingContinueClicked);
        QSignalSpy closing(&view, &ParticipantView::closingClicked);

        // Five pixels off point 3's centre still picks point 3.
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.RatingPointCentre(3) + QPoint(5, 5));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.RatingPointCentre(7));
        // Between two points, and far from any: nothing.
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          (view.RatingPointCentre(1) + view.RatingPointCentre(2)) / 2 + QPoint(0, 30));
        // A corner far from every point and from Continue picks nothing.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
        // A digit and Return are keys, which the view ignores.
        QTest::keyClick(&view, Qt::Key_3);
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.ContinueBox().center());

        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0).at(0).toInt(), 3);
        QCOMPARE(points.at(1).at(0).toInt(), 7);
        QCOMPARE(continued.size(), 1);
        QCOMPARE(closing.size(), 0);
        // The points lie apart, in order, clear of "Continue".
        QVERIFY(view.RatingPointCentre(2).x() - view.RatingPointCentre(1).x() >= 2 * ParticipantView::RatingPointReach);
        QVERIFY(!view.ContinueBox().contains(view.RatingPointCentre(4)));
    }

    void thePhotodiodeSquareIsBlackInItsCorner()
    {
        ParticipantView view;
        view.resize(800, 600);
        view.SetPhotodiode(PhotodiodePatch{PatchCorner::BottomLeft, 30});
        const QImage shot = view.grab().toImage();
        // The 30-pixel square in an 800x600 view covers x 0 to 29 and y 570 to 599. One step past
        // it, at x 30 or y 569, is white.
        QCOMPARE(shot.pixelColor(0, 599), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(29, 570), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(30, 570), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(29, 569), QColor(Qt::white));
    }

    // Runs before each test, so answers and records from an earlier test don't carry over.
    void init() { dialogs = FakeDialogs(); }

    void theParticipantSeesOnlyTheStageFullScreen()
    {
        auto form = makeForm();
        QVERIFY(form->windowState() & Qt::WindowFullScreen);
        QCOMPARE(visibleControls(*form), QStringList());
        QVERIFY(form->Participant->isVisible());
        QCOMPARE(form->Participant->geometry(), form->rect());
        QCOMPARE(form->Participant->Screen().Heading, std::string("Practice 1 of 1"));

        // Nothing with the panel's face: a control would show as a stretch of
        // it, where the screen's edges of text and mark give single pixels.
        const QImage shot = form->grab().toImage();
        // A control would show a run of the button face colour across its width. Text and the mark
        // match it in at most a few pixels at a time.
        const QRgb face = QPalette().color(QPalette::Button).rgb();
        int longestStretch = 0;
        for (int y = 0; y < shot.height(); ++y) {
            int stretch = 0;
            for (int x = 0; x < shot.width(); ++x) {
                stretch = shot.pixel(x, y) == face ? stretch + 1 : 0;
                longestStretch = std::max(longestStretch, stretch);
            }
        }
        QVERIFY2(longestStretch < 6, qPrintable(QString::number(longestStretch)));
    }

    void theMarkStartsARunWithThePointerAtTheCentre()
    {
        auto form = makeForm();
        // An offset of (6, -5) lies within the mark's reach and still starts the run.
        clickMark(*form, QPoint(6, -5));
        QCOMPARE(runState(*form), int16_t(rsRunning));
        QVERIFY(!form->Participant->isVisible());
        QCOMPARE(form->cursor().shape(), Qt::BlankCursor);
        QCOMPARE(visibleControls(*form), QStringList());
        // Where the pointer cannot be moved, the zero-sample check below would not hold.
        if (form->mapFromGlobal(QCursor::pos()) != form->Participant->MarkCentre())
            QSKIP("this platform cannot place the pointer");
        // The first frame of the run records sample 0, with the pointer at the mark's centre read
        // as 0, 0.
        frame(*form);
        QCOMPARE(form->experiment().State().Data.Samples[0].MouseX, 0.0);
        QCOMPARE(form->experiment().State().Data.Samples[0].MouseY, 0.0);
    }

    void neitherAClickBesideTheMarkNorAKeyStartsARun()
    {
        auto form = makeForm();
        // Two pixels beyond MarkReach to the right of the centre falls just outside the mark.
        clickMark(*form, QPoint(ParticipantView::MarkReach + 2, 0));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab})
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), key);
        frame(*form);
        // Still waiting on the participant's screen.
        QCOMPARE(runState(*form), int16_t(rsParticipantScreen));
        QVERIFY(form->Participant->isVisible());
    }

    void escapeDuringARunSavesItAndBringsBackTheExperimentersView()
    {
        auto form = makeForm();
        clickMark(*form);
        for (int i = 0; i < 5; ++i)
            frame(*form);
        QTest::keyClick(form.get(), Qt::Key_Escape);

        // The practice run is saved like any other: its sidecar and its data, named from the
        // participant and run 1.
        QCOMPARE(savedFiles(), (QStringList{"sub-P01_run-01.json", "sub-P01_run-01.nck"}));
        QFile run(folder->filePath("sub-P01_run-01.nck"));
        QVERIFY(run.open(QIODevice::ReadOnly));
        // The data file's first line holds the sample count, 5, in ten characters ended by CR LF,
        // after the five frames above.
        QCOMPARE(run.readLine(), QByteArray("         5\r\n"));
        // These two frames let the window return to the experimenter's preview.
        frame(*form);
        frame(*form);
        QVERIFY(!(form->windowState() & Qt::WindowFullScreen));
        QVERIFY(!form->Participant->isVisible());
        QVERIFY(form->Panel1->isVisible());
        QVERIFY(form->StartRun->isVisible());
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(runState(*form), int16_t(rsPreview));
    }

    // Escape puts the panel's rate back in force during a slower row's run:
    // the frame loop, asleep until the row's next frame, wakes for the
    // panel's instead, with nobody telling it.
    void escapesFrameRateReachesTheFrameLoop()
    {
        SessionSettings session;
        folder = std::make_unique<QTemporaryDir>();
        session.DataDirectory = folder->path().toStdString();
        session.Protocol = protocolOf(1);
        TForm1 form(&dialogs, session);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickMark(form);
        // The real frame loop runs here, so the test waits until it has recorded a sample.
        QTRY_VERIFY(form.experiment().State().SampleCount >= 1);
        const int64_t frequency = form.experiment().State().TickFrequency;
        // The period of the row's rate, 150.
        QCOMPARE(form.pacer().Period(), FramePeriod(150, frequency));

        QTest::keyClick(&form, Qt::Key_Escape);
        // What the timer waits for as the event loop is next about to sleep,
        // before any frame can run and set it anew.
        std::optional<int64_t> awaited;
        int64_t nextStart = 0;
        QEventLoop loop;
        // aboutToBlock fires each time the dispatcher is about to sleep. Only the first firing is
        // read, before any frame can reset the timer.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!awaited) {
                awaited = form.scheduler().AwaitedStart();
                nextStart = form.pacer().EarliestStart();
            }
            loop.quit();
        });
        loop.exec();

        // After Escape, the period is that of the panel's rate, 450.
        QCOMPARE(form.pacer().Period(), FramePeriod(450, frequency));
        QVERIFY(awaited);
        // The timer already aims at the start the new rate allows.
        QCOMPARE(*awaited, nextStart);
        form.scheduler().Stop();
    }

    void afterTheLastRunAClickOnTheClosingScreenClosesTheWindow()
    {
        auto form = makeForm(1);
        clickMark(*form);
        // Sixteen frames cover the run's 15 samples and reach the closing screen checked below.
        for (int i = 0; i < 16; ++i)
            frame(*form);
        QVERIFY(form->Participant->isVisible());
        QCOMPARE(form->Participant->Screen().Heading, std::string("The session is complete. Thank you."));
        // The single run's sidecar and data file.
        QCOMPARE(savedFiles().size(), 2);

        QTest::mouseClick(form->Participant, Qt::LeftButton, {}, QPoint(10, 10));
        // The window closes after the click has been handled, so QTRY polls for it.
        QTRY_VERIFY(!form->isVisible());
    }

    // Instructions may be up to 2000 characters of anything: they stay on the
    // screen and off the mark.
    void instructionsOfAnyKindFitAboveTheMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a short line") << QStringLiteral("Keep the cube still.");
        QTest::newRow("2000 letters without a space") << QString(2000, QLatin1Char('x'));
        // Each emoji is two UTF-16 units, so 1000 of them make a QString of length 2000.
        QString emoji;
        for (int i = 0; i < 1000; ++i)
            emoji += QString::fromUtf8("\U0001F600");
        QTest::newRow("1000 emoji") << emoji;
        // Words break at spaces, unlike the unbroken letters above.
        QTest::newRow("2000 characters of words") << QStringLiteral("keep still ").repeated(182);
    }

    void instructionsOfAnyKindFitAboveTheMark()
    {
        QFETCH(QString, text);
        ParticipantView view;
        view.resize(640, 480);
        view.ShowScreen(ProtocolScreen{std::string("Continuing at run 2 of 3"), "Run 2 of 3", text.toStdString(), true,
                                       std::nullopt});
        const std::vector<ParticipantView::TextBlock> blocks = view.Layout();
        // Three blocks, one for each text field shown.
        QCOMPARE(blocks.size(), std::size_t{3});
        for (const ParticipantView::TextBlock& block : blocks) {
            QVERIFY(block.Box.left() >= 0 && block.Box.right() < view.width());
            // Each block ends above the mark's reach, so no text covers the mark.
            QVERIFY2(block.Box.bottom() < view.MarkCentre().y() - ParticipantView::MarkReach,
                     qPrintable(QString::number(block.Box.bottom())));
        }
        const QString shown = blocks.back().Text;
        // The instructions are either shown whole or cut short and ended with an ellipsis
        // (U+2026). What comes before the ellipsis must begin the text.
        QVERIFY(shown == text || (shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1))));
        // Only the mark is drawn around the mark.
        const QImage shot = view.grab().toImage();
        const QPoint centre = view.MarkCentre();
        // A band 20 to 40 pixels above the mark's centre must be white across the whole width.
        for (int y = centre.y() - 40; y < centre.y() - 20; ++y)
            for (int x = 0; x < shot.width(); ++x)
                QVERIFY2(shot.pixel(x, y) == qRgb(255, 255, 255), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(ParticipantViewTest)
#include "participant_view_test.moc"
