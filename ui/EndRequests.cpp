#include "ui/EndRequests.h"

#include "ui/SignalWatcher.h"

#include <chrono>

namespace {

// How soon a remembered signal is acted on once its question is answered.
constexpr auto AnswerCheck = std::chrono::milliseconds(50);

} // namespace

EndRequests::EndRequests(std::function<bool()> questionOpen, std::function<bool()> closeWindow, QObject* parent)
    : QObject(parent), questionOpen_(std::move(questionOpen)), closeWindow_(std::move(closeWindow))
{
    waiting_.setInterval(AnswerCheck);
    connect(&waiting_, &QTimer::timeout, this, &EndRequests::actOnRemembered);
}

void EndRequests::Request(int signalNumber)
{
    // Closing now would open a second question inside the first, or end the
    // program while a run waits for the user's answer.
    if (questionOpen_()) {
        if (!remembered_)
            remembered_ = signalNumber;
        waiting_.start();
        emit putOff(signalNumber);
        return;
    }
    if (closeWindow_())
        emit ended(SignalWatcher::ExitStatusFor(signalNumber));
}

void EndRequests::actOnRemembered()
{
    if (!remembered_ || questionOpen_())
        return;
    waiting_.stop();
    const int signalNumber = *remembered_;
    remembered_.reset();
    Request(signalNumber);
}
