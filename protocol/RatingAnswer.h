#pragma once

#include "protocol/RatingQuestion.h"

#include <cstdint>
#include <optional>

// The participant's answer to a rating question as it is given: a click on a
// point selects it, and a second click, on "Continue" or on the same point,
// confirms it. Times are counts of the experiment's clock.
class RatingAnswer {
public:
    // The question went up at `shown`; the clock counts `frequency` a second.
    RatingAnswer(RatingQuestion question, int64_t shown, int64_t frequency);

    struct Given {
        int32_t Value = 0;
        double Seconds = 0.0; // from the question going up to the confirming click

        friend bool operator==(const Given&, const Given&) = default;
    };

    // A click on the point `value` at `now`. A point off the scale, or any
    // click once the answer is given, changes nothing.
    void PointClicked(int32_t value, int64_t now);
    // A click on "Continue": confirms the point selected, if any.
    void ContinueClicked(int64_t now);

    const RatingQuestion& Question() const { return question_; }
    std::optional<int32_t> Selected() const { return selected_; }
    // Nothing until the answer is confirmed.
    const std::optional<Given>& Answer() const { return given_; }

private:
    void confirm(int64_t now);

    RatingQuestion question_;
    int64_t shown_;
    int64_t frequency_;
    std::optional<int32_t> selected_;
    std::optional<Given> given_;
};
