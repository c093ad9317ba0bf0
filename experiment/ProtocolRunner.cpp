/*
 * Wraps a ProtocolSession and passes clicks and run ends on to it only when its step allows them.
 * A RatingAnswer lives only while the rating step is up. Text merges that answer's current
 * selection into the session's screen, and Shown, ShowsScreen and Active are all read off the step
 * alone.
 */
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

void ProtocolRunner::RunEnded(bool saved, int64_t now, int64_t frequency)
{
    // Outside the running step a reported run end does nothing, so a second report of the same run
    // is ignored.
    if (session_.Step() != ProtocolStep::Running)
        return;
    if (saved)
        session_.RunCompleted();
    else
        session_.EscapePressed();
    // The answer's clock starts at `now` only when the session has moved on to its rating
    // question.
    if (session_.Step() == ProtocolStep::Rating)
        rating_.emplace(session_.Screen().Rating->Question, now, frequency);
}

std::optional<RatingAnswer::Given> ProtocolRunner::RatingPointClicked(int32_t value, int64_t now)
{
    if (!rating_)
        return std::nullopt;
    rating_->PointClicked(value, now);
    return afterRatingClick();
}

std::optional<RatingAnswer::Given> ProtocolRunner::RatingContinueClicked(int64_t now)
{
    if (!rating_)
        return std::nullopt;
    rating_->ContinueClicked(now);
    return afterRatingClick();
}

std::optional<RatingAnswer::Given> ProtocolRunner::afterRatingClick()
{
    const std::optional<RatingAnswer::Given> answer = rating_->Answer();
    // Until the answer is confirmed, rating_ stays and takes further clicks. Once it is confirmed,
    // it is dropped as the session moves on, so Text no longer carries a selection.
    if (answer) {
        rating_.reset();
        session_.RatingAnswered();
    }
    return answer;
}

ProtocolScreen ProtocolRunner::Text() const
{
    ProtocolScreen screen = session_.Screen();
    // A selection is copied in only when the screen asks a question and an answer is being taken.
    if (screen.Rating && rating_)
        screen.Rating->Selected = rating_->Selected();
    return screen;
}

bool ProtocolRunner::EscapePressed()
{
    if (!Active())
        return false;
    // The question goes unanswered: the run stays saved with an empty rating.
    rating_.reset();
    // The session's own result tells the caller whether a run is under way.
    return session_.EscapePressed();
}

bool ProtocolRunner::ClosingClicked()
{
    // Only the Complete step takes the click; any other step returns false and changes nothing.
    if (session_.Step() != ProtocolStep::Complete)
        return false;
    session_.ClosingClicked();
    return true;
}

Screen ProtocolRunner::Shown() const
{
    switch (session_.Step()) {
    case ProtocolStep::Instructions:
    case ProtocolStep::Rating:
    case ProtocolStep::Complete:
        return Screen::ParticipantScreen;
    case ProtocolStep::Running:
        return Screen::ParticipantRun;
    case ProtocolStep::Ended:
    case ProtocolStep::Closed:
        break;
    }
    // Ended and Closed, and any step the switch does not list, give back the experimenter's stage.
    return Screen::Stage;
}

bool ProtocolRunner::ShowsScreen() const
{
    return session_.Step() == ProtocolStep::Instructions || session_.Step() == ProtocolStep::Rating
        || session_.Step() == ProtocolStep::Complete;
}

bool ProtocolRunner::Active() const
{
    return session_.Step() != ProtocolStep::Ended && session_.Step() != ProtocolStep::Closed;
}
