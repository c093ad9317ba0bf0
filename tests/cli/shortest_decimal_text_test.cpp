#include "cli/ShortestDecimal.h"
#include "cli/ShortestDecimalText.h"
#include "data/ParseNumber.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <random>
#include <string>

namespace {

// A table copies a number's text only when writing the number anew would
// give the same bytes; every other text is written anew.
struct TextCase {
    const char* text;
    bool passes;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class ShortestDecimalText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestDecimalText, PassesOnlyWhatTheWriterWouldWrite)
{
    const std::string text = GetParam().text;
    EXPECT_EQ(IsShortestDecimalText(text), GetParam().passes);
    // A text that passes must be exactly what writing its number gives.
    if (GetParam().passes) {
        EXPECT_EQ(ShortestDecimal(ParseReal(text)), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShortestDecimalText,
    ::testing::Values(
        // What the window's files hold, and the table writes alike.
        TextCase{"1.234", true}, TextCase{"-1.234", true}, TextCase{"0.001", true}, TextCase{"-0.001", true},
        TextCase{"0.01", true}, TextCase{"12345678.901", true}, TextCase{"7", true}, TextCase{"300", true},
        TextCase{"0", true}, TextCase{"-0", true}, TextCase{"123456789012345", true},
        TextCase{"0.123456789012345", true}, TextCase{"10000", true}, TextCase{"-0.0012", true},
        // The window's files with a zero last decimal: written shorter.
        TextCase{"1.230", false}, TextCase{"0.000", false}, TextCase{"-0.000", false}, TextCase{"5.000", false},
        TextCase{"2.50", false},
        // Forms the writer never makes.
        TextCase{"+1.5", false}, TextCase{"01.5", false}, TextCase{"-00", false}, TextCase{".5", false},
        TextCase{"5.", false}, TextCase{"1e5", false}, TextCase{"1E-05", false}, TextCase{"1e+21", false},
        TextCase{"1e21", false}, TextCase{"", false}, TextCase{"-", false}, TextCase{" 1.5", false},
        TextCase{"1.5 ", false},
        // Shorter in the exponent notation.
        TextCase{"0.00001", false}, TextCase{"0.0001", false}, TextCase{"1000000", false},
        TextCase{"100000000000000", false}, TextCase{"1000000000000000000000", false}, TextCase{"-0.000012", false},
        // Forms written the same but not copied: the exponent notation, and
        // more digits than tell one double apart (written anew, as before).
        TextCase{"1e-05", false}, TextCase{"1.5e+300", false}, TextCase{"0.30000000000000004", false},
        TextCase{"1.0000000000000001", false}, TextCase{"1234567890123456", false},
        TextCase{"90330550912450200", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return SpelledName(info.param.text); });

// Decimals of every shape, signs, lengths and point positions: one passes
// exactly when writing its number anew gives it back, up to 15 significant
// digits; beyond, it may only pass when it is written back.
TEST(ShortestDecimalTextSweep, PassesExactlyWhenWrittenBack)
{
    std::mt19937 random(20261216);
    const char digits[] = "0123456789";
    std::size_t passed = 0;
    constexpr int Cases = 200'000;
    for (int i = 0; i < Cases; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const std::size_t length = 1 + random() % 18;
        const std::size_t point = random() % (length + 1);
        for (std::size_t d = 0; d < length; ++d) {
            if (d == point && d > 0)
                text += '.';
            // Many zeros, which make leading, trailing and inner zeros.
            text += random() % 3 == 0 ? '0' : digits[random() % 10];
        }
        const bool passes = IsShortestDecimalText(text);
        const bool writtenBack = ShortestDecimal(ParseReal(text)) == text;
        std::size_t significant = 0;
        for (const char c : text)
            significant += c >= '0' && c <= '9';
        if (significant <= 15) {
            ASSERT_EQ(passes, writtenBack) << '"' << text << '"';
        } else if (passes) {
            ASSERT_TRUE(writtenBack) << '"' << text << '"';
        }
        passed += passes;
    }
    // The sweep reaches both answers often.
    EXPECT_GT(passed, Cases / 10);
    EXPECT_LT(passed, Cases * 9 / 10);
}

} // namespace
