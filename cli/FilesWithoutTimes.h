#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The files of one run of a command that had no time axis: neither frame
// times nor a frame rate. Said once at the end rather than once per file.
class FilesWithoutTimes {
public:
    // Notes a file found without them (see SampleTimes).
    void Add(const std::string& file);

    // "no frame times or frame rate known, so CONSEQUENCE; give the frame
    // rate with --fps F", for the one file or for how many there were.
    void Report(std::ostream& err, std::string_view consequence) const;

private:
    std::vector<std::string> files_;
};
