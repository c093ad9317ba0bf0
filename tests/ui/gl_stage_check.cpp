#include "ui/DisplayFrameLoop.h"
#include "ui/FrameScheduler.h"
#include "ui/GlStage.h"
#include "ui/TForm1.h"

#include "support/FakeDialogs.h"

#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

// The window with the display's pacing. The cube's picture on the OpenGL stage of the display's pacing is the one
// the plain stage shows: two windows, one of each, are driven through the
// same frames by hand and their stages compared pixel for pixel. Both copy
// the canvas's picture (antialiased or not, it is drawn before either
// surface sees it), so no difference at all is allowed. Needs an X server
// with OpenGL (Xvfb with Mesa's software renderer does).
class GlStageTest : public QObject {
    Q_OBJECT

private:
    static constexpr int64_t Period = 33'333'334;
    FakeDialogs dialogs;

    std::unique_ptr<TForm1> shownForm(SessionSettings session)
    {
        auto form = std::make_unique<TForm1>(&dialogs, std::move(session));
        form->scheduler().Stop();
        if (form->displayLoop())
            form->displayLoop()->Stop();
        form->setWindowState(Qt::WindowNoState);
        form->show();
        form->resize(455, 431);
        if (!QTest::qWaitForWindowExposed(form.get()))
            return nullptr;
        return form;
    }

    static void frame(TForm1& form, int64_t start)
    {
        form.pacer().StartFrame(start);
        form.IdleTick();
    }

private slots:
    void theCubeIsTheSamePictureOnEitherStage_data()
    {
        QTest::addColumn<bool>("antialias");
        QTest::newRow("whole pixels") << false;
        QTest::newRow("antialiased") << true;
    }

    void theCubeIsTheSamePictureOnEitherStage()
    {
        QFETCH(bool, antialias);
        SessionSettings plainSession;
        plainSession.Antialias = antialias;
        SessionSettings displaySession = plainSession;
        displaySession.Pacing = "display";
        const std::unique_ptr<TForm1> plain = shownForm(plainSession);
        const std::unique_ptr<TForm1> display = shownForm(displaySession);
        QVERIFY(plain && display);
        QVERIFY(display->glStage() && !plain->glStage());
        QVERIFY2(display->glStage()->isValid(), "no OpenGL on this display");

        for (TForm1* form : {plain.get(), display.get()}) {
            int64_t start = 0;
            frame(*form, start += Period); // reset
            frame(*form, start += Period); // preview
            QTest::mouseClick(form->StartRun, Qt::LeftButton);
            // Turned between frames, so each frame changes part of the stage.
            for (int angle : {40, -25, 70}) {
                form->TrackBar2->setValue(angle);
                form->TrackBar3->setValue(-angle / 2);
                frame(*form, start += Period);
            }
        }

        const QImage onGl = display->glStage()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        QImage onPlain = plain->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onGl.size(), onPlain.size());
        // Stop Run is a button over the plain stage, not part of its picture.
        const QRect button = plain->StopRun->geometry();
        const QImage glPicture = display->canvas().Image().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        int cube = 0;
        const QRgb background = onPlain.pixel(onPlain.width() - 2, onPlain.height() - 2);
        for (int y = 0; y < onPlain.height(); ++y) {
            for (int x = 0; x < onPlain.width(); ++x) {
                if (button.contains(x, y))
                    continue;
                differing += onGl.pixel(x, y) != onPlain.pixel(x, y) || onGl.pixel(x, y) != glPicture.pixel(x, y);
                cube += onPlain.pixel(x, y) != background;
            }
        }
        QCOMPARE(differing, 0);
        QVERIFY2(cube > 500, "the stages show a cube");
    }

    void theRateSliderKeepsToEvenRates()
    {
        SessionSettings session;
        session.Pacing = "display";
        const std::unique_ptr<TForm1> form = shownForm(session);
        QVERIFY(form);
        QCOMPARE(form->screen()->refreshRate(), 60.0);
        // 45.0 fps, the slider's first rate, is as near 30 as 60 on 60 Hz.
        QCOMPARE(form->experiment().State().FrameRate, 300);
        QCOMPARE(form->TrackBar1->value(), 300);
        form->TrackBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(form->TrackBar1->value(), 600);
        QCOMPARE(form->experiment().State().FrameRate, 600);
        form->TrackBar1->setValue(590);
        QCOMPARE(form->TrackBar1->value(), 300);
        QCOMPARE(form->experiment().State().FrameRate, 300);
    }
};

QTEST_MAIN(GlStageTest)
#include "gl_stage_check.moc"
