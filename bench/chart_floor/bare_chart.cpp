// One figure of a report's run, drawn as the report draws it (Qt Charts on a
// QApplication of the offscreen platform, written through Qt SVG) and nothing
// else: no file read, no fit, no trace, no page. What it holds at its
// largest is the floor under the report's memory. Writes the SVG to standard
// output.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QFont>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <cstdio>

namespace {

QFont FontOf(int pixels, bool bold = false)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QValueAxis* Axis(const QString& title, double low, double high)
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat("%g");
    axis->setLabelsFont(FontOf(12));
    axis->setTitleFont(FontOf(13));
    axis->setTitleText(title);
    axis->setRange(low, high);
    return axis;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the report: Qt's notes on the offscreen platform's surroundings
    // are not what is measured.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    constexpr int width = 960;
    constexpr int height = 300;
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitleFont(FontOf(14, true));
    chart->setTitle("axis X (turn)");
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(FontOf(12));
    chart->setBackgroundRoundness(0);
    QValueAxis* x = Axis("time (s)", 0.0, 60.0);
    QValueAxis* y = Axis("angle (rad)", -1.0, 1.0);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The report draws its traces as paths of its own over the chart, so
    // the chart's series hold no points: they give the legend its entries.
    for (const char* name : {"disturbance", "mouse", "cube's angle", "fitted model's mouse"}) {
        auto* series = new QLineSeries;
        series->setName(name);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const QRectF area(0, 0, width, height);
    chart->setGeometry(area);
    scene.setSceneRect(area);
    QCoreApplication::sendPostedEvents();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setResolution(96);
    QPainter painter;
    if (!painter.begin(&svg))
        return 1;
    scene.render(&painter, area, area);
    painter.end();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    return 0;
}
