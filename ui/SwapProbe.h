#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

class QScreen;

// Shows a small black window on `screen` and swaps its OpenGL buffer `swaps`
// times with a swap interval of one: the times (CLOCK_MONOTONIC, ns) at which
// each swap returned, the first once the window is on the screen; or why no
// OpenGL window could be shown. Where swaps wait for the refresh they come a
// refresh apart; where they do not, at once.
std::variant<std::vector<int64_t>, QString> ProbeSwaps(QScreen& screen, int swaps);
