#pragma once

#include <string>
#include <string_view>

// A run's id: 16 lowercase letters and digits (about 82 bits), drawn when its
// first frame begins. Its journal and its sidecar carry it, and the journal is
// named by it, so that a run is recognised wherever a crash left it.
std::string NewRunId();

// Only ids of this shape (1 to 64 lowercase letters and digits) name files:
// anything else read back is not ours.
bool IsRunId(std::string_view text);
