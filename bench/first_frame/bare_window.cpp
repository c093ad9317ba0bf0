// bare_window: the least a Qt Widgets program does to show a frame: a window
// of necker's design size that paints white with a black line down it, the
// first-frame benchmark's measure of what any Qt window costs.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow()
    {
        resize(455, 400);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(width() - 50, 0, width() - 50, height());
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
