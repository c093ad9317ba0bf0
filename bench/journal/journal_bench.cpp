// What the run journal costs a run.
//
// Frame work: the frame step of a disturbed, controlled run over a canvas that
// draws nothing, with and without the journal's copy of the sample, run after
// run in turns so that both see the same machine; the ratio is the share the
// journal adds to the frame. The copy alone is timed too, with its slowest
// call, since a frame must never wait on the journal's thread.
//
// First frame: what making the journal costs (its file, the header flushed,
// the folder flushed), which the run's first frame once paid, against what
// that frame pays now: the writer readied at Start Run, the frame hands it
// the run's description and its first sample.
//
// Traffic: a full 3600-sample run at 60 fps with the journal's own pace, its
// writes, flushes and bytes counted through the file system. The run is
// played ten times faster than life, its journal's pace with it, so the
// counts are those of a real run; --real plays it at life speed (60 s).
#include "bench/support/NullCanvas.h"
#include "tests/support/RunSidecarExample.h"
#include "data/FileSystem.h"
#include "runs/RunJournalWriter.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/FrameStep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::duration<double, std::nano>;

constexpr int Rounds = 20;

class CountingFileSystem : public PosixFileSystem {
public:
    std::size_t bytes = 0;
    int writes = 0;
    int flushes = 0;
    int folderFlushes = 0;

    int Write(int handle, std::string_view data, std::size_t& written) override
    {
        ++writes;
        const int error = PosixFileSystem::Write(handle, data, written);
        bytes += written;
        return error;
    }
    int Flush(int handle) override
    {
        ++flushes;
        return PosixFileSystem::Flush(handle);
    }
    int FlushFolder(const std::string& folder) override
    {
        ++folderFlushes;
        return PosixFileSystem::FlushFolder(folder);
    }
};

