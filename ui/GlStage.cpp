#include "ui/GlStage.h"

#include "canvas/ImageCanvas.h"

#include <QPainter>

GlStage::GlStage(ImageCanvas& canvas, QWidget* parent) : QOpenGLWidget(parent), canvas_(canvas)
{
    // The framebuffer keeps its picture between swaps, so a swap that repeats
    // the frame draws nothing and a new frame only what changed.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Mouse moves are the stage's window's, as over the plain stage.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlStage::Changed(const QRegion& region)
{
    pending_ += region;
}

void GlStage::resizeGL(int, int)
{
    whole_ = true;
}

void GlStage::paintGL()
{
    if (!whole_ && pending_.isEmpty())
        return;
    QPainter painter(this);
    // A plain copy, as the plain stage makes: the picture is opaque.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& image = canvas_.Image();
    if (whole_) {
        painter.drawImage(QPoint(0, 0), image);
    } else {
        for (const QRect& rect : pending_)
            painter.drawImage(rect, image, rect);
    }
    whole_ = false;
    pending_ = QRegion();
}
