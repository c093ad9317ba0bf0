#include "data/ParseNumber.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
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

// Up to 15 digits (RealField::ExactDigits) fit a double's 53 bits exactly, and
// so do the powers of ten up to 10^22.
constexpr int64_t MaxExactPower = 22;
constexpr double PowersOfTen[MaxExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Below this, an integer of digits is an exact double.
constexpr uint64_t ExactIntegerLimit = uint64_t{1} << 53;
// More digits than this could overflow the integer they are gathered in.
constexpr std::ptrdiff_t MaxOrdinaryDigits = 19;
static_assert(MaxOrdinaryDigits <= MaxExactPower, "every fraction's power of ten is exact");

// The digits of [at, end) gathered into `digits` up to the first non-digit,
// or up to one digit beyond MaxOrdinaryDigits in all.
const char* TakeOrdinaryDigits(const char* at, const char* end, uint64_t& digits, std::ptrdiff_t& count)
{
    for (; at != end && count <= MaxOrdinaryDigits; ++at, ++count) {
        const unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
        if (digit > 9)
            break;
        digits = digits * 10 + digit;
    }
    return at;
}

// A whole field in the form the writer makes, an optional sign, digits and
// an optional point ("-1.234", "5", ".5"), with digits that make an exact
// double: both the digits and the power of ten are then exact doubles, and
// one division rounds correctly.
// Nothing for any other field, which the full reading takes: spaces, an
// exponent, long digits, an error.
std::optional<double> OrdinaryValue(std::string_view field)
{
    const char* at = field.data();
    const char* const end = at + field.size();
    bool negative = false;
    if (at != end && (*at == '-' || *at == '+'))
        negative = *at++ == '-';
    uint64_t digits = 0;
    std::ptrdiff_t count = 0;
    at = TakeOrdinaryDigits(at, end, digits, count);
    std::ptrdiff_t fraction = 0;
    if (at != end && *at == '.') {
        const std::ptrdiff_t before = count;
        at = TakeOrdinaryDigits(at + 1, end, digits, count);
        fraction = count - before;
    }
    if (at != end || count == 0 || count > MaxOrdinaryDigits || digits >= ExactIntegerLimit)
        return std::nullopt;
    const double magnitude = static_cast<double>(digits) / PowersOfTen[fraction];
    return negative ? -magnitude : magnitude;
}

} // namespace

void FieldStart::Append(std::string_view piece)
{
    const std::size_t taken = std::min(piece.size(), Kept - size_);
    for (std::size_t i = 0; i < taken; ++i) // mostly a few bytes: no call to memcpy
        text_[size_ + i] = piece[i];
    size_ += taken;
}

std::string FieldStart::Quoted() const
{
    return QuotedForMessage(std::string_view(text_.data(), size_));
}

void RealField::Append(std::string_view piece)
{
    if (piece.empty())
        return;
    empty_ = false;
    start_.Append(piece); // even once malformed: the message quotes it
    if (malformed_)
        return;
    // The parts in order: each takes what it can and leaves the rest to the
    // next, or to the next piece.
    const char* at = piece.data();
    const char* const end = at + piece.size();
    if (part_ == Part::Spaces)
        at = TakeSpacesAndSign(at, end);
    if (part_ == Part::Mantissa)
        at = TakeMantissa(at, end);
    if (at != end && !malformed_)
        at = TakeExponent(at, end);
}

const char* RealField::TakeSpacesAndSign(const char* at, const char* end)
{
    while (at != end && *at == ' ')
        ++at;
    if (at == end)
        return at;
    part_ = Part::Mantissa;
    if (*at == '+' || *at == '-')
        negative_ = *at++ == '-';
    return at;
}

const char* RealField::TakeMantissa(const char* at, const char* end)
{
    // Locals, so that the loop keeps them in registers.
    std::size_t count = digitCount_;
    uint64_t leading = leadingDigits_;
    int64_t scale = scale_;
    bool seenDigit = seenDigit_;
    bool seenPoint = seenPoint_;
    bool droppedNonZero = droppedNonZero_;
    for (; at != end; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
        if (digit > 9) {
            if (*at == '.' && !seenPoint) {
                seenPoint = true;
                continue;
            }
            if ((*at == 'E' || *at == 'e') && seenDigit) {
                part_ = Part::ExponentMark;
                ++at;
            } else {
                malformed_ = true;
            }
            break;
        }
        seenDigit = true;
        if (count == 0 && digit == 0) {
            if (seenPoint)
                --scale; // a leading zero of the fraction
            continue;
        }
        if (count < ExactDigits)
            leading = leading * 10 + digit;
        else if (count < KeptDigits)
            moreDigits_[count - ExactDigits] = *at;
        else if (digit != 0)
            droppedNonZero = true;
        if (count < KeptDigits)
            ++count;
        if (!seenPoint)
            ++scale;
    }
    digitCount_ = count;
    leadingDigits_ = leading;
    scale_ = scale;
    seenDigit_ = seenDigit;
    seenPoint_ = seenPoint;
    droppedNonZero_ = droppedNonZero;
    return at;
}

const char* RealField::TakeExponent(const char* at, const char* end)
{
    if (part_ == Part::ExponentMark) {
        part_ = Part::ExponentSign;
        if (*at == '+' || *at == '-')
            negativeExponent_ = *at++ == '-';
    }
    for (; at != end; ++at) {
        if (!IsDigit(*at)) {
            malformed_ = true;
            return at;
        }
        part_ = Part::ExponentDigits;
        if (exponent_ < ExponentCap)
            exponent_ = exponent_ * 10 + (*at - '0');
    }
    return at;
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

    // Few digits and a small power of ten: both are exact doubles, and one
    // multiplication or division rounds correctly. This is nearly every field.
    const int64_t tenths = power - static_cast<int64_t>(digitCount_); // value = digits × 10^tenths
    if (digitCount_ <= ExactDigits && tenths >= -MaxExactPower && tenths <= MaxExactPower) {
        const auto digits = static_cast<double>(leadingDigits_);
        const double magnitude = tenths < 0 ? digits / PowersOfTen[static_cast<std::size_t>(-tenths)]
                                            : digits * PowersOfTen[static_cast<std::size_t>(tenths)];
        return negative_ ? -magnitude : magnitude;
    }

    // The kept digits as an integer with an exponent; a dropped non-zero digit
    // becomes one more digit 1, which rounds the same way as all of them.
    std::array<char, KeptDigits + 1 + 24> text; // digits, "e" and the exponent
    char* end = std::to_chars(text.data(), text.data() + text.size(), leadingDigits_).ptr;
    if (digitCount_ > ExactDigits)
        end = std::copy_n(moreDigits_.begin(), digitCount_ - ExactDigits, end);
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
    if (const std::optional<double> value = OrdinaryValue(field))
        return *value;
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
