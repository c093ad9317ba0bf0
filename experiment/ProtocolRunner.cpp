#include "experiment/ProtocolRunner.h"

ProtocolRunner::ProtocolRunner(ProtocolStart start) : session_(std::move(start)) {}

std::optional<RunPlan> ProtocolRunner::StartMarkClicked()
{
    // The plan is of the row whose screen was clicked; ask before the step moves on.
    if (session_.Step() != ProtocolStep::Instructions)
        return std::nullopt;
    RunPlan plan = session_.Plan();
    session_.StartMarkClicked();
    return plan;
}

void ProtocolRunner::RunEnded(bool saved)
{
    if (session_.Step() != ProtocolStep::Running)
        return;
    if (saved)
        session_.RunCompleted();
    else
        session_.EscapePressed();
}

bool ProtocolRunner::EscapePressed()
{
    if (!Active())
        return false;
    return session_.EscapePressed();
}

bool ProtocolRunner::ClosingClicked()
{
    if (session_.Step() != ProtocolStep::Complete)
        return false;
    session_.ClosingClicked();
    return true;
}

Screen ProtocolRunner::Shown() const
{
    switch (session_.Step()) {
    case ProtocolStep::Instructions:
    case ProtocolStep::Complete:
        return Screen::ParticipantScreen;
    case ProtocolStep::Running:
        return Screen::ParticipantRun;
    case ProtocolStep::Ended:
    case ProtocolStep::Closed:
        break;
    }
    return Screen::Stage;
}

bool ProtocolRunner::ShowsScreen() const
{
    return session_.Step() == ProtocolStep::Instructions || session_.Step() == ProtocolStep::Complete;
}

bool ProtocolRunner::Active() const
{
    return session_.Step() != ProtocolStep::Ended && session_.Step() != ProtocolStep::Closed;
}
