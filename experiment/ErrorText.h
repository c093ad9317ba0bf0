#pragma once

#include <string>

// The text of the program's error box: a full stop is added when the message
// is not empty and its last character's code is above that of ".".
std::string ErrorBoxText(std::string message);
