/*
 * A top-level window holding one enlarged label. ShowProgress sets the label's text, plus a
 * one-line copy of it in the window title, and Text reads the label back.
 */
#include "ui/SessionProgressWindow.h"

#include <QLabel>
#include <QVBoxLayout>

// Qt::Window makes this a window of its own even when it has a parent.
SessionProgressWindow::SessionProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SessionProgress"));
    setWindowTitle(QStringLiteral("necker: session progress"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("SessionProgressText"));
    QFont font = text_->font();
    font.setPointSize(14);
    text_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    resize(560, 160);
}

void SessionProgressWindow::ShowProgress(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    // Text that has not changed leaves both the label and the title untouched.
    if (shown == text_->text())
        return;
    // The title replaces line breaks on a copy, so the label keeps them; e.g. "Run 2 of 5\nRating"
    // gives the title "necker: Run 2 of 5; Rating".
    text_->setText(shown);
    // The title says it too, for a glance at the task bar.
    setWindowTitle(QStringLiteral("necker: ") + QString(shown).replace(QLatin1Char('\n'), QStringLiteral("; ")));
}

QString SessionProgressWindow::Text() const
{
    return text_->text();
}
