#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A question the participant answers on a scale after a protocol row's run.
struct RatingQuestion {
    std::string Question;
    int32_t First = 1; // the scale's points, First to Last
    int32_t Last = 7;
    std::string FirstLabel; // what the scale's two ends mean; may be empty
    std::string LastLabel;

    friend bool operator==(const RatingQuestion&, const RatingQuestion&) = default;
};

inline constexpr std::size_t MaxRatingQuestionCharacters = 500;
inline constexpr int32_t FewestRatingPoints = 2;
inline constexpr int32_t MostRatingPoints = 11;

// "1-7" as a scale: two whole numbers from 0, the second above the first,
// with 2 to 11 points between them, both ends counted. Nothing otherwise.
struct RatingScale {
    int32_t First = 1;
    int32_t Last = 7;
};
std::optional<RatingScale> RatingScaleNamed(std::string_view text);

// "1-7": how the sidecar names a question's scale.
std::string RatingScaleName(const RatingQuestion& question);
