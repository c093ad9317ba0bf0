#include "canvas/ImageCanvas.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace {

QColor toQColor(Colour colour)
{
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// What a frame changed is kept as a few boxes: each piece drawn joins a box
// it touches, so the cube's old and new lines make one box and the notice
// another. Copying a few boxes is cheaper than copying many thin pieces, and
// far cheaper than the whole window.
constexpr std::size_t MaxDirtyBoxes = 4;

// Ellipses up to this size are copied from a picture of the first one drawn.
constexpr int MaxStampedEllipse = 16;

} // namespace

ImageCanvas::ImageCanvas(QSize size, QColor background, QFont font)
    : image_(size, QImage::Format_RGB32), clearColour_(background), font_(std::move(font))
{
    image_.fill(clearColour_);
}

ImageCanvas::~ImageCanvas()
{
    endPainting();
}

void ImageCanvas::Resize(QSize size)
{
    if (size == image_.size())
        return;
    endPainting();
    QImage resized(size, QImage::Format_RGB32);
    // A stage that was cleared stays cleared when it grows (the window is
    // maximised only after the first frame has cleared it).
    resized.fill(clearColour_);
    {
        QPainter copy(&resized);
        copy.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
    markDirty(image_.rect());
}

void ImageCanvas::SetFont(const QFont& font)
{
    endPainting();
    font_ = font;
    textStamp_.reset();
}

QRegion ImageCanvas::TakeDirtyRegion()
{
    endPainting();
    QRegion region;
    for (const QRect& box : dirtyBoxes_)
        region += box;
    dirtyBoxes_.clear();
    return region;
}

const QImage& ImageCanvas::Image()
{
    endPainting();
    return image_;
}

QPainter& ImageCanvas::painter()
{
    if (!painter_) {
        painter_.emplace(&image_);
        // No antialiasing: erasing the cube by drawing its path again in white
        // must cover exactly the pixels the black path set.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(font_);
    }
    return *painter_;
}

void ImageCanvas::endPainting()
{
    if (painter_)
        painter_.reset();
}

void ImageCanvas::markDirty(const QRect& rect)
{
    const QRect clipped = rect.intersected(image_.rect());
    if (clipped.isEmpty())
        return;
    QRect box = clipped;
    // Join every box this piece touches, then any the grown box now touches.
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = dirtyBoxes_.begin(); it != dirtyBoxes_.end(); ++it)
            if (it->intersects(box)) {
                box = box.united(*it);
                dirtyBoxes_.erase(it);
                joined = true;
                break;
            }
    }
    if (dirtyBoxes_.size() == MaxDirtyBoxes) {
        for (const QRect& other : dirtyBoxes_)
            box = box.united(other);
        dirtyBoxes_.clear();
    }
    dirtyBoxes_.push_back(box);
}

QPen ImageCanvas::pen() const
{
    QPen pen(penColour_);
    pen.setWidth(penWidth_);
    // Square ends close the cube's corners like round ones would, without the
    // curve that makes Qt's stroker several times slower per line.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void ImageCanvas::SetPenColour(Colour colour)
{
    penColour_ = toQColor(colour);
}

void ImageCanvas::SetPenWidth(int width)
{
    penWidth_ = std::max(width, 0);
}

void ImageCanvas::SetBrushColour(Colour colour)
{
    brushColour_ = toQColor(colour);
}

void ImageCanvas::FillRect(int left, int top, int right, int bottom)
{
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    painter().fillRect(rect, brushColour_);
    if (rect.contains(image_.rect()))
        clearColour_ = brushColour_;
    markDirty(rect);
}

void ImageCanvas::MoveTo(int x, int y)
{
    penPosition_ = QPoint(x, y);
    smoothPenPosition_ = penPosition_;
}

void ImageCanvas::MoveToSmooth(double x, double y)
{
    smoothPenPosition_ = QPointF(x, y);
    penPosition_ = smoothPenPosition_.toPoint();
}

void ImageCanvas::LineToSmooth(double x, double y)
{
    const QPointF to(x, y);
    QPainter& p = painter();
    p.setPen(pen());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawLine(QLineF(smoothPenPosition_, to));
    p.setRenderHint(QPainter::Antialiasing, false);
    const int reach = penWidth_ + 2;
    markDirty(QRectF(smoothPenPosition_, to).normalized().toAlignedRect().adjusted(-reach, -reach, reach, reach));
    smoothPenPosition_ = to;
    penPosition_ = to.toPoint();
}

void ImageCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    QPainter& p = painter();
    p.setPen(pen());
    p.drawLine(penPosition_, to);
    const int reach = penWidth_ + 1;
    markDirty(QRect(penPosition_, to).normalized().adjusted(-reach, -reach, reach, reach));
    penPosition_ = to;
    smoothPenPosition_ = to;
}

