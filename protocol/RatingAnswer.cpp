/*
 * Keeps one rating answer as clicks come in: PointClicked selects a point or, on the same point
 * again, confirms it; ContinueClicked confirms the selection; confirm stores the value and the
 * seconds taken.
 */
#include "protocol/RatingAnswer.h"

#include <utility>

// A frequency of 0 or below becomes 1, so confirm never divides by zero.
RatingAnswer::RatingAnswer(RatingQuestion question, int64_t shown, int64_t frequency)
    : question_(std::move(question)), shown_(shown), frequency_(frequency > 0 ? frequency : 1)
{
}

void RatingAnswer::PointClicked(int32_t value, int64_t now)
{
    if (given_ || value < question_.First || value > question_.Last)
        return;
    if (selected_ == value) {
        confirm(now);
        return;
    }
    selected_ = value;
}

void RatingAnswer::ContinueClicked(int64_t now)
{
    if (!given_ && selected_)
        confirm(now);
}

void RatingAnswer::confirm(int64_t now)
{
    // A clock read before the question went up would make a negative time.
    const int64_t counts = now > shown_ ? now - shown_ : 0;
    given_ = Given{*selected_, static_cast<double>(counts) / static_cast<double>(frequency_)};
}
