#pragma once

#include <QLabel>

#include <string>

// Under the panel once a protocol's session has ended early: where the
// session stands and the command line that goes on with it, selectable so
// that the experimenter can copy it.
class SessionStandingNote : public QLabel {
    Q_OBJECT
public:
    explicit SessionStandingNote(QWidget* parent = nullptr);

    void ShowStanding(const std::string& text);
    // Shown with the panel once there is something to say.
    void ShowWithPanel(bool panel);
};