class ScratchFolder {
public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("necker-journal-bench-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string String() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

RunSidecar Description()
{
    RunSidecar description = SparseRunSidecar(0, 60.0);
    description.Participant = "P07";
    description.RunLength = MaxSamples;
    return description;
}

struct RunFigures {
    double frameNs = 0.0;  // mean frame work
    double appendNs = 0.0; // mean copy into the journal
    double slowestAppendNs = 0.0;
};

// One run of MaxSamples frames; with `journal`, each frame's sample is copied into it.
RunFigures OneRun(RunJournalWriter* journal)
{
    StimulusState stimulus;
    stimulus.CubePath = CubeFigure;
    AxisSettings axes;
    axes.ControlX = axes.ControlY = axes.DisturbX = axes.DisturbY = true;
    NullCanvas canvas;
    RunFigures figures;
    Nanoseconds frames{0};
    Nanoseconds appends{0};
    for (int i = 0; i < MaxSamples; ++i) {
        axes.MouseX = i * 1e-4;
        const auto start = Clock::now();
        const TSample sample = FrameStep(stimulus, axes, true, canvas);
        const auto stepped = Clock::now();
        if (journal)
            journal->Append(sample, i / 60.0);
        const auto end = Clock::now();
        frames += end - start;
        appends += end - stepped;
        figures.slowestAppendNs = std::max(figures.slowestAppendNs, Nanoseconds(end - stepped).count());
    }
    figures.frameNs = frames.count() / MaxSamples;
    figures.appendNs = appends.count() / MaxSamples;
    return figures;
}

void FrameWork(const std::string& folder)
{
    PosixFileSystem fileSystem;
    double off = 0.0;
    double on = 0.0;
    double append = 0.0;
    double slowestAppend = 0.0;
    for (int round = 0; round < Rounds; ++round) {
        off += OneRun(nullptr).frameNs;
        RunJournalWriter journal(folder, "sub-P07_", Description(), fileSystem);
        const RunFigures figures = OneRun(&journal);
        on += figures.frameNs;
        append += figures.appendNs;
        slowestAppend = std::max(slowestAppend, figures.slowestAppendNs);
        journal.Discard();
    }
    off /= Rounds;
    on /= Rounds;
    append /= Rounds;
    std::printf("frame work, %d runs of %d frames each way, in turns\n", Rounds, MaxSamples);
    std::printf("  journal off: %8.0f ns per frame\n", off);
    std::printf("  journal on:  %8.0f ns per frame   ratio on/off %.3f\n", on, on / off);
    std::printf("  the copy alone: %.0f ns per frame on average, %.0f ns at the slowest\n", append, slowestAppend);
}

void FirstFrame(const std::string& folder)
{
    PosixFileSystem fileSystem;
    const RunSidecar description = Description();
    const TSample sample{0.1, -0.1, 0.0, 0.0, 0.2, -0.2};
    double made = 0.0;
    double slowestMade = 0.0;
    double handed = 0.0;
    double slowestHanded = 0.0;
    for (int round = 0; round < Rounds; ++round) {
        // As the first frame once did: the journal made before the frame went on.
        auto start = Clock::now();
        RunJournalWriter before(folder, "sub-P07_", description, fileSystem);
        before.Path(); // waits until the file is made
        const double madeNs = Nanoseconds(Clock::now() - start).count();
        made += madeNs;
        slowestMade = std::max(slowestMade, madeNs);
        before.Discard();

        // As it does now: readied at Start Run, begun by the first frame.
        RunJournalWriter readied(folder, "sub-P07_", fileSystem);
        start = Clock::now();
        readied.Begin(description);
        readied.Append(sample, 0.0);
        const double handedNs = Nanoseconds(Clock::now() - start).count();
        handed += handedNs;
        slowestHanded = std::max(slowestHanded, handedNs);
        readied.Sync();
        readied.Discard();
    }
    made /= Rounds;
    handed /= Rounds;
    std::printf("the run's first frame, %d runs\n", Rounds);
    std::printf("  making the journal (paid by the first frame before): %9.0f ns on average, %9.0f ns at the slowest\n",
                made, slowestMade);
    std::printf("  handing over description and sample (paid now):      %9.0f ns on average, %9.0f ns at the slowest\n",
                handed, slowestHanded);
    std::printf("  ratio before/now %.0f\n", made / handed);
}

void Traffic(const std::string& folder, bool real)
{
    const int speedUp = real ? 1 : 10;
    RunJournalTiming timing;
    timing.AppendEvery /= speedUp;
    timing.FlushEvery /= speedUp;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 60 / speedUp);

    CountingFileSystem fileSystem;
    RunJournalWriter journal(folder, "sub-P07_", Description(), fileSystem, timing);
    journal.Sync(); // the header, made on the writer's thread
    const int headerWrites = fileSystem.writes;
    const std::size_t headerBytes = fileSystem.bytes;
    const int headerFlushes = fileSystem.flushes;
    auto next = Clock::now();
    for (int i = 0; i < MaxSamples; ++i) {
        journal.Append(TSample{i * 1e-3, 0, 0, 0, 0, 0}, i / 60.0);
        next += period;
        std::this_thread::sleep_until(next);
    }
    journal.Sync();
    std::printf("journal traffic of a %d-sample run at 60 fps%s\n", MaxSamples,
                real ? "" : " (played 10 times faster, the journal's pace with it)");
    std::printf("  header: %zu bytes, %d writes, %d flushes, %d folder flushes\n", headerBytes, headerWrites,
                headerFlushes, fileSystem.folderFlushes);
    std::printf("  samples: %zu bytes in %d writes (%.1f per second of run), %d flushes (%.1f per second)\n",
                fileSystem.bytes - headerBytes, fileSystem.writes - headerWrites,
                (fileSystem.writes - headerWrites) / 60.0, fileSystem.flushes - headerFlushes,
                (fileSystem.flushes - headerFlushes) / 60.0);
    journal.Discard();
}

} // namespace

int main(int argc, char** argv)
{
    const bool real = argc > 1 && std::strcmp(argv[1], "--real") == 0;
    const ScratchFolder folder;
    FrameWork(folder.String());
    FirstFrame(folder.String());
    Traffic(folder.String(), real);
    return 0;
}
