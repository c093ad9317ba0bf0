#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// Acts on the ending signals the watcher reports: the window is closed as
// its close button closes it, and once it has closed the program ends with
// the signal's status. A signal that comes while a question is open (the
// window asking whether to save an unsaved run, an error box) never ends the
// program unanswered: it is remembered, and acted on once the question is
// answered.
class EndRequests : public QObject {
    Q_OBJECT

public:
    // `questionOpen` says whether a question is open now; `closeWindow`
    // closes the window, true when it did close.
    EndRequests(std::function<bool()> questionOpen, std::function<bool()> closeWindow, QObject* parent = nullptr);

    void Request(int signalNumber);

signals:
    // The window has closed for a signal: the program ends with this status.
    void ended(int exitStatus);
    // A signal came while a question is open: it waits for the answer.
    void putOff(int signalNumber);

private:
    void actOnRemembered();

    std::function<bool()> questionOpen_;
    std::function<bool()> closeWindow_;
    std::optional<int> remembered_;
    QTimer waiting_;
};
