#include "cli/ChartFigure.h"

#include "cli/CompactSvg.h"
#include "cli/TracePath.h"

#include <QBuffer>
#include <QByteArray>
#include <QCategoryAxis>
#include <QChart>
#include <QColor>
#include <QFont>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct Range {
    double Low = std::numeric_limits<double>::infinity();
    double High = -std::numeric_limits<double>::infinity();
    void Take(double value)
    {
        if (std::isfinite(value)) {
            Low = std::min(Low, value);
            High = std::max(High, value);
        }
    }
    // A range a chart can show: some room around a single value, 0 to 1
    // without any.
    Range Padded(double share) const
    {
        if (!(Low <= High))
            return {0.0, 1.0};
        const double room = High > Low ? share * (High - Low) : std::max(0.5, std::abs(Low) * 0.1);
        // Counts and sizes never dip below 0, nor does their axis.
        return {Low >= 0.0 ? std::max(0.0, Low - room) : Low - room, High + room};
    }
};

// Sizes that read at 100 % beside the page's 16 px text.
QFont FontOf(int pixels, bool bold = false)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void StyleAxis(QAbstractAxis* axis)
{
    axis->setLabelsFont(FontOf(12));
    axis->setTitleFont(FontOf(13));
}

// The series' colours in their order, told apart also in grey print and by
// most who see colours differently.
QColor SeriesColour(std::size_t index)
{
    static const char* const colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#000000",
                                          "#9467bd", "#ff7f0e", "#8c564b", "#17becf"};
    return QColor(colours[index % std::size(colours)]);
}

constexpr double TraceWidth = 1.5;

// `withPoints` false leaves a line's points out: the series then only
// gives the legend its entry and the traces are written as paths.
QAbstractSeries* MakeSeries(const FigureSeries& series, const QColor& colour, bool withPoints)
{
    if (series.Style == FigureStyle::Dots) {
        auto* dots = new QScatterSeries;
        dots->setMarkerSize(9.0);
        dots->setColor(colour);
        dots->setBorderColor(colour);
        if (series.Secondary) {
            dots->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            dots->setBrush(Qt::NoBrush);
        }
        for (const FigurePoint& p : series.Points)
            dots->append(p.X, p.Y);
        dots->setName(Text(series.Name));
        return dots;
    }
    auto* line = new QLineSeries;
    for (std::size_t i = 0; withPoints && i < series.Points.size(); ++i) {
        const FigurePoint& p = series.Points[i];
        if (series.Style == FigureStyle::Steps && i + 1 < series.Points.size()) {
            line->append(p.X, p.Y);
            line->append(series.Points[i + 1].X, p.Y);
        } else {
            line->append(p.X, p.Y);
        }
    }
    line->setName(Text(series.Name));
    QPen pen(colour);
    pen.setWidthF(TraceWidth);
    if (series.Secondary)
        pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    return line;
}

QAbstractAxis* MakeXAxis(const FigureAxis& axis, const Range& data)
{
    if (!axis.Categories.empty()) {
        auto* categories = new QCategoryAxis;
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        categories->setStartValue(-0.5);
        for (std::size_t i = 0; i < axis.Categories.size(); ++i)
            categories->append(Text(axis.Categories[i]), static_cast<double>(i));
        categories->setRange(-0.5, static_cast<double>(axis.Categories.size()) - 0.5);
        categories->setTitleText(Text(axis.Title));
        StyleAxis(categories);
        return categories;
    }
    auto* values = new QValueAxis;
    const Range shown = data.Padded(0.0);
    values->setRange(shown.Low, shown.High);
    values->applyNiceNumbers();
    values->setLabelFormat("%g");
    values->setTitleText(Text(axis.Title));
    StyleAxis(values);
    return values;
}

QAbstractAxis* MakeYAxis(const FigureAxis& axis, const Range& data)
{
    auto* values = new QValueAxis;
    const Range shown = data.Padded(0.05);
    values->setRange(shown.Low, shown.High);
    values->applyNiceNumbers();
    values->setLabelFormat("%g");
    values->setTitleText(Text(axis.Title));
    StyleAxis(values);
    return values;
}

bool IsTrace(const FigureSeries& series)
{
    return series.Style != FigureStyle::Dots;
}

