#include "cli/PngPlot.h"

#include "canvas/IndexedColours.h"
#include "canvas/ImageCanvas.h"
#include "cli/PalettePng.h"
#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"

#include <QBuffer>
#include <QByteArray>

#include <stdexcept>

namespace {

// Any picture, in full colour: for one of more colours than a palette holds.
std::string TrueColourPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("Cannot encode the PNG image");
    return bytes.toStdString();
}

} // namespace

std::string RenderPlotPng(const PlotGeometry& geometry)
{
    ImageCanvas canvas(QSize(geometry.Width, geometry.Height), Qt::white, QFont());
    DrawPlot(canvas, geometry);
    const QImage& image = canvas.Image();
    if (image.isNull())
        throw std::runtime_error("Not enough memory for a " + std::to_string(geometry.Width) + "x"
                                 + std::to_string(geometry.Height) + " image");
    // A plot has eight colours: a byte a pixel, and a quarter of the bytes
    // for zlib to work through.
    if (const std::optional<IndexedImage> indexed = IndexedColours(image))
        return EncodePalettePng(*indexed);
    return TrueColourPng(image);
}
