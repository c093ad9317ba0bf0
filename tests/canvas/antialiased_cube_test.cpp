#include "canvas/ImageCanvas.h"
#include "core/ClearScreen.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/FrameStep.h"

#include <QtTest>

#include <numbers>

// The cube drawn antialiased on the window's picture: blended edges, and a
// frame that leaves no trace of the one before.
class AntialiasedCubeTest : public QObject {
    Q_OBJECT

private:
    static StimulusState cubeAt(double halfSide, bool antialias)
    {
        StimulusState stimulus;
        stimulus.CubePath = CubeFigure;
        stimulus.CubeHalfSide = halfSide;
        stimulus.Antialias = antialias;
        return stimulus;
    }

    // One frame at these fixed angles on `canvas`.
    static void drawAt(StimulusState& stimulus, Canvas& canvas, double x, double y)
    {
        AxisSettings axes;
        axes.SetX = x;
        axes.SetY = y;
        FrameStep(stimulus, axes, false, canvas);
    }

    static int greys(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                count += grey != 0 && grey != 255;
            }
        return count;
    }

private slots:
    // Each frame erases the last: after many frames at wandering angles the
    // picture is exactly the last frame's cube drawn on a clean stage.
    void aFrameLeavesNoTraceOfTheOneBefore()
    {
        ImageCanvas canvas(QSize(400, 300), Qt::white, QFont());
        canvas.SetPenWidth(2);
        ClearScreen(canvas, White);
        StimulusState stimulus = cubeAt(61.37, true);
        double x = 0.0;
        double y = 0.0;
        for (int frame = 0; frame < 200; ++frame) {
            x = 0.9 * std::sin(frame * 0.071);
            y = 0.7 * std::cos(frame * 0.053);
            drawAt(stimulus, canvas, x, y);
        }
        ImageCanvas fresh(QSize(400, 300), Qt::white, QFont());
        fresh.SetPenWidth(2);
        ClearScreen(fresh, White);
        StimulusState once = cubeAt(61.37, true);
        drawAt(once, fresh, x, y);
        QCOMPARE(canvas.Image(), fresh.Image());
    }

    // The smooth drawing blends its edges into greys; the default draws
    // black and white pixels only, as it always has.
    void onlyTheSmoothDrawingBlendsItsEdges()
    {
        for (const bool antialias : {false, true}) {
            ImageCanvas canvas(QSize(400, 300), Qt::white, QFont());
            canvas.SetPenWidth(2);
            ClearScreen(canvas, White);
            StimulusState stimulus = cubeAt(61.37, antialias);
            drawAt(stimulus, canvas, 0.3, -0.2);
            QCOMPARE(greys(canvas.Image()) > 100, antialias);
        }
    }
};

QTEST_MAIN(AntialiasedCubeTest)
#include "antialiased_cube_test.moc"
