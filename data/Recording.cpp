/*
 * Reads a data file and its run sidecar into one Recording, then derives time values from it.
 * ReadRecording reads the samples first, and their errors propagate. After that, a sidecar that
 * cannot be read, or that counts other samples, is dropped, and its message goes into
 * SidecarProblem. The query functions choose their source by priority: measured frame times first,
 * then the user's fps, then the sidecar's rate.
 */
#include "data/Recording.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"

#include <algorithm>

namespace {

// Why the sidecar beside `file` does not describe its `samples` samples, or
// nothing when it does or there is none.
std::optional<std::string> SidecarMismatch(const std::string& file, const RunSidecar& sidecar,
                                           std::size_t samples)
{
    // Matches only when the sidecar counts exactly as many samples as were read.
    if (static_cast<std::size_t>(sidecar.Samples) == samples)
        return std::nullopt;
    return "The run sidecar " + QuotedForMessage(RunSidecarPath(file)) + " cannot be used: it counts "
           + std::to_string(sidecar.Samples) + " samples, the file holds " + std::to_string(samples);
}

} // namespace

Recording ReadRecording(const std::string& file)
{
    PosixFileSystem fileSystem;
    return ReadRecording(file, fileSystem);
}

Recording ReadRecording(const std::string& file, FileSystem& fileSystem, SampleLines* lines)
{
    Recording recording;
    recording.File = file;
    // The samples come first: a bad data file throws out of here before the sidecar is looked at.
    recording.Samples = ReadDataFile(file, fileSystem, lines);
    try {
        recording.Sidecar = ReadRunSidecar(file, fileSystem);
    } catch (const DataFileError& error) {
        // Returning here leaves Sidecar empty, so a sidecar that could not be read is never kept.
        recording.SidecarProblem = error.Message();
        return recording;
    }
    if (recording.Sidecar) {
        recording.SidecarProblem =
            SidecarMismatch(file, *recording.Sidecar, recording.Samples.size());
        if (recording.SidecarProblem)
            recording.Sidecar.reset();
    }
    return recording;
}

std::optional<double> FrameRate(const Recording& recording, std::optional<double> fps)
{
    if (fps)
        return fps;
    if (recording.Sidecar)
        return recording.Sidecar->FrameRate;
    return std::nullopt;
}

std::optional<std::vector<double>> SampleTimes(const Recording& recording,
                                               std::optional<double> fps)
{
    // Measured frame times win even over an `fps` the caller gives.
    if (recording.Sidecar && recording.Sidecar->FrameTimesS)
        return recording.Sidecar->FrameTimesS;
    const std::optional<double> rate = FrameRate(recording, fps);
    if (!rate)
        return std::nullopt;
    // For example, 3 samples at 50 fps give 0, 0.02 and 0.04 s.
    std::vector<double> times(recording.Samples.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<double>(i) / *rate;
    return times;
}

std::optional<std::size_t> FirstSampleAt(const Recording& recording, std::optional<double> fps,
                                         double seconds)
{
    // Negative times also give the first sample, without needing any time axis.
    if (seconds <= 0.0)
        return 0;
    const std::optional<std::vector<double>> times = SampleTimes(recording, fps);
    if (!times)
        return std::nullopt;
    // With no time late enough, find_if gives end and the result is the sample count. Times 0,
    // 0.02, 0.04 with 0.03 s give 2.
    const auto first =
        std::find_if(times->begin(), times->end(), [&](double time) { return time >= seconds; });
    return static_cast<std::size_t>(first - times->begin());
}

std::optional<double> RunDuration(const Recording& recording)
{
    if (!recording.Sidecar)
        return std::nullopt;
    const RunSidecar& sidecar = *recording.Sidecar;
    if (sidecar.Timing)
        return sidecar.Timing->DurationS;
    // For example, 500 samples at 50 fps give 10 s.
    if (sidecar.FrameRate)
        return sidecar.Samples / *sidecar.FrameRate;
    return std::nullopt;
}

std::optional<bool> RunComplete(const Recording& recording)
{
    if (!recording.Sidecar)
        return std::nullopt;
    const RunSidecar& sidecar = *recording.Sidecar;
    // stopped_early, when present, is preferred over comparing with run_length.
    if (sidecar.StoppedEarly)
        return !*sidecar.StoppedEarly;
    if (sidecar.RunLength)
        return sidecar.Samples >= *sidecar.RunLength;
    return std::nullopt;
}
