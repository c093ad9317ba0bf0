#include "experiment/ProtocolRunner.h"

#include "experiment/Controls.h"

ProtocolRunner::ProtocolRunner(ProtocolStart start, Controls& controls)
    : session_(std::move(start)), controls_(controls)
{
}

void ProtocolRunner::Begin()
{
    showStep();
}

std::optional<RunPlan> ProtocolRunner::StartMarkClicked()
{
    // The plan is of the row whose screen was clicked; ask before the step moves on.
    if (session_.Step() != ProtocolStep::Instructions)
        return std::nullopt;
    RunPlan plan = session_.Plan();
    session_.StartMarkClicked();
    showStep();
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
    showStep();
}

bool ProtocolRunner::EscapePressed()
{
    if (!Active())
        return false;
    const bool runUnderWay = session_.EscapePressed();
    showStep();
    return runUnderWay;
}

void ProtocolRunner::ClosingClicked()
{
    if (session_.Step() != ProtocolStep::Complete)
        return;
    session_.ClosingClicked();
    showStep();
}

bool ProtocolRunner::ShowsScreen() const
{
    return session_.Step() == ProtocolStep::Instructions || session_.Step() == ProtocolStep::Complete;
}

bool ProtocolRunner::Active() const
{
    return session_.Step() != ProtocolStep::Ended && session_.Step() != ProtocolStep::Closed;
}

void ProtocolRunner::showStep()
{
    switch (session_.Step()) {
    case ProtocolStep::Instructions:
    case ProtocolStep::Complete:
        controls_.ShowParticipantScreen(session_.Screen());
        break;
    case ProtocolStep::Running:
        controls_.ShowParticipantRun();
        break;
    case ProtocolStep::Ended:
        controls_.ShowExperimenterView();
        break;
    case ProtocolStep::Closed:
        controls_.CloseProgram();
        break;
    }
}
