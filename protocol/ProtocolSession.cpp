/*
 * Walks a session through its places one step at a time. Each row shows instructions, then runs,
 * then asks its rating if it has one, and the session becomes Complete after the last place and
 * Closed on closing. Escape ends the session from any step but Closed. Screen and Plan report the
 * current step and row, and each event method acts only in the step it belongs to and is ignored
 * otherwise.
 */
#include "protocol/ProtocolSession.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::optional<int32_t> RerunAt(const ProtocolStart& start, std::size_t position)
{
    // Places past the end of RerunOf are not reruns.
    return position < start.RerunOf.size() ? start.RerunOf[position] : std::nullopt;
}

// "Run 3 of 10" or "Practice 1 of 2": practice and other runs are counted
// apart, so that the practice does not eat into the count of the real ones.
std::string Heading(const ProtocolStart& start, std::size_t position)
{
    const bool practice = start.File.Rows.at(start.RunOrder.at(position)).Plan.Practice;
    std::size_t place = 0;
    std::size_t of = 0;
    // Reruns are counted along with their kind. For P1 P2 R1 R2 R3 at position 3, the heading is
    // "Run 2 of 3".
    for (std::size_t i = 0; i < start.RunOrder.size(); ++i) {
        if (start.File.Rows.at(start.RunOrder[i]).Plan.Practice != practice)
            continue;
        ++of;
        if (i <= position)
            ++place;
    }
    return (practice ? "Practice " : "Run ") + std::to_string(place) + " of " + std::to_string(of);
}

} // namespace

ProtocolSession::ProtocolSession(ProtocolStart start) : start_(std::move(start)), position_(start_.FirstPosition)
{
    // A start whose first position lies past the end has no row for row() to return.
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
    if (step_ == ProtocolStep::Rating) {
        screen.Rating = ProtocolScreen::RatingScale{*row().Plan.Rating, std::nullopt};
        return screen;
    }
    // Running, Ended and Closed have nothing to show.
    if (step_ != ProtocolStep::Instructions)
        return screen;
    screen.Heading = Heading(start_, position_);
    if (firstScreen_ && start_.Resumed) {
        std::string at = screen.Heading;
        // Heading always begins with 'R' or 'P', so this lowercases it: "Run 3 of 10" becomes "run
        // 3 of 10".
        at[0] = static_cast<char>(at[0] - 'A' + 'a');
        screen.Continuing = "Continuing at " + at;
    }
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
    plan.RerunOf = RerunAt(start_, position_);
    // A rerun stands where its row stands in the session's order.
    std::size_t place = position_;
    if (plan.RerunOf) {
        // A rerun reports the place where its row first stands. If row index 4 is planned at place
        // 2 and rerun at place 7, the sidecar records place 3.
        const auto first = std::find(start_.RunOrder.begin(), start_.RunOrder.end(), start_.RunOrder[position_]);
        place = static_cast<std::size_t>(first - start_.RunOrder.begin());
    }
    plan.Protocol = RunSidecarProtocol{start_.File.FileName,
                                       start_.File.Sha256,
                                       r.Row,
                                       static_cast<int32_t>(place + 1),
                                       static_cast<int32_t>(start_.File.Rows.size()),
                                       std::string(ProtocolOrderName(start_.Order))};
    return plan;
}

bool ProtocolSession::StartMarkClicked()
{
    if (step_ != ProtocolStep::Instructions)
        return false;
    step_ = ProtocolStep::Running;
    // The "Continuing at" note shows only on the instructions before the session's first run.
    firstScreen_ = false;
    return true;
}

void ProtocolSession::RunCompleted()
{
    if (step_ != ProtocolStep::Running)
        return;
    if (row().Plan.Rating) {
        step_ = ProtocolStep::Rating;
        return;
    }
    advance();
}

void ProtocolSession::RatingAnswered()
{
    if (step_ == ProtocolStep::Rating)
        advance();
}

void ProtocolSession::advance()
{
    // At the last place, position_ stays where it is, so row() remains valid after completion.
    if (position_ + 1 == start_.RunOrder.size()) {
        step_ = ProtocolStep::Complete;
        return;
    }
    ++position_;
    step_ = ProtocolStep::Instructions;
}

bool ProtocolSession::EscapePressed()
{
    // The return value tells the caller whether a run was cut short. A Closed session stays
    // Closed.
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
