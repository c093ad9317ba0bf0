#pragma once

#include <optional>
#include <string>

// The name the experiment knows a key by (see core/ResponseKeys.h) for Qt's
// key code: letters, digits (of the keypad too), the arrows and space.
// Nothing for every other key.
std::optional<std::string> ResponseKeyName(int qtKey);
