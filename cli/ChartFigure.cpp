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
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
constexpr double DotSize = 9.0;

// A series of the figure's style, its points and name given by Show.
QAbstractSeries* MakeSeries(const FigureSeries& series, const QColor& colour)
{
    if (series.Style == FigureStyle::Dots) {
        auto* dots = new QScatterSeries;
        dots->setMarkerSize(DotSize);
        dots->setColor(colour);
        dots->setBorderColor(colour);
        if (series.Secondary) {
            dots->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            dots->setBrush(Qt::NoBrush);
        }
        return dots;
    }
    auto* line = new QLineSeries;
    QPen pen(colour);
    pen.setWidthF(TraceWidth);
    if (series.Secondary)
        pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    return line;
}

QList<QPointF> PointsOf(const FigureSeries& series)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(series.Points.size()) * (series.Style == FigureStyle::Steps ? 2 : 1));
    for (std::size_t i = 0; i < series.Points.size(); ++i) {
        const FigurePoint& p = series.Points[i];
        points.append(QPointF(p.X, p.Y));
        if (series.Style == FigureStyle::Steps && i + 1 < series.Points.size())
            points.append(QPointF(series.Points[i + 1].X, p.Y));
    }
    return points;
}

QAbstractAxis* MakeXAxis(const FigureAxis& axis)
{
    if (!axis.Categories.empty()) {
        auto* categories = new QCategoryAxis;
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        categories->setStartValue(-0.5);
        for (std::size_t i = 0; i < axis.Categories.size(); ++i)
            categories->append(Text(axis.Categories[i]), static_cast<double>(i));
        categories->setRange(-0.5, static_cast<double>(axis.Categories.size()) - 0.5);
        StyleAxis(categories);
        return categories;
    }
    auto* values = new QValueAxis;
    values->setLabelFormat("%g");
    StyleAxis(values);
    return values;
}

QValueAxis* MakeYAxis()
{
    auto* values = new QValueAxis;
    values->setLabelFormat("%g");
    StyleAxis(values);
    return values;
}

void ShowRange(QAbstractAxis* axis, const Range& shown)
{
    // A category axis is a value axis too, but keeps the range it was made with.
    if (qobject_cast<QCategoryAxis*>(axis))
        return;
    if (auto* values = qobject_cast<QValueAxis*>(axis)) {
        // Worked out on an axis of no chart, from the tick count a new axis
        // has: each change to an axis of a chart lays its labels out anew.
        QValueAxis nice;
        nice.setRange(shown.Low, shown.High);
        nice.applyNiceNumbers();
        values->setTickCount(nice.tickCount());
        values->setRange(nice.min(), nice.max());
    }
}

// The figure's traces as paths, mapped through the chart's own axes, to be
// drawn over the chart as its series would be.
std::string TracePaths(const Figure& figure, QChart& chart, const std::vector<QAbstractSeries*>& made)
{
    std::string paths;
    std::vector<FigurePoint> pixels;
    for (std::size_t i = 0; i < figure.Series.size(); ++i) {
        const FigureSeries& series = figure.Series[i];
        // The axes' mapping is linear: two points give it.
        const QPointF origin = chart.mapToPosition(QPointF(0.0, 0.0), made[i]);
        const QPointF unit = chart.mapToPosition(QPointF(1.0, 1.0), made[i]);
        const double scaleX = unit.x() - origin.x();
        const double scaleY = unit.y() - origin.y();
        pixels.clear();
        pixels.reserve(series.Points.size());
        for (const FigurePoint& p : series.Points)
            pixels.push_back({origin.x() + p.X * scaleX, origin.y() + p.Y * scaleY});
        const std::string colour = SeriesColour(i).name().toStdString();
        paths += series.Style == FigureStyle::Dots
            ? DotsPath(pixels, DotSize, series.Secondary, colour)
            : TracePath(pixels, series.Style, {colour, TraceWidth, series.Secondary});
    }
    return paths;
}

std::string Bytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// What the chart of a figure is made of before anything of the figure's own
// (titles, names, ranges, points) is shown on it: its series' styles and
// colours, a category axis's categories, its size. Figures alike in this
// are drawn on one chart.
std::string ShapeOf(const Figure& figure, bool tracesAsPaths)
{
    std::string shape =
        std::to_string(figure.Width) + "x" + std::to_string(figure.Height) + (tracesAsPaths ? " paths" : " points");
    for (const FigureSeries& series : figure.Series)
        shape += " " + std::to_string(static_cast<int>(series.Style)) + (series.Secondary ? "s" : "p");
    for (const std::string& category : figure.X.Categories)
        shape += "\n" + category;
    return shape;
}

} // namespace

