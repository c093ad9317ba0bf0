#pragma once

#include "core/Canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <optional>
#include <string>
#include <vector>

// The client area's persistent picture. Everything the experiment draws lands
// here, and the window's paint event only copies from it, so nothing drawn is
// lost when the window system asks for a repaint. It also remembers which
// parts changed, so that a frame repaints only those.
class ImageCanvas : public Canvas {
public:
    ImageCanvas(QSize size, QColor background, QFont font);
    ~ImageCanvas() override;

    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    // Keeps what was drawn; new area gets the background colour.
    void Resize(QSize size);
    void SetFont(const QFont& font);

    // Ends drawing and returns the area changed since the last call.
    QRegion TakeDirtyRegion();
    // The picture, with any drawing in progress finished.
    const QImage& Image();

    int ClientWidth() const override { return image_.width(); }
    int ClientHeight() const override { return image_.height(); }
    void SetPenColour(Colour colour) override;
    void SetPenWidth(int width) override;
    void SetBrushColour(Colour colour) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void MoveToSmooth(double x, double y) override;
    void LineToSmooth(double x, double y) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;

private:
    QPainter& painter();
    void endPainting();
    void markDirty(const QRect& rect);
    QPen pen() const;
    void stampEllipse(const QRect& rect);

    QImage image_;
    QColor clearColour_; // of the last fill of the whole area
    QFont font_;
    std::optional<QPainter> painter_;
    QColor penColour_{Qt::black};
    int penWidth_ = 1;
    QColor brushColour_{Qt::white};
    QPoint penPosition_;
    QPointF smoothPenPosition_;
    QColor textColour_{Qt::black};
    struct TextStamp {
        std::string text;
        QColor background;
        QImage image;
    };
    std::optional<TextStamp> textStamp_;
    struct StampKey {
        int width, height, penWidth;
        QRgb pen, brush;
        friend bool operator==(const StampKey&, const StampKey&) = default;
    };
    struct StampPixel {
        int dx, dy;
        QRgb rgb;
    };
    struct EllipseStamp {
        StampKey key;
        std::vector<StampPixel> pixels;
    };
    std::optional<EllipseStamp> ellipseStamp_;
    std::vector<QRect> dirtyBoxes_;
};
