/*
 * Turns FirstSampleAt's index into a SkippedStart, with a message naming the --skip value when no
 * frame timing is known or the skip reaches past the last sample.
 */
#include "cli/SkippedStart.h"

#include "cli/ShortestDecimal.h"

SkippedStart SkipStart(const Recording& recording, std::optional<double> fps, double seconds)
{
    const std::optional<std::size_t> first = FirstSampleAt(recording, fps, seconds);
    const std::string skip = "--skip " + RoundedDecimal(seconds);
    if (!first)
        return {0, "no frame times or frame rate known, so " + skip
                       + " cannot tell which samples to leave out; give the frame rate with --fps F"};
    if (*first == recording.Samples.size())
        return {*first, skip + " leaves no sample: the run is shorter"};
    return {*first, std::nullopt};
}
