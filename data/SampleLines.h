#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text each sample of a ".nck" file was read from, kept for a table that
// copies numbers on as the file has them rather than writing them anew. Only
// lines in the window's own form are kept (see TakeWriterLine), without the
// blanks before them and the carriage return after; a sample read any other
// way has no line. A file holds at most MaxSamples samples, so this holds at
// most that many short lines.
class SampleLines {
public:
    // Room for the lines of `samples` samples in the window's form, so
    // that keeping them does not copy what was kept.
    void Reserve(std::size_t samples);

    // Sample `sample`'s line; samples are given in order, each at most once.
    void Keep(std::size_t sample, std::string_view line);

    // Sample `sample`'s six fields as the file wrote them, separated by ",",
    // or empty when it has no line.
    std::string_view Line(std::size_t sample) const;

private:
    std::string text_;
    // Where each sample's line ends in text_ (and the next one starts).
    std::vector<uint32_t> ends_;
};
