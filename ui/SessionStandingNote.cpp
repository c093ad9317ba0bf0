/*
 * A hidden, word-wrapped, plain-text label at a fixed place. It holds the session's standing and
 * appears only beside the panel, and only once it has text.
 */
#include "ui/SessionStandingNote.h"

SessionStandingNote::SessionStandingNote(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("SessionStandingNote"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Under the run report, which sits under the panel.
    setGeometry(16, 390, 600, 60);
    hide();
}

void SessionStandingNote::ShowStanding(const std::string& text)
{
    setText(QString::fromStdString(text));
    // Keeps the width and sets the height the wrapped text needs at that width.
    resize(width(), heightForWidth(width()));
}

void SessionStandingNote::ShowWithPanel(bool panel)
{
    // Empty text keeps the note hidden even while the panel shows.
    setVisible(panel && !text().isEmpty());
}
