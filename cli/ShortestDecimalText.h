#pragma once

#include <string_view>

// Whether `text` is, byte for byte, what AppendShortestDecimal writes for the
// number it reads as, so that a table can copy the text it was read from
// instead of writing the number anew. Only plain decimals ("-12.5", "0.001",
// "300") can be: a sign other than "-", leading zeros, a trailing zero after
// the point, a lone point, an exponent, or a form the exponent notation
// writes shorter are not, and neither is one of more than 15 digits. The
// number is then told apart from every other decimal of as many digits,
// which holds for at most 15 significant digits (DBL_DIG): any shorter text
// reading back to it would be another of them.
bool IsShortestDecimalText(std::string_view text);
