/*
 * Paints the protocol's screens on a white widget raised over its siblings. A screen can hold
 * stacked text blocks, an optional start mark below them, an optional rating scale with a Continue
 * box, and an optional black patch. Layout fits the text into the room above the mark, first with
 * smaller type and then by cutting the instructions short. Painting and hit testing both place
 * things through RatingPointCentre and MarkCentre, so a click lands on what was drawn. Left-button
 * releases become signals.
 */
#include "ui/ParticipantView.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkRadius = 12;
// Between the text and the mark, so that the text never covers it.
constexpr int GapAboveMark = 60;
// Type is made at most this many points smaller before text is cut.
constexpr int MaxShrink = 6;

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
    // A press left over from the previous screen cannot finish a click on this one.
    pressedOnMark_ = false;
    show();
    raise();
    update();
}

std::vector<ParticipantView::TextBlock> ParticipantView::Layout() const
{
    // The width minus 80, capped at 900 and at least 40: 1920 gives 900, 500 gives 420, and 100
    // gives 40.
    const int column = std::max(std::min(width() - 80, 900), 40);
    const int left = (width() - column) / 2;
    // Text may use the room above the mark, and the whole height without one.
    const int roomTop = 20;
    // With a mark, the text must end GapAboveMark above the mark's centre.
    const int roomBottom = screen_.StartMark ? MarkCentre().y() - GapAboveMark : height() - 20;
    const int room = std::max(roomBottom - roomTop, 0);
    QTextOption option(Qt::AlignHCenter);
    // A word too long for the column is broken, not run off the screen.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Lays the text out line by line at the column width and rounds the summed line heights up.
    const auto measure = [&](const QFont& font, const QString& text) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(column);
            height += line.height();
        }
        layout.endLayout();
        return static_cast<int>(std::ceil(height));
    };

    // Each shrink lowers every block's point size from 14, 22 and 16 by the same amount; the
    // heading is always present, the other two only when given.
    const auto laidOut = [&](int shrink) {
        std::vector<TextBlock> blocks;
        if (screen_.Continuing)
            blocks.push_back({sized(font(), 14 - shrink), QString::fromStdString(*screen_.Continuing), {}});
        blocks.push_back({sized(font(), 22 - shrink, true), QString::fromStdString(screen_.Heading), {}});
        if (!screen_.Text.empty())
            blocks.push_back({sized(font(), 16 - shrink), QString::fromStdString(screen_.Text), {}});
        return blocks;
    };
    // Gives each block its width and height, with the top set later, and sums the heights plus
    // half a line spacing after each block.
    const auto heightOf = [&](std::vector<TextBlock>& blocks) {
        int total = 0;
        for (TextBlock& block : blocks) {
            block.Box = QRect(left, 0, column, measure(block.Font, block.Text));
            total += block.Box.height() + QFontMetrics(block.Font).lineSpacing() / 2;
        }
        return total;
    };

    // Smaller type first, then the instructions cut short with an ellipsis.
    std::vector<TextBlock> blocks;
    int total = 0;
    // Tries shrinks of 0, 2, 4 and 6 and keeps the first that fits; if none does, the blocks stay
    // at the smallest type.
    for (int shrink = 0; shrink <= MaxShrink; shrink += 2) {
        blocks = laidOut(shrink);
        total = heightOf(blocks);
        if (total <= room)
            break;
    }
    if (total > room && !screen_.Text.empty()) {
        TextBlock& text = blocks.back();
        const QString whole = text.Text;
        qsizetype kept = 0;
        // Binary search for the longest prefix that still fits with an ellipsis; if even the
        // ellipsis alone does not fit, kept stays 0.
        for (qsizetype low = 0, high = whole.size(); low <= high;) {
            const qsizetype middle = (low + high) / 2;
            text.Text = whole.left(middle) + QChar(0x2026);
            if (heightOf(blocks) <= room) {
                kept = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // Never half of a surrogate pair (an emoji) before the ellipsis.
        if (kept > 0 && whole.at(kept - 1).isHighSurrogate())
            --kept;
        // Rebuilt from kept, since the last middle tried may not have fit.
        text.Text = whole.left(kept) + QChar(0x2026);
        total = heightOf(blocks);
    }

    // Above the mark when there is one, else in the middle.
    int top = screen_.StartMark ? roomBottom - total : (height() - total) / 2;
    // Text that is too tall starts at the top of the room and runs down; above a mark, paintEvent
    // clips it.
    top = std::max(top, roomTop);
    for (TextBlock& block : blocks) {
        block.Box.moveTop(top);
        top += block.Box.height() + QFontMetrics(block.Font).lineSpacing() / 2;
    }
    return blocks;
}

QPoint ParticipantView::RatingPointCentre(int32_t value) const
{
    if (!screen_.Rating)
        return {};
    const RatingQuestion& question = screen_.Rating->Question;
    const int points = question.Last - question.First + 1;
    // Points are up to 80 apart, closer to fit the width minus 80, but never under 2 *
    // RatingPointReach, so hit circles never overlap. For example, 7 points on a 1000-pixel width
    // give 920 / 7 = 131, which is capped to 80.
    const int spacing = std::max(std::min(80, (width() - 80) / std::max(points, 1)), 2 * RatingPointReach);
    const int place = value - question.First;
    // The points sit symmetrically about the middle: with 7 points 80 apart, place 0 is 240 left
    // of centre, place 3 is at it, and place 6 is 240 right.
    return {width() / 2 + (2 * place - (points - 1)) * spacing / 2, height() / 2};
}

QRect ParticipantView::ContinueBox() const
{
    return {width() / 2 - 100, height() / 2 + 90, 200, 50};
}

std::optional<int32_t> ParticipantView::ratingPointAt(const QPointF& position) const
{
    // Only called with a rating scale on screen; the first point whose circle holds the position
    // wins.
    const RatingQuestion& question = screen_.Rating->Question;
    for (int32_t value = question.First; value <= question.Last; ++value) {
        const QPointF offset = position - QPointF(RatingPointCentre(value));
        if (QPointF::dotProduct(offset, offset) <= RatingPointReach * RatingPointReach)
            return value;
    }
    return std::nullopt;
}

void ParticipantView::paintRating(QPainter& painter) const
{
    const ProtocolScreen::RatingScale& rating = *screen_.Rating;
    const RatingQuestion& question = rating.Question;
    QTextOption option(Qt::AlignHCenter | Qt::AlignBottom);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const int column = std::max(std::min(width() - 80, 900), 40);
    // The question's box ends 80 above the middle and is bottom-aligned, so the question sits just
    // above the points; its height never drops below zero.
    const QRect questionBox((width() - column) / 2, 20, column, std::max(height() / 2 - 80 - 20, 0));
    painter.setFont(sized(font(), 20, true));
    painter.drawText(QRectF(questionBox), QString::fromStdString(question.Question), option);

    painter.setFont(sized(font(), 14));
    for (int32_t value = question.First; value <= question.Last; ++value) {
        const QPoint centre = RatingPointCentre(value);
        const bool selected = rating.Selected == value;
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(selected ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        painter.drawEllipse(centre, 18, 18);
        painter.setPen(selected ? Qt::white : Qt::black);
        painter.drawText(QRect(centre.x() - 18, centre.y() - 18, 36, 36), Qt::AlignCenter, QString::number(value));
    }
    painter.setPen(Qt::black);
    const auto endLabel = [&](int32_t value, const std::string& label) {
        const QPoint centre = RatingPointCentre(value);
        painter.drawText(QRect(centre.x() - 90, centre.y() + 26, 180, 50),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(label));
    };
    endLabel(question.First, question.FirstLabel);
    endLabel(question.Last, question.LastLabel);

    // "Continue" is drawn faint until a point is selected.
    painter.setPen(QPen(rating.Selected ? Qt::black : Qt::lightGray, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ContinueBox(), 8, 8);
    painter.setFont(sized(font(), 16));
    painter.drawText(ContinueBox(), Qt::AlignCenter, QStringLiteral("Continue"));
}

void ParticipantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rating is painted first, and the text blocks from Layout follow.
    if (screen_.Rating)
        paintRating(painter);

    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (screen_.StartMark) {
        // Whatever the text, none of it reaches the mark.
        painter.setClipRect(QRect(0, 0, width(), MarkCentre().y() - GapAboveMark / 2));
    }
    for (const TextBlock& block : Layout()) {
        painter.setFont(block.Font);
        painter.drawText(QRectF(block.Box), block.Text, option);
    }
    painter.setClipping(false);

    if (screen_.StartMark) {
        painter.setPen(QPen(Qt::black, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(MarkCentre(), MarkRadius, MarkRadius);
        painter.setBrush(Qt::black);
        painter.drawEllipse(MarkCentre(), 3, 3);
    }

    // The patch is drawn unless PatchCoversCube says it covers the cube at this size.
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
    // Records only a left press on a shown mark; any other press clears it.
    pressedOnMark_ = event->button() == Qt::LeftButton && screen_.StartMark && onMark(event->position());
}

void ParticipantView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // On a rating screen, a click on a point wins over the Continue box, and a click anywhere else
    // does nothing.
    if (screen_.Rating) {
        if (const std::optional<int32_t> value = ratingPointAt(event->position()))
            emit ratingPointClicked(*value);
        else if (ContinueBox().contains(event->position().toPoint()))
            emit ratingContinueClicked();
        return;
    }
    if (screen_.StartMark) {
        // A click needs both the press and the release on the mark: pressing on it and releasing
        // elsewhere does nothing.
        const bool clicked = pressedOnMark_ && onMark(event->position());
        pressedOnMark_ = false;
        if (clicked)
            emit startMarkClicked();
    } else {
        // Without a mark or a rating, any left release emits closingClicked.
        emit closingClicked();
    }
}
