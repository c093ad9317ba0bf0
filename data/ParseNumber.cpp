#include "data/ParseNumber.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace {

// Powers of ten of the leading digit beyond which every value overflows or
// underflows: 0.1 × 10^310 is past the largest double, and 10^-325 rounds to
// zero, below half the smallest denormal.
constexpr int64_t OverflowPower = 310;
constexpr int64_t UnderflowPower = -325;
// An exponent this large already decides overflow or underflow, whatever
// digits come before it; further digits are not added.
constexpr int64_t ExponentCap = 1'000'000'000'000'000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void FieldStart::Append(std::string_view piece)
{
    if (!Full())
        text_.append(piece.substr(0, Kept - text_.size()));
}

std::string FieldStart::Quoted() const
{
    return QuotedForMessage(text_);
}

void RealField::Append(std::string_view piece)
{
    if (piece.empty())
        return;
    empty_ = false;
    start_.Append(piece);
    for (const char c : piece) {
        if (malformed_)
            return;
        Take(c);
    }
}

void RealField::Take(char c)
{
    switch (part_) {
    case Part::Spaces:
        if (c == ' ')
            return;
        part_ = Part::Mantissa;
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            return;
        }
        [[fallthrough]];
    case Part::Mantissa:
        if (IsDigit(c)) {
            seenDigit_ = true;
            if (digitCount_ == 0 && c == '0') {
                if (seenPoint_)
                    --scale_; // a leading zero of the fraction
                return;
            }
            if (digitCount_ < KeptDigits)
                digits_[digitCount_++] = c;
            else if (c != '0')
                droppedNonZero_ = true;
            if (!seenPoint_)
                ++scale_;
        } else if (c == '.' && !seenPoint_) {
            seenPoint_ = true;
        } else if ((c == 'E' || c == 'e') && seenDigit_) {
            part_ = Part::ExponentMark;
        } else {
            malformed_ = true;
        }
        return;
    case Part::ExponentMark:
        if (c == '+' || c == '-') {
            negativeExponent_ = c == '-';
            part_ = Part::ExponentSign;
            return;
        }
        [[fallthrough]];
    case Part::ExponentSign:
    case Part::ExponentDigits:
        if (!IsDigit(c)) {
            malformed_ = true;
            return;
        }
        part_ = Part::ExponentDigits;
        if (exponent_ < ExponentCap)
            exponent_ = exponent_ * 10 + (c - '0');
        return;
    }
}

double RealField::Value() const
{
    if (empty_)
        return 0.0;
    const bool complete = (part_ == Part::Mantissa && seenDigit_) || part_ == Part::ExponentDigits;
    if (malformed_ || !complete)
        throw DataFileError(start_.Quoted() + " is not a valid floating point value");

    const double zero = negative_ ? -0.0 : 0.0;
    if (digitCount_ == 0)
        return zero;
    const int64_t power = scale_ + (negativeExponent_ ? -exponent_ : exponent_);
    if (power >= OverflowPower)
        throw DataFileError("Floating point overflow");
    if (power <= UnderflowPower)
        return zero; // too small for a double: stored as 0 without a message

    // The kept digits as an integer with an exponent; a dropped non-zero digit
    // becomes one more digit 1, which rounds the same way as all of them.
    std::array<char, KeptDigits + 1 + 24> text; // digits, "e" and the exponent
    char* end = std::copy(digits_.begin(), digits_.begin() + digitCount_, text.data());
    std::size_t count = digitCount_;
    if (droppedNonZero_) {
        *end++ = '1';
        ++count;
    }
    *end++ = 'e';
    end = std::to_chars(end, text.data() + text.size(), power - static_cast<int64_t>(count)).ptr;

    double magnitude = 0.0;
    const auto [ptr, error] = std::from_chars(text.data(), end, magnitude, std::chars_format::scientific);
    if (error == std::errc::result_out_of_range) {
        if (power > 0)
            throw DataFileError("Floating point overflow");
        return zero;
    }
    return negative_ ? -magnitude : magnitude;
}

void IntegerField::Append(std::string_view piece)
{
    start_.Append(piece);
    for (const char c : piece) {
        if (malformed_)
            return;
        Take(c);
    }
}

void IntegerField::Take(char c)
{
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    if (part_ == Part::Spaces) {
        if (c == ' ')
            return;
        part_ = Part::Digits;
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            return;
        }
    }
    if (!IsDigit(c)) {
        malformed_ = true;
        return;
    }
    seenDigit_ = true;
    magnitude_ = magnitude_ * 10 + (c - '0');
    if (magnitude_ > limit)
        malformed_ = true; // too large for any count
}

int32_t IntegerField::Value() const
{
    const int64_t value = negative_ ? -magnitude_ : magnitude_;
    if (malformed_ || !seenDigit_ || value > std::numeric_limits<int32_t>::max())
        throw DataFileError(start_.Quoted() + " is not a valid integer value");
    return static_cast<int32_t>(value);
}

double ParseReal(std::string_view field)
{
    RealField real;
    real.Append(field);
    return real.Value();
}

int32_t ParseInteger(std::string_view field)
{
    IntegerField integer;
    integer.Append(field);
    return integer.Value();
}
