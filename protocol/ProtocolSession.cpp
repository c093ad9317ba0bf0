#include "protocol/ProtocolSession.h"

#include <stdexcept>

namespace {

std::string OfAll(std::size_t position, std::size_t rows)
{
    return std::to_string(position + 1) + " of " + std::to_string(rows);
}

} // namespace

ProtocolSession::ProtocolSession(ProtocolStart start) : start_(std::move(start)), position_(start_.FirstPosition)
{
    if (position_ >= start_.RunOrder.size())
        throw std::invalid_argument("ProtocolSession: no row left to run");
}

const ProtocolRow& ProtocolSession::row() const
{
    return start_.File.Rows.at(start_.RunOrder.at(position_));
}

ProtocolScreen ProtocolSession::Screen() const
{
    ProtocolScreen screen;
    if (step_ == ProtocolStep::Complete) {
        screen.Heading = SessionCompleteText;
        return screen;
    }
    if (step_ != ProtocolStep::Instructions)
        return screen;
    const std::size_t rows = start_.RunOrder.size();
    if (firstScreen_ && start_.Resumed)
        screen.Continuing = "Continuing at run " + OfAll(position_, rows);
    screen.Heading = (row().Plan.Practice ? "Practice " : "Run ") + OfAll(position_, rows);
    screen.Text = InstructionsShown(row().Plan);
    screen.StartMark = true;
    return screen;
}

RunPlan ProtocolSession::Plan() const
{
    if (step_ != ProtocolStep::Instructions && step_ != ProtocolStep::Running)
        throw std::logic_error("ProtocolSession: no run to plan");
    const ProtocolRow& r = row();
    RunPlan plan = r.Plan;
    plan.Protocol = RunSidecarProtocol{start_.File.FileName,
                                       start_.File.Sha256,
                                       r.Row,
                                       static_cast<int32_t>(position_ + 1),
                                       static_cast<int32_t>(start_.RunOrder.size()),
                                       std::string(ProtocolOrderName(start_.Order))};
    return plan;
}

bool ProtocolSession::StartMarkClicked()
{
    if (step_ != ProtocolStep::Instructions)
        return false;
    step_ = ProtocolStep::Running;
    firstScreen_ = false;
    return true;
}

void ProtocolSession::RunCompleted()
{
    if (step_ != ProtocolStep::Running)
        return;
    if (position_ + 1 == start_.RunOrder.size()) {
        step_ = ProtocolStep::Complete;
        return;
    }
    ++position_;
    step_ = ProtocolStep::Instructions;
}

bool ProtocolSession::EscapePressed()
{
    const bool runEndsEarly = step_ == ProtocolStep::Running;
    if (step_ != ProtocolStep::Closed)
        step_ = ProtocolStep::Ended;
    return runEndsEarly;
}

void ProtocolSession::ClosingClicked()
{
    if (step_ == ProtocolStep::Complete)
        step_ = ProtocolStep::Closed;
}
