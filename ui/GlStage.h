#pragma once

#include <QOpenGLWidget>
#include <QRegion>

class ImageCanvas;

// The stage on an OpenGL surface, for frames paced by the display: the
// window's buffer swaps wait for the refresh (a swap interval of one), and
// frameSwapped tells when each completed. It shows the canvas's picture as
// the plain stage does, a copy of what the experiment drew, so the
// participant sees the same picture whichever way the frames are paced.
// Every update swaps, whether or not the picture changed: a frame is up for
// as many swaps as its refreshes.
class GlStage : public QOpenGLWidget {
    Q_OBJECT
public:
    GlStage(ImageCanvas& canvas, QWidget* parent);

    // The canvas changed there; the next swap shows it.
    void Changed(const QRegion& region);

protected:
    void paintGL() override;
    void resizeGL(int width, int height) override;

private:
    ImageCanvas& canvas_;
    QRegion pending_;
    bool whole_ = true; // the framebuffer is new: all of it is to be drawn
};
