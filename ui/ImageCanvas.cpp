/*
 * Keeps the experiment's picture in an RGB32 image and draws on it through one lazily opened
 * QPainter. The drawing calls keep a pen position and a brush, and their right and bottom edges
 * are exclusive. Each call records the rectangle it touched; TakeDirtyRegion hands those over and
 * clears them, so a stage repaints only what changed. The painter is ended before anything reads
 * or replaces the image or changes the font.
 */
#include "ui/ImageCanvas.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace {

QColor toQColor(Colour colour)
{
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// Beyond this many separate pieces, one bounding rectangle repaints faster
// than a region made of them (a plot has tens of thousands of dots).
constexpr std::size_t MaxDirtyPieces = 64;

} // namespace

ImageCanvas::ImageCanvas(QSize size, QColor background, QFont font)
    : image_(size, QImage::Format_RGB32), background_(background), font_(std::move(font))
{
    image_.fill(background_);
    // The colour a fully covering fill left behind, used to fill new area on Resize; it starts as
    // the background.
    clearColour_ = background_;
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
}

QRegion ImageCanvas::TakeDirtyRegion()
{
    endPainting();
    QRegion region;
    // Up to MaxDirtyPieces rectangles go as an exact region; past that, only their bounding
    // rectangle is used.
    if (dirtyRects_.size() <= MaxDirtyPieces)
        region.setRects(dirtyRects_.data(), static_cast<int>(dirtyRects_.size()));
    else
        region = dirtyBounds_;
    dirtyRects_.clear();
    dirtyBounds_ = QRect();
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
        // The painter stays open until endPainting, and it takes the font only when opened, hence
        // SetFont ends it.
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
    // The list stops growing at one past MaxDirtyPieces, which is enough for TakeDirtyRegion to
    // choose the bounds, while the bounds keep growing.
    if (dirtyRects_.size() <= MaxDirtyPieces)
        dirtyRects_.push_back(clipped);
    dirtyBounds_ = dirtyBounds_.united(clipped);
}

QPen ImageCanvas::pen() const
{
    QPen pen(penColour_);
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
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
    // Right and bottom are exclusive: FillRect(0, 0, 10, 10) fills pixels 0 to 9 each way, a 10 by
    // 10 square.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    painter().fillRect(rect, brushColour_);
    // A fill covering the whole image sets the colour a later Resize fills with.
    if (rect.contains(image_.rect()))
        clearColour_ = brushColour_;
    markDirty(rect);
}

void ImageCanvas::MoveTo(int x, int y)
{
    penPosition_ = QPoint(x, y);
}

void ImageCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    QPainter& p = painter();
    p.setPen(pen());
    p.drawLine(penPosition_, to);
    // The marked box is widened by the pen width plus one, so round caps and joins reaching past
    // the end points are repainted.
    const int reach = penWidth_ + 1;
    markDirty(QRect(penPosition_, to).normalized().adjusted(-reach, -reach, reach, reach));
    penPosition_ = to;
}

void ImageCanvas::Ellipse(int left, int top, int right, int bottom)
{
    QPainter& p = painter();
    p.setPen(pen());
    p.setBrush(brushColour_);
    const QRect rect(left, top, right - left, bottom - top);
    p.drawEllipse(rect);
    const int reach = penWidth_ + 1;
    markDirty(rect.normalized().adjusted(-reach, -reach, reach, reach));
}

void ImageCanvas::TextOut(int x, int y, const std::string& text)
{
    QPainter& p = painter();
    const QString string = QString::fromStdString(text);
    const QFontMetrics metrics(font_);
    // The box is filled with the brush first, so new text replaces what lay under it; y is the
    // top, and the baseline lies one ascent below.
    const QRect rect(x, y, metrics.horizontalAdvance(string), metrics.height());
    p.fillRect(rect, brushColour_);
    p.setPen(QPen(QColor(Qt::black)));
    p.drawText(x, y + metrics.ascent(), string);
    markDirty(rect);
}

int ImageCanvas::TextWidth(const std::string& text)
{
    return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
}
