/*
 * Reads a scale written as "first-last" into its two ends, and writes a question's scale back in
 * the same form.
 */
#include "protocol/RatingQuestion.h"

#include <charconv>

namespace {

std::optional<int32_t> WholeNumber(std::string_view text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Signs are refused outright, and so are an empty text, trailing text such as "7a" and a value
    // out of int32_t range.
    if (text.empty() || text.front() == '+' || text.front() == '-' || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<RatingScale> RatingScaleNamed(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<int32_t> first = WholeNumber(text.substr(0, dash));
    const std::optional<int32_t> last = WholeNumber(text.substr(dash + 1));
    if (!first || !last || *last <= *first)
        return std::nullopt;
    // Counted in 64 bits so that far-apart ends cannot overflow: "1-7" gives 7 points and is kept,
    // "0-11" gives 12 and is refused.
    const int64_t points = int64_t{*last} - *first + 1;
    if (points < FewestRatingPoints || points > MostRatingPoints)
        return std::nullopt;
    return RatingScale{*first, *last};
}

std::string RatingScaleName(const RatingQuestion& question)
{
    return std::to_string(question.First) + "-" + std::to_string(question.Last);
}