// A chart, laid out for one shape of figure. The scene owns the chart, and
// the chart its series and axes.
struct ChartFigures::Chart {
    QGraphicsScene Scene;
    QChart* Plot = nullptr;
    QAbstractAxis* X = nullptr;
    QValueAxis* Y = nullptr;
    std::vector<QAbstractSeries*> Series;
};

ChartFigures::ChartFigures() = default;
ChartFigures::~ChartFigures() = default;

std::unique_ptr<ChartFigures::Chart> ChartFigures::Make(const Figure& figure)
{
    auto made = std::make_unique<Chart>();
    QChart* chart = new QChart;
    made->Plot = chart;
    made->Scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitleFont(FontOf(14, true));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(FontOf(12));
    // One series needs no legend: its axis titles say what it is.
    chart->legend()->setVisible(figure.Series.size() > 1);
    chart->setBackgroundRoundness(0);
    made->X = MakeXAxis(figure.X);
    made->Y = MakeYAxis();
    chart->addAxis(made->X, Qt::AlignBottom);
    chart->addAxis(made->Y, Qt::AlignLeft);
    for (std::size_t i = 0; i < figure.Series.size(); ++i) {
        made->Series.push_back(MakeSeries(figure.Series[i], SeriesColour(i)));
        chart->addSeries(made->Series.back());
        made->Series.back()->attachAxis(made->X);
        made->Series.back()->attachAxis(made->Y);
    }
    const QRectF area(0, 0, figure.Width, figure.Height);
    chart->setGeometry(area);
    made->Scene.setSceneRect(area);
    return made;
}

void ChartFigures::Show(Chart& chart, const Figure& figure, bool tracesAsPaths)
{
    chart.Plot->setTitle(Text(figure.Title));
    chart.X->setTitleText(Text(figure.X.Title));
    chart.Y->setTitleText(Text(figure.Y.Title));
    Range xs;
    Range ys;
    for (const FigureSeries& series : figure.Series) {
        for (const FigurePoint& p : series.Points) {
            xs.Take(p.X);
            ys.Take(p.Y);
        }
    }
    for (std::size_t i = 0; i < figure.Series.size(); ++i) {
        auto* series = static_cast<QXYSeries*>(chart.Series[i]);
        series->setName(Text(figure.Series[i].Name));
        // Qt's SVG writer would write a line of thousands of points a
        // segment at a time, and a group per dot; the SVG gets its series as
        // paths of its own.
        series->replace(tracesAsPaths ? QList<QPointF>() : PointsOf(figure.Series[i]));
    }
    // After the points, which would otherwise have the axes span them.
    ShowRange(chart.X, xs.Padded(0.0));
    ShowRange(chart.Y, ys.Padded(0.05));
    // Lay the chart out now: its layout is otherwise done by a posted event.
    QCoreApplication::sendPostedEvents();
}

std::string ChartFigures::Render(const Figure& figure, FigureFormat format)
{
    const bool tracesAsPaths = format == FigureFormat::Svg;
    const std::string shape = ShapeOf(figure, tracesAsPaths);
    auto kept = charts_.find(shape);
    std::unique_ptr<Chart> fresh;
    if (kept == charts_.end()) {
        fresh = Make(figure);
        // The report draws figures of a few shapes, over and over.
        if (charts_.size() < MaxKeptCharts)
            kept = charts_.emplace(shape, std::move(fresh)).first;
    }
    Chart& chart = kept != charts_.end() ? *kept->second : *fresh;
    Show(chart, figure, tracesAsPaths);

    const QRectF area(0, 0, figure.Width, figure.Height);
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
        chart.Scene.render(&painter, area, area);
        painter.end();
        std::string text = CompactSvg(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        const std::size_t end = text.rfind("</svg>");
        if (end == std::string::npos)
            throw std::runtime_error("Qt's SVG image has no end");
        text.insert(end, TracePaths(figure, *chart.Plot, chart.Series));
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
        chart.Scene.render(&painter, area, area);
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
        chart.Scene.render(&painter, QRectF(0, 0, image.width(), image.height()), area);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            throw std::runtime_error("Cannot encode the PNG image");
        break;
    }
    }
    return Bytes(bytes);
}
