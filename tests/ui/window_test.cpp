/*
 * Qt Test suite that builds the main form offscreen with scripted dialogs, stops its frame
 * scheduler and calls IdleTick by hand, so each frame runs only when a test asks for it. The tests
 * cover several areas: the layout (captions, containment, overlap, tab order), the slider ranges
 * and the locale-aware rate label, and which buttons each run state and screen shows. They also
 * cover the check-box flags, how mouse moves map to angles, and whether the canvas picture
 * survives repaints, plots, failed opens and cancelled views. A single dialogs object is passed to
 * every form and reset before each test, so its answers and records belong to one test only.
 */
#include "ui/FrameScheduler.h"
#include "ui/MonotonicClock.h"
#include "ui/TForm1.h"

#include "experiment/EvenRate.h"
#include "support/FakeDialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <numbers>

// The window, offscreen: its layout, its handlers, the persistent picture.
// Frames are driven by hand (the scheduler is stopped) so each test knows
// exactly which frame did what.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // The scheduler is stopped before show so no frame can run on its own. The window state is
    // cleared because the form starts maximized, as windowAndSliders checks, and a fixed 800x600
    // size gives every pixel and mouse test known coordinates. qFatal ends the whole run if the
    // window is never exposed, since most tests depend on it.
    std::unique_ptr<TForm1> makeForm()
    {
        auto form = std::make_unique<TForm1>(&dialogs);
        form->scheduler().Stop();
        form->setWindowState(Qt::WindowNoState);
        form->resize(800, 600);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window was not shown");
        return form;
    }
    // Names of those of the six buttons and the panel that would be visible if the form were;
    // isVisibleTo ignores whether the form itself is shown.
    static QSet<QString> visibleButtons(TForm1& form)
    {
        QSet<QString> names;
        for (QWidget* w : std::initializer_list<QWidget*>{form.Panel1, form.StartRun, form.StopRun, form.ViewData,
                                                          form.DataSave, form.StopView})
            if (w->isVisibleTo(&form))
                names.insert(w->objectName());
        return names;
    }

    // A control's rectangle without its outermost line of pixels.
    static QRect Inner(const QWidget* widget) { return widget->geometry().adjusted(1, 1, -1, -1); }

    // Scripted open answers and recorded errors and open counts, shared with the form through its
    // address.
    FakeDialogs dialogs;

