#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The start of a field, kept for the message that refuses it. Enough bytes are
// kept that QuotedForMessage always cuts them, so a field longer than this
// shows that it goes on.
class FieldStart {
public:
    static constexpr std::size_t Kept = 256;

    void Append(std::string_view piece);
    bool Full() const { return size_ == Kept; }
    // The field in quotes, as messages show it.
    std::string Quoted() const;

private:
    std::array<char, Kept> text_; // only the first size_ are set
    std::size_t size_ = 0;
};

// A real-number field of a ".nck" file, fed in pieces as it is read, so that a
// field of any length is read in bounded memory. The syntax: optional spaces,
// an optional "+" or "-", digits holding at most one "." (".5" and "5." are
// numbers), then optionally "E" or "e", an optional sign and at least one
// digit; nothing after. The point is always "." whatever the locale. An empty
// field is 0.
//
// The value is the double nearest to the exact decimal value, however many
// digits and however long an exponent; a value too small for a double becomes
// 0 or a denormal.
class RealField {
public:
    void Append(std::string_view piece);
    // The field is malformed and enough of it is kept to say so: the rest need
    // not be read.
    bool Refused() const { return malformed_ && start_.Full(); }
    // Throws DataFileError: "'<field>' is not a valid floating point value",
    // or "Floating point overflow" for a value too large for a double.
    double Value() const;

private:
    // Enough significant digits to round correctly: beyond these, only
    // whether any further digit is non-zero can matter.
    static constexpr std::size_t KeptDigits = 800;
    // The first digits are kept as an integer, exact up to this many.
    static constexpr std::size_t ExactDigits = 15;

    enum class Part : uint8_t { Spaces, Mantissa, ExponentMark, ExponentSign, ExponentDigits };

    // Each takes what it can of [at, end) and returns where it stopped.
    const char* TakeSpacesAndSign(const char* at, const char* end);
    const char* TakeMantissa(const char* at, const char* end);
    const char* TakeExponent(const char* at, const char* end);

    FieldStart start_;
    Part part_ = Part::Spaces;
    bool empty_ = true;
    bool malformed_ = false;
    bool negative_ = false;
    bool seenPoint_ = false;
    bool seenDigit_ = false;
    bool negativeExponent_ = false;
    // The significant digits d1 d2 ... (leading zeros dropped) read as
    // 0.d1d2... × 10^(scale_ + exponent_): the first ExactDigits of them as an
    // integer, the rest as text.
    std::size_t digitCount_ = 0;
    uint64_t leadingDigits_ = 0;
    std::array<char, KeptDigits - ExactDigits> moreDigits_; // only those beyond ExactDigits are set
    bool droppedNonZero_ = false;
    int64_t scale_ = 0;
    int64_t exponent_ = 0;
};

// The count field: optional spaces, an optional sign, at least one digit and
// nothing after, within the range of a 32-bit integer. Fed in pieces like
// RealField.
class IntegerField {
public:
    void Append(std::string_view piece);
    bool Refused() const { return malformed_ && start_.Full(); }
    // Throws DataFileError "'<field>' is not a valid integer value".
    int32_t Value() const;

private:
    enum class Part : uint8_t { Spaces, Digits };

    void Take(char c);

    FieldStart start_;
    Part part_ = Part::Spaces;
    bool malformed_ = false;
    bool negative_ = false;
    bool seenDigit_ = false;
    int64_t magnitude_ = 0;
};

// A whole field at once, by the rules above. The forms the writer makes
// ("-1.234") are read straight from the text, without RealField's state.
double ParseReal(std::string_view field);
int32_t ParseInteger(std::string_view field);
