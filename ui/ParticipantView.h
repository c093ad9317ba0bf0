#pragma once

#include "experiment/PhotodiodePatch.h"
#include "protocol/ProtocolSession.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

// The participant's screen between the runs of a protocol, laid over the
// whole stage: the row's instructions with the start mark at the stage's
// centre, or the closing words. Painted when it is shown or uncovered, never
// by the frame loop.
class ParticipantView : public QWidget {
    Q_OBJECT
public:
    explicit ParticipantView(QWidget* parent = nullptr);

    void ShowScreen(const ProtocolScreen& screen);
    const ProtocolScreen& Screen() const { return screen_; }
    // The photodiode's square, black on these screens as outside every run.
    void SetPhotodiode(std::optional<PhotodiodePatch> patch) { patch_ = patch; }

    // Where the start mark is drawn: the stage's centre, the point the mouse
    // angles are measured from.
    QPoint MarkCentre() const { return {width() / 2, height() / 2}; }
    // A press and release within this distance of the centre click the mark.
    static constexpr int MarkReach = 20;

    // A piece of the screen's text as it is drawn: long words broken, the type
    // made smaller and, past that, the instructions cut with an ellipsis, so
    // that everything fits above the mark.
    struct TextBlock {
        QFont Font;
        QString Text;
        QRect Box;
    };
    std::vector<TextBlock> Layout() const;

    // A rating screen's geometry: the centre of the scale's point `value`, in
    // a row across the stage's middle, and the "Continue" mark under them. A
    // release within RatingPointReach of a point clicks it.
    QPoint RatingPointCentre(int32_t value) const;
    QRect ContinueBox() const;
    static constexpr int RatingPointReach = 24;

signals:
    void startMarkClicked();
    // Clicks on a rating screen; keys do nothing there.
    void ratingPointClicked(int value);
    void ratingContinueClicked();
    // Any click on the closing screen.
    void closingClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool onMark(const QPointF& position) const;
    void paintRating(QPainter& painter) const;
    // The point of the scale at `position`, if any.
    std::optional<int32_t> ratingPointAt(const QPointF& position) const;

    ProtocolScreen screen_;
    bool pressedOnMark_ = false;
    std::optional<PhotodiodePatch> patch_;
};
