#include "ui/ParticipantView.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int MarkRadius = 12;
// Between the text and the mark, so that the text never covers it.
constexpr int GapAboveMark = 60;

QFont sized(const QFont& base, int pointSize, bool bold = false)
{
    QFont font(base);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

ParticipantView::ParticipantView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParticipantView"));
    // Everything is painted here; nothing of the stage shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ParticipantView::ShowScreen(const ProtocolScreen& screen)
{
    screen_ = screen;
    pressedOnMark_ = false;
    show();
    raise();
    update();
}

void ParticipantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont continuing = sized(font(), 14);
    const QFont heading = sized(font(), 22, true);
    const QFont text = sized(font(), 16);
    const int column = std::min(width() - 80, 900);
    const int left = (width() - column) / 2;
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;

    struct Block {
        QFont font;
        QString text;
        QRect box;
    };
    std::vector<Block> blocks;
    if (screen_.Continuing)
        blocks.push_back({continuing, QString::fromStdString(*screen_.Continuing), {}});
    blocks.push_back({heading, QString::fromStdString(screen_.Heading), {}});
    if (!screen_.Text.empty())
        blocks.push_back({text, QString::fromStdString(screen_.Text), {}});

    int total = 0;
    for (Block& block : blocks) {
        block.box = QFontMetrics(block.font).boundingRect(QRect(0, 0, column, 100000), flags, block.text);
        total += block.box.height() + QFontMetrics(block.font).lineSpacing() / 2;
    }
    // Above the mark when there is one, else in the middle.
    int top = screen_.StartMark ? MarkCentre().y() - GapAboveMark - total : (height() - total) / 2;
    top = std::max(top, 20);
    for (const Block& block : blocks) {
        painter.setFont(block.font);
        painter.drawText(QRect(left, top, column, block.box.height()), flags, block.text);
        top += block.box.height() + QFontMetrics(block.font).lineSpacing() / 2;
    }

    if (screen_.StartMark) {
        painter.setPen(QPen(Qt::black, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(MarkCentre(), MarkRadius, MarkRadius);
        painter.setBrush(Qt::black);
        painter.drawEllipse(MarkCentre(), 3, 3);
    }

    if (patch_ && !PatchCoversCube(*patch_, width(), height())) {
        const PatchBox box = PatchBoxOn(*patch_, width(), height());
        painter.fillRect(QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1)), Qt::black);
    }
}

bool ParticipantView::onMark(const QPointF& position) const
{
    const QPointF offset = position - QPointF(MarkCentre());
    return QPointF::dotProduct(offset, offset) <= MarkReach * MarkReach;
}

void ParticipantView::mousePressEvent(QMouseEvent* event)
{
    pressedOnMark_ = event->button() == Qt::LeftButton && screen_.StartMark && onMark(event->position());
}

void ParticipantView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (screen_.StartMark) {
        const bool clicked = pressedOnMark_ && onMark(event->position());
        pressedOnMark_ = false;
        if (clicked)
            emit startMarkClicked();
    } else {
        emit closingClicked();
    }
}
