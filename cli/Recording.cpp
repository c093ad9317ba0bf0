/*
 * Loads a data file with its run sidecar and derives the run's timing from them. LoadRecording
 * reads the samples and fails on a bad file. It keeps the sidecar only when the sidecar reads
 * without error and counts the same number of samples; otherwise the sidecar is reported and
 * dropped. FrameRate, SampleTimes, RunDuration and RunComplete each prefer the most direct source
 * present and give nothing when there is none.
 */
#include "cli/Recording.h"

#include "cli/Messages.h"
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"

#include <ostream>

namespace {

// Ends every sidecar complaint, to say that the samples are still used.
constexpr std::string_view WithoutIt = "; the file is read without it";

// The sidecar if it describes `samples` samples; said on `err` why not otherwise.
std::optional<RunSidecar> MatchingSidecar(const std::string& file, std::size_t samples,
                                          std::ostream& err)
{
    std::optional<RunSidecar> sidecar;
    try {
        // When ReadRunSidecar returns nothing, no message is given; only its errors are reported.
        sidecar = ReadRunSidecar(file);
    } catch (const DataFileError& error) {
        Complain(err, file, error.Message() + std::string(WithoutIt));
        return std::nullopt;
    }
    // A sidecar that counts 3600 samples against a file of 3590 is reported and dropped.
    if (sidecar && static_cast<std::size_t>(sidecar->Samples) != samples) {
        Complain(err, file, "The run sidecar " + QuotedForMessage(RunSidecarPath(file)) + " cannot be used: it counts "
                                + std::to_string(sidecar->Samples) + " samples, the file holds "
                                + std::to_string(samples) + std::string(WithoutIt));
        return std::nullopt;
    }
    return sidecar;
}

} // namespace

std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err)
{
    Recording recording;
    recording.File = file;
    try {
        recording.Samples = ReadDataFile(file);
    } catch (const DataFileError& error) {
        Complain(err, file, error.Message());
        return std::nullopt;
    }
    // Sidecar problems never make the load fail.
    recording.Sidecar = MatchingSidecar(file, recording.Samples.size(), err);
    return recording;
}

std::optional<double> FrameRate(const Recording& recording, std::optional<double> fps)
{
    // --fps overrides the sidecar, and the sidecar's own rate may itself be unset.
    if (fps)
        return fps;
    if (recording.Sidecar)
        return recording.Sidecar->FrameRate;
    return std::nullopt;
}

std::optional<std::vector<double>> SampleTimes(const Recording& recording,
                                               std::optional<double> fps)
{
    // Measured frame times win even over --fps. Otherwise sample i falls at i / rate, so at 60 fps
    // sample 3 is at 0.05 s.
    if (recording.Sidecar && recording.Sidecar->FrameTimesS)
        return recording.Sidecar->FrameTimesS;
    const std::optional<double> rate = FrameRate(recording, fps);
    if (!rate)
        return std::nullopt;
    std::vector<double> times(recording.Samples.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<double>(i) / *rate;
    return times;
}

std::optional<double> RunDuration(const Recording& recording)
{
    if (!recording.Sidecar)
        return std::nullopt;
    const RunSidecar& sidecar = *recording.Sidecar;
    // The measured duration comes first. Otherwise the duration is samples over frame rate, so
    // 3600 samples at 60 fps give 60 s.
    if (sidecar.Timing)
        return sidecar.Timing->DurationS;
    if (sidecar.FrameRate)
        return sidecar.Samples / *sidecar.FrameRate;
    return std::nullopt;
}

std::optional<bool> RunComplete(const Recording& recording)
{
    if (!recording.Sidecar)
        return std::nullopt;
    const RunSidecar& sidecar = *recording.Sidecar;
    // stopped_early decides when it is present. Otherwise the run is complete once it holds at
    // least run_length samples.
    if (sidecar.StoppedEarly)
        return !*sidecar.StoppedEarly;
    if (sidecar.RunLength)
        return sidecar.Samples >= *sidecar.RunLength;
    return std::nullopt;
}