private slots:
    // Qt Test calls init before every test function, so answers and counts never carry over from
    // one test to the next.
    void init() { dialogs = FakeDialogs(); }

    // One row per control: its object name, its exact class name and its caption. The caption is
    // left empty for the frame and the sliders, whose text is never compared.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        auto row = [](const char* name, const char* kind, const char* caption) {
            QTest::newRow(name) << QString(name) << QString(kind) << QString(caption);
        };
        row("Panel1", "QFrame", "");
        row("TrackBar1", "QSlider", "");
        row("Label2", "QLabel", "SELECT PLOTS");
        row("CheckBox1", "QCheckBox", "Horiz Angle (X)");
        row("CheckBox2", "QCheckBox", "Vertical Angle (Y)");
        row("CheckBox3", "QCheckBox", "Horiz Disturbance");
        row("CheckBox4", "QCheckBox", "Vertical Disturbance");
        row("CheckBox5", "QCheckBox", "Horizontal Mouse");
        row("CheckBox6", "QCheckBox", "Vertical Mouse");
        row("Label3", "QLabel", "Set X");
        row("CheckBox7", "QCheckBox", "Control X");
        row("TrackBar2", "QSlider", "");
        row("SetDisturbX", "QCheckBox", "Disturb X");
        row("Label4", "QLabel", "Set Y");
        row("CheckBox8", "QCheckBox", "Control Y");
        row("TrackBar3", "QSlider", "");
        row("SetDisturbY", "QCheckBox", "Disturb Y");
        row("ViewData", "QPushButton", "View Data");
        row("DataSave", "QPushButton", "Save Data");
        row("StopView", "QPushButton", "Stop View");
        row("StartRun", "QPushButton", "Start Run");
    }

    // Each control is there with its caption, wholly inside its parent and
    // wide enough to show the caption, so nothing is cut off.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        auto form = makeForm();
        form->IdleTick(); // the preview
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // An exact class-name match, so a subclass of the expected widget would fail.
        QCOMPARE(QString(widget->metaObject()->className()), kind);
        // geometry is in parent coordinates, so it is compared with the parent's own rect to catch
        // a control hanging over its parent's edge.
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), qPrintable(name));
        QVERIFY(!widget->size().isEmpty());
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QCOMPARE(box->text(), caption);
            QVERIFY(!box->isChecked());
            // A check box narrower than its size hint would clip its caption.
            QVERIFY(box->width() >= box->sizeHint().width());
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), caption);
            // Strictly less than the width, to leave room for the button's border around the
            // caption.
            QVERIFY(button->fontMetrics().horizontalAdvance(caption) < button->width());
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), caption);
            QVERIFY(label->width() >= label->sizeHint().width());
        }
    }

    // No control covers another that is shown at the same time, in the
    // preview or during a plot. Neighbours may share their outermost line of
    // pixels, as the designed rows do: it is the blank margin around a check
    // box's or a label's text and a slider's groove.
    void controlsDoNotOverlap()
    {
        auto form = makeForm();
        form->IdleTick(); // the preview
        const auto check = [&form](const char* when) {
            // The form's direct children and Panel1's children are checked separately, because
            // only siblings share a coordinate system.
            for (QWidget* parent : std::initializer_list<QWidget*>{form.get(), form->Panel1}) {
                QList<QWidget*> shown;
                for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (child->isVisibleTo(form.get()))
                        shown.append(child);
                // Every pair of shown siblings is compared once, i against each later j.
                for (int i = 0; i < shown.size(); ++i)
                    for (int j = i + 1; j < shown.size(); ++j)
                        QVERIFY2(!Inner(shown[i]).intersects(Inner(shown[j])),
                                 qPrintable(QString("%1: %2 and %3")
                                                .arg(when, shown[i]->objectName(), shown[j]->objectName())));
            }
        };
        check("preview");
        // With one series chosen, View Data asks for a file; no answer is scripted, so the request
        // is cancelled and the next frame still draws a plot.
        form->CheckBox1->click();
        form->ViewData->click();
        form->IdleTick(); // a plot, the dialog cancelled
        check("plot");
    }

    void windowAndSliders()
    {
        // Built but never shown, so the window keeps the state it was given at construction.
        TForm1 form(&dialogs);
        form.scheduler().Stop();
        QCOMPARE(form.windowTitle(), QString("Form1"));
        QCOMPARE(QString(form.metaObject()->className()), QString("TForm1"));
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QCOMPARE(form.font().pointSize(), 8);
        // TrackBar1 counts tenths of a frame per second: 450 is the 45.0 shown in the rate label.
        QCOMPARE(form.TrackBar1->minimum(), 150);
        QCOMPARE(form.TrackBar1->maximum(), 600);
        QCOMPARE(form.TrackBar1->value(), 450);
        for (QSlider* s : {form.TrackBar2, form.TrackBar3}) {
            // TrackBar2 and TrackBar3 count hundredths of a radian: 157 becomes 1.57, as
            // sliderNudgeAtItsEndStillReports checks.
            QCOMPARE(s->minimum(), -157);
            QCOMPARE(s->maximum(), 157);
            QCOMPARE(s->value(), 0);
            QCOMPARE(s->tickPosition(), QSlider::NoTicks);
        }
    }

    void framesArePacedFromStartUp()
    {
        const MonotonicClock clock;
        const int64_t before = clock.Now();
        TForm1 form(&dialogs);
        const int64_t after = clock.Now();
        form.scheduler().Stop();
        // The pacer takes its first tick while the form is being constructed, so the tick lies
        // between the two clock readings.
        QVERIFY(form.pacer().LastTick() >= before);
        QVERIFY(form.pacer().LastTick() <= after);
    }

    void stopRunIsHiddenAndCentredOnTheDesignWidth()
    {
        TForm1 form(&dialogs);
        form.scheduler().Stop();
        // Hidden before any frame has run.
        QVERIFY(!form.StopRun->isVisibleTo(&form));
        // Client width 455 at creation: 455 div 2 - 75 div 2.
        QCOMPARE(form.StopRun->pos(), QPoint(190, 0));
        QCOMPARE(form.StopRun->size(), QSize(75, 25));
    }

    void tabOrder()
    {
        TForm1 form(&dialogs);
        form.scheduler().Stop();
        const QStringList expected{"TrackBar1", "CheckBox1", "CheckBox2",   "CheckBox3",   "CheckBox4",
                                   "CheckBox5", "CheckBox6", "CheckBox7",   "CheckBox8",   "TrackBar2",
                                   "TrackBar3", "SetDisturbX", "SetDisturbY", "DataSave", "ViewData",
                                   "StartRun",  "StopView"};
        QWidget* w = form.TrackBar1;
        // w already stands at expected[0]; each step skips widgets that take no focus, such as
        // labels and the panel, so only focusable controls are compared.
        for (int i = 1; i < expected.size(); ++i) {
            w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            QCOMPARE(w->objectName(), expected[i]);
        }
        // Stop Run takes no keyboard focus: only a click ends a run.
        QCOMPARE(form.StopRun->focusPolicy(), Qt::NoFocus);
    }

    void frameRateLabelUsesTheLocaleSeparator()
    {
        // The German locale uses a comma as its decimal separator, so the label must come out as
        // 45,0 rather than 45.0.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            TForm1 form(&dialogs);
            form.scheduler().Stop();
            QCOMPARE(form.Label1->text(), QString("Frame Rate = 45,0"));
            form.TrackBar1->setValue(457);
            QCOMPARE(form.Label1->text(), QString("Frame Rate = 45,7"));
            // 2742 is 45.7 × 60, so the run length follows the new rate.
            QCOMPARE(form.experiment().State().RunLength, 2742);
        }
        // The form lives in the inner block so that it is destroyed before the default locale is
        // set back.
        QLocale::setDefault(QLocale::c());
    }

    void aRateTheDisplayCannotShowEvenlyIsMarked()
    {
        auto form = makeForm();
        const double refresh = form->screen()->refreshRate();
        QVERIFY(refresh > 0);
        // At 60 Hz this gives 400, a 40.0 frame rate, which does not divide the refresh rate
        // evenly.
        form->TrackBar1->setValue(static_cast<int>(std::lround(refresh * 10 / 1.5))); // 1.5 refreshes a frame
        QVERIFY(form->UnevenRate->isVisibleTo(form.get()));
        // The expected mark is built with the current locale's decimal point, so it matches
        // whatever locale the test runs in.
        QCOMPARE(form->UnevenRate->text(),
                 QString::fromStdString(UnevenRateMark(refresh, QLocale().decimalPoint().toStdString())));
        // At 60 Hz this gives 300, a 30.0 frame rate, exactly two refreshes a frame, so the mark
        // disappears.
        form->TrackBar1->setValue(static_cast<int>(std::lround(refresh * 10 / 2))); // two refreshes a frame
        QVERIFY(!form->UnevenRate->isVisibleTo(form.get()));
    }

    void sliderNudgeAtItsEndStillReports()
    {
        auto form = makeForm();
        form->TrackBar2->setValue(157);
        // Mouse control zeroes the fixed angle in the next preview frame.
        form->CheckBox7->click();
        form->IdleTick(); // reset
        form->IdleTick(); // preview
        // Mouse control is turned back off; SetX is still the zero left by the preview frame.
        form->CheckBox7->click();
        QCOMPARE(form->experiment().State().Axes.SetX, 0.0);
        // triggerAction emits actionTriggered even when the slider is already at its end. SetX
        // must still be reported, at 157 hundredths, which is 1.57.
        form->TrackBar2->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(form->experiment().State().Axes.SetX, 1.57);
    }

    void visibleControlsFollowTheRunState()
    {
        auto form = makeForm();
        form->IdleTick();
        // The preview shows the panel and three buttons, while Stop Run and Stop View stay hidden.
        const QSet<QString> preview{"Panel1", "StartRun", "DataSave", "ViewData"};
        QCOMPARE(visibleButtons(*form), preview);

        // The click alone sets the running state and swaps the buttons, before any frame runs.
        QTest::mouseClick(form->StartRun, Qt::LeftButton);
        QCOMPARE(form->experiment().State().RunState, int16_t(rsRunning));
        QCOMPARE(visibleButtons(*form), QSet<QString>{"StopRun"});
        form->IdleTick();
        QTest::mouseClick(form->StopRun, Qt::LeftButton);
        form->IdleTick();
        QCOMPARE(visibleButtons(*form), preview);

        // Stop View appears at once, but the state becomes rsViewing only after the next frame.
        QTest::mouseClick(form->ViewData, Qt::LeftButton);
        QCOMPARE(visibleButtons(*form), QSet<QString>{"StopView"});
        form->IdleTick();
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewing));
        QCOMPARE(visibleButtons(*form), QSet<QString>{"StopView"});
        QTest::mouseClick(form->StopView, Qt::LeftButton);
        form->IdleTick();
        QCOMPARE(visibleButtons(*form), preview);

        // A save request changes the run state but leaves the preview buttons in place.
        QTest::mouseClick(form->DataSave, Qt::LeftButton);
        QCOMPARE(form->experiment().State().RunState, int16_t(rsSaveRequested));
        QCOMPARE(visibleButtons(*form), preview);
    }

    // Each screen the experiment names is the widgets it stands for, from
    // start-up (every button of the layout but Stop Run) to a plot.
    void widgetsFollowTheScreen_data()
    {
        QTest::addColumn<bool>("firstFrame");
        // Each entry is either the object name of a button to click or the word "frame", which
        // runs one IdleTick.
        QTest::addColumn<QStringList>("then"); // buttons clicked; "frame" for a frame
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("visible");
        const QStringList panel{"DataSave", "Panel1", "StartRun", "ViewData"};
        // Before the first frame, Stop View is shown along with the preview buttons.
        QTest::newRow("start-up") << false << QStringList{} << int(Screen::StartUp)
                                  << QStringList{"DataSave", "Panel1", "StartRun", "StopView", "ViewData"};
        QTest::newRow("panel") << true << QStringList{} << int(Screen::Panel) << panel;
        QTest::newRow("running") << true << QStringList{"StartRun", "frame"} << int(Screen::Running)
                                 << QStringList{"StopRun"};
        // Right after Stop Run, the Stage screen shows no buttons until another frame runs.
        QTest::newRow("stopped") << true << QStringList{"StartRun", "frame", "StopRun"} << int(Screen::Stage)
                                 << QStringList{};
        QTest::newRow("plot") << true << QStringList{"ViewData", "frame"} << int(Screen::Plot)
                              << QStringList{"StopView"};
        // Asking to save keeps the Panel screen.
        QTest::newRow("save asked") << true << QStringList{"DataSave"} << int(Screen::Panel) << panel;
    }

    void widgetsFollowTheScreen()
    {
        QFETCH(bool, firstFrame);
        QFETCH(QStringList, then);
        QFETCH(int, screen);
        QFETCH(QStringList, visible);
        auto form = makeForm();
        if (firstFrame)
            form->IdleTick();
        for (const QString& step : then) {
            if (step == "frame")
                form->IdleTick();
            else
                QTest::mouseClick(form->findChild<QPushButton*>(step), Qt::LeftButton);
        }
        QCOMPARE(int(form->experiment().View().Shown), screen);
        // The values are sorted because a QSet keeps no order.
        QStringList shown = visibleButtons(*form).values();
        shown.sort();
        QCOMPARE(shown, visible);
    }

    void checkBoxesSetTheirFlags()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->IdleTick();
        // Each click lands at the same small offset inside its box rather than at the box's
        // centre.
        QTest::mouseClick(form->CheckBox3, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(form->CheckBox7, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(form->SetDisturbY, Qt::LeftButton, {}, QPoint(5, 8));
        const ExperimentState& s = form->experiment().State();
        // The expected bits follow the box numbers: boxes 1 and 3 are ticked, and no other bit is
        // set.
        QVERIFY(s.PlotSet.test(1) && s.PlotSet.test(3) && s.PlotSet.count() == 2);
        // CheckBox7 is Control X and SetDisturbY is Disturb Y. Neither Control Y nor Disturb X was
        // touched.
        QVERIFY(s.Axes.ControlX && !s.Axes.ControlY && !s.Axes.DisturbX && s.Axes.DisturbY);
    }

    void mouseMovesCountOnlyOverTheStage()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->IdleTick();
        // The frame geometry includes any window frame; that outer width sets the scale used to
        // turn pixels into angles.
        const int outer = form->frameGeometry().width();
        const int cx = form->width() / 2;
        const int cy = form->height() / 2;

        QMouseEvent overStage(QEvent::MouseMove, QPointF(cx + 100, cy - 50), form->mapToGlobal(QPointF(cx + 100, cy - 50)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &overStage);
        // The offset from the centre times π over the outer width: with an 800-pixel width, 100
        // pixels is about 0.393 radians.
        QCOMPARE(form->experiment().State().Axes.MouseX, 100 * std::numbers::pi / outer);
        // The stage coordinates are used as they are, so a point above the centre gives a negative
        // MouseY.
        QCOMPARE(form->experiment().State().Axes.MouseY, -50 * std::numbers::pi / outer);

        // Moves sent to a child control must leave the angle where the stage move put it.
        for (QWidget* child : std::initializer_list<QWidget*>{form->StartRun, form->CheckBox1, form->Panel1}) {
            QMouseEvent overChild(QEvent::MouseMove, QPointF(3, 3), child->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                                  Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(child, &overChild);
            QCOMPARE(form->experiment().State().Axes.MouseX, 100 * std::numbers::pi / outer);
        }
    }

    void drawingSurvivesARepaint()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->IdleTick(); // clear to white
        form->IdleTick(); // preview: the cube, a 200-pixel square at the centre
        // The top-left corner of the square: 100 pixels left of and above the centre, (300, 200)
        // at 800x600.
        const QPoint corner(form->width() / 2 - 100, form->height() / 2 - 100);
        QCOMPARE(form->canvas().Image().pixelColor(corner), QColor(Qt::black));
        // The square's centre stays white, so only its outline is drawn there.
        QCOMPARE(form->canvas().Image().pixelColor(form->width() / 2, form->height() / 2), QColor(Qt::white));
        form->repaint();
        // grab renders the widget afresh, so the black corner must come from the kept canvas
        // image, not from drawing done during the tick.
        const QImage shown = form->grab().toImage();
        QCOMPARE(shown.pixelColor(corner), QColor(Qt::black));
        // Child controls are drawn over the stage, never under it.
        QVERIFY(shown.pixelColor(form->Panel1->geometry().center()) != QColor(Qt::white));
    }

    void errorsGoToTheErrorBoxAndTheFrameRepeats()
    {
        auto form = makeForm();
        form->IdleTick();
        form->CheckBox1->click();
        // A file in a folder that does not exist, so opening it fails.
        dialogs.openAnswers = {std::string("/nonexistent-folder/none.nck")};
        form->ViewData->click();
        form->IdleTick();
        QCOMPARE(int(dialogs.errors.size()), 1);
        QVERIFY(QString::fromStdString(dialogs.errors[0]).contains("none.nck"));
        // The failed open leaves the view requested, so the next frame asks for a file again.
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewRequested));
        form->IdleTick(); // asked again, cancelled
        // The second open finds no scripted answer left and is cancelled.
        QCOMPARE(dialogs.openAsked, 2);
        // Even a cancelled view ends in the viewing state.
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewing));
    }

    void viewDataPlotsTheChosenFile()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("two.nck").toStdString();
        {
            // 4 samples: AngleX 0, 0.4, 0, -0.4 (mean 0); DistX constant 1.
            std::ofstream file(path, std::ios::binary);
            // A sample count padded to ten characters, then six comma-separated fields a line,
            // with CRLF line ends.
            file << "         4\r\n"
                    "0.000,0.000,1.000,0.000,0.000,0.000\r\n"
                    "0.400,0.000,1.000,0.000,0.000,0.000\r\n"
                    "0.000,0.000,1.000,0.000,0.000,0.000\r\n"
                    "-0.400,0.000,1.000,0.000,0.000,0.000\r\n";
        }
        auto form = makeForm();
        // The canvas takes the client size that makeForm set.
        QCOMPARE(form->canvas().ClientWidth(), 800);
        QCOMPARE(form->canvas().ClientHeight(), 600);
        form->IdleTick();
        // Horizontal Disturbance and Horizontal Angle are chosen, which gives two plot bands.
        form->CheckBox3->click();
        form->CheckBox1->click();
        dialogs.openAnswers = {path};
        form->ViewData->click();
        form->IdleTick();
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewing));
        QCOMPARE(form->experiment().State().RunLength, 4);

        // A copy, so the pixels checked below are the ones the view drew.
        const QImage image = form->canvas().Image().copy();
        // Two bands of 300: centre lines at 150 and 450, black across the width.
        for (int x : {0, 123, 799}) {
            QCOMPARE(image.pixelColor(x, 150), QColor(Qt::black));
            QCOMPARE(image.pixelColor(x, 450), QColor(Qt::black));
        }
        // AngleX sample 1 (0.4 above the mean) at x = Round(800 / 4) = 200,
        // y = 150 - 50: a red dot.
        QCOMPARE(image.pixelColor(200, 100 - 1), QColor(255, 0, 0));
        // Sample 3 (0.4 below) at x = 600, y = 200.
        QCOMPARE(image.pixelColor(600, 200 + 1), QColor(255, 0, 0));
        // DistX is constant: its dots sit on its centre line, under the black line,
        // and show in green just above and below it.
        QCOMPARE(image.pixelColor(400, 450 - 2), QColor(0, 255, 0));
        // The rest of the stage is white.
        QCOMPARE(image.pixelColor(700, 300), QColor(Qt::white));

        // The plot survives a repaint of the window.
        form->repaint();
        // The same pixel as the red dot of sample 1, read after a repaint.
        QCOMPARE(form->grab().toImage().pixelColor(200, 99), QColor(255, 0, 0));
    }

    void viewDataWithoutSeriesSaysSo()
    {
        auto form = makeForm();
        form->IdleTick();
        form->ViewData->click();
        form->IdleTick();
        // With no series chosen, no file dialog is shown.
        QCOMPARE(dialogs.openAsked, 0);
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewing));
        bool anyInk = false;
        const QImage image = form->canvas().Image().copy();
        // A 60-by-12 area near (200, 200) must hold some ink; only the presence of a message is
        // checked, not its wording.
        for (int x = 200; x < 260; ++x)
            for (int y = 200; y < 212; ++y)
                anyInk = anyInk || image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(anyInk);
    }

    void aCancelledViewLeavesTheStageWhite()
    {
        auto form = makeForm();
        form->IdleTick();
        form->IdleTick();
        form->CheckBox2->click();
        form->ViewData->click();
        form->IdleTick(); // dialog cancelled
        QCOMPARE(dialogs.openAsked, 1);
        QCOMPARE(form->experiment().State().RunState, int16_t(rsViewing));
        const QImage image = form->canvas().Image().copy();
        // Every seventh pixel in each direction, enough to catch any stray drawing.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
    }
};

// QTEST_MAIN supplies the application and main, and the moc include is needed because the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
