#include "ui/TForm1.h"

#include "support/FakeDialogs.h"

#include <QPushButton>
#include <QtTest>

// A short run by the window's own frame loop: every frame is timed as shown,
// offscreen by the time its flush returned, since there is no server to ask.
class ShownFramesTest : public QObject {
    Q_OBJECT

private slots:
    void aShortRunTimesEachFrameShownBeforeTheNextBegins()
    {
        FakeDialogs dialogs;
        TForm1 form(&dialogs);
        form.show();
        QTRY_VERIFY(form.StartRun->isVisible());
        QTest::mouseClick(form.StartRun, Qt::LeftButton);
        QTest::qWait(400);
        QTest::mouseClick(form.StopRun, Qt::LeftButton);
        QTRY_VERIFY(form.experiment().State().Data.Origin.Sidecar.has_value());

        const RunSidecar& sidecar = *form.experiment().State().Data.Origin.Sidecar;
        QCOMPARE(sidecar.ShownMethod, std::optional<std::string>("flush-returned"));
        QVERIFY(sidecar.Samples >= 5);
        QVERIFY(sidecar.FrameTimesS && sidecar.ShownS);
        const std::vector<double>& starts = *sidecar.FrameTimesS;
        const std::vector<double>& shown = *sidecar.ShownS;
        QCOMPARE(shown.size(), starts.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QVERIFY2(shown[i] >= starts[i], qPrintable(QString::number(i)));
            if (i + 1 < shown.size())
                QVERIFY2(shown[i] <= starts[i + 1], qPrintable(QString::number(i)));
        }
        QVERIFY(sidecar.Timing && sidecar.Timing->ShownLatencyMedianMs && sidecar.Timing->ShownLatencyMaxMs);
    }
};

QTEST_MAIN(ShownFramesTest)
#include "shown_frames_test.moc"
