#pragma once

#include "core/RunLength.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One row of a protocol file: the settings of one run.
struct ProtocolRow {
    int32_t Row = 0;       // its place among the file's rows, from 1
    std::size_t Line = 0;  // the line of the file it starts on
    std::string Condition; // 1 to 32 ASCII letters, digits, '-' or '_'
    bool ControlX = false;
    bool ControlY = false;
    bool DisturbX = false;
    bool DisturbY = false;
    double SetX = 0.0; // radians, within the Set sliders' range
    double SetY = 0.0;
    int32_t FrameRate = 450; // tenths of frames per second, 150..600
    double DurationS = 60.0;
    int32_t RunLength = RunLengthFor(FrameRate); // round(frame rate × duration)
    bool Practice = false;
    // The generator's word before the run's first frame, its stages at 0;
    // nothing: the generator runs on.
    std::optional<uint32_t> Seed;
    std::string Instructions; // empty: a short default text is shown

    friend bool operator==(const ProtocolRow&, const ProtocolRow&) = default;
};

// A protocol file as it was read.
struct Protocol {
    std::string FileName; // its base name
    std::string Sha256;   // of its bytes, lowercase hexadecimal
    std::vector<ProtocolRow> Rows;
};