// The figure's traces as paths, mapped through the chart's own axes, to be
// drawn over the chart as its series would be.
std::string TracePaths(const Figure& figure, QChart& chart, const std::vector<QAbstractSeries*>& made)
{
    std::string paths;
    std::vector<FigurePoint> pixels;
    for (std::size_t i = 0; i < figure.Series.size(); ++i) {
        const FigureSeries& series = figure.Series[i];
        if (!IsTrace(series))
            continue;
        // The axes' mapping is linear: two points give it.
        const QPointF origin = chart.mapToPosition(QPointF(0.0, 0.0), made[i]);
        const QPointF unit = chart.mapToPosition(QPointF(1.0, 1.0), made[i]);
        const double scaleX = unit.x() - origin.x();
        const double scaleY = unit.y() - origin.y();
        pixels.clear();
        pixels.reserve(series.Points.size());
        for (const FigurePoint& p : series.Points)
            pixels.push_back({origin.x() + p.X * scaleX, origin.y() + p.Y * scaleY});
        paths += TracePath(pixels, series.Style, {SeriesColour(i).name().toStdString(), TraceWidth, series.Secondary});
    }
    return paths;
}

std::string Bytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::string RenderChartFigure(const Figure& figure, FigureFormat format)
{
    QGraphicsScene scene;
    // The scene owns the chart, and the chart its series and axes.
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(Text(figure.Title));
    chart->setTitleFont(FontOf(14, true));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(FontOf(12));
    // One series needs no legend: its axis titles say what it is.
    chart->legend()->setVisible(figure.Series.size() > 1);
    chart->setBackgroundRoundness(0);

    Range xs;
    Range ys;
    for (const FigureSeries& series : figure.Series) {
        for (const FigurePoint& p : series.Points) {
            xs.Take(p.X);
            ys.Take(p.Y);
        }
    }
    QAbstractAxis* x = MakeXAxis(figure.X, xs);
    QAbstractAxis* y = MakeYAxis(figure.Y, ys);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Qt's SVG writer would write a line of thousands of points a segment at
    // a time; the SVG gets its traces as paths of its own.
    const bool tracesAsPaths = format == FigureFormat::Svg;
    std::vector<QAbstractSeries*> made;
    for (std::size_t i = 0; i < figure.Series.size(); ++i) {
        made.push_back(MakeSeries(figure.Series[i], SeriesColour(i), !tracesAsPaths));
        chart->addSeries(made.back());
        made.back()->attachAxis(x);
        made.back()->attachAxis(y);
    }
    const QRectF area(0, 0, figure.Width, figure.Height);
    chart->setGeometry(area);
    scene.setSceneRect(area);
    // Lay the chart out now: its layout is otherwise done by a posted event.
    QCoreApplication::sendPostedEvents();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case FigureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(figure.Width, figure.Height));
        svg.setViewBox(QRect(0, 0, figure.Width, figure.Height));
        svg.setTitle(Text(figure.Title));
        // A browser's pixel: the figure shows at the size it was drawn.
        svg.setResolution(96);
        QPainter painter;
        if (!painter.begin(&svg))
            throw std::runtime_error("Cannot start the SVG image");
        scene.render(&painter, area, area);
        painter.end();
        std::string text = CompactSvg(Bytes(bytes));
        const std::size_t end = text.rfind("</svg>");
        if (end == std::string::npos)
            throw std::runtime_error("Qt's SVG image has no end");
        text.insert(end, TracePaths(figure, *chart, made));
        return text;
    }
    case FigureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(figure.Width, figure.Height), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
        pdf.setTitle(Text(figure.Title));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw std::runtime_error("Cannot start the PDF document");
        scene.render(&painter, area, area);
        painter.end();
        break;
    }
    case FigureFormat::Png: {
        // Twice the pixels, for a paper's print.
        QImage image(2 * figure.Width, 2 * figure.Height, QImage::Format_RGB32);
        if (image.isNull())
            throw std::runtime_error("Not enough memory for the image");
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, image.width(), image.height()), area);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            throw std::runtime_error("Cannot encode the PNG image");
        break;
    }
    }
    return Bytes(bytes);
}
