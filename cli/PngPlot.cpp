#include "cli/PngPlot.h"

#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"
#include "canvas/ImageCanvas.h"

#include <QBuffer>
#include <QByteArray>

#include <stdexcept>

std::string RenderPlotPng(const PlotGeometry& geometry)
{
    ImageCanvas canvas(QSize(geometry.Width, geometry.Height), Qt::white, QFont());
    DrawPlot(canvas, geometry);
    const QImage& image = canvas.Image();
    if (image.isNull())
        throw std::runtime_error("Not enough memory for a " + std::to_string(geometry.Width) + "x"
                                 + std::to_string(geometry.Height) + " image");

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("Cannot encode the PNG image");
    return bytes.toStdString();
}