void ImageCanvas::Ellipse(int left, int top, int right, int bottom)
{
    const QRect rect(left, top, right - left, bottom - top);
    const int reach = penWidth_ + 1;
    const QRect touched = rect.normalized().adjusted(-reach, -reach, reach, reach);
    if (rect.width() <= MaxStampedEllipse && rect.height() <= MaxStampedEllipse && rect.width() >= 0 &&
        rect.height() >= 0)
        stampEllipse(rect);
    else {
        QPainter& p = painter();
        p.setPen(pen());
        p.setBrush(brushColour_);
        p.drawEllipse(rect);
    }
    markDirty(touched);
}

// A plot draws tens of thousands of identical small dots. Qt's painter takes
// several microseconds for each; copying the pixels it produced for the first
// one takes a few dozen nanoseconds, and gives exactly the same picture, since
// without antialiasing a shape moved by whole pixels covers the same pixels.
void ImageCanvas::stampEllipse(const QRect& rect)
{
    const StampKey key{rect.width(), rect.height(), penWidth_, penColour_.rgb(), brushColour_.rgb()};
    if (!ellipseStamp_ || !(ellipseStamp_->key == key)) {
        const int pad = penWidth_ + 2;
        QImage picture(rect.width() + 2 * pad, rect.height() + 2 * pad, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            QPainter stampPainter(&picture);
            stampPainter.setRenderHint(QPainter::Antialiasing, false);
            stampPainter.setPen(pen());
            stampPainter.setBrush(brushColour_);
            stampPainter.drawEllipse(QRect(pad, pad, rect.width(), rect.height()));
        }
        EllipseStamp stamp{key, {}};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAlpha(pixel) != 0)
                    stamp.pixels.push_back({x - pad, y - pad, pixel | 0xff000000u});
            }
        ellipseStamp_ = std::move(stamp);
    }
    // Direct writes must not race a painter's pending work on the image.
    endPainting();
    const int width = image_.width();
    const int height = image_.height();
    // Taken once: each scanLine() call asks whether the image is shared.
    uchar* const bits = image_.bits();
    const qsizetype bytesPerLine = image_.bytesPerLine();
    for (const StampPixel& pixel : ellipseStamp_->pixels) {
        const int x = rect.left() + pixel.dx;
        const int y = rect.top() + pixel.dy;
        if (x >= 0 && y >= 0 && x < width && y < height)
            reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] = pixel.rgb;
    }
}

void ImageCanvas::TextOut(int x, int y, const std::string& text)
{
    // The notice of a run is written again in every frame: keep its picture
    // instead of laying the text out anew each time.
    if (!textStamp_ || textStamp_->text != text || textStamp_->background != brushColour_) {
        const QString string = QString::fromStdString(text);
        const QFontMetrics metrics(font_);
        QImage stamp(std::max(metrics.horizontalAdvance(string), 1), std::max(metrics.height(), 1),
                     QImage::Format_RGB32);
        stamp.fill(brushColour_);
        {
            QPainter stampPainter(&stamp);
            stampPainter.setFont(font_);
            stampPainter.setPen(QPen(textColour_));
            stampPainter.drawText(0, metrics.ascent(), string);
        }
        textStamp_ = TextStamp{text, brushColour_, std::move(stamp)};
    }
    painter().drawImage(x, y, textStamp_->image);
    markDirty(QRect(QPoint(x, y), textStamp_->image.size()));
}

int ImageCanvas::TextWidth(const std::string& text)
{
    return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
}
