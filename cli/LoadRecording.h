#pragma once

#include "data/Recording.h"

#include <iosfwd>
#include <optional>
#include <string>

// Reads a recording for a command. A bad data file is reported on `err` as
// "necker-data: FILE: MESSAGE" and gives nothing. A sidecar that cannot be
// used is reported the same way and left out: the samples still serve.
std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err);
