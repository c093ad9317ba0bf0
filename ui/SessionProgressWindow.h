#pragma once

#include <QWidget>

#include <string>

class QLabel;

// The experimenter's window on the other screen while a protocol session
// runs in the participant's full-screen view: where the session stands, in
// its text and its title.
class SessionProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit SessionProgressWindow(QWidget* parent = nullptr);

    // Shows `text`; the same text again changes nothing.
    void ShowProgress(const std::string& text);
    QString Text() const;

private:
    QLabel* text_ = nullptr; // child of this
};
