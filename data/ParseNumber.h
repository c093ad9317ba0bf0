#pragma once

#include <cstdint>
#include <string_view>

// A field of a ".nck" file as a real number: optional spaces, an optional "+"
// or "-", digits holding at most one "." (".5" and "5." are numbers), then
// optionally "E" or "e", an optional sign and at least one digit; nothing
// after. The point is always "." whatever the locale. An empty field is 0.
// A value too small for a double becomes 0 or a denormal.
// Throws DataFileError: "'<field>' is not a valid floating point value", or
// "Floating point overflow" for a value too large for a double.
double ParseReal(std::string_view field);

// The count field: optional spaces, an optional sign, at least one digit and
// nothing after, within the range of a 32-bit integer.
// Throws DataFileError "'<field>' is not a valid integer value" otherwise.
int32_t ParseInteger(std::string_view field);
