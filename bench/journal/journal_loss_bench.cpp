// What a kill costs a run, and how fast start-up recovers journals.
//
// Loss per kill: a run appends a sample every 1/60 s in real time for a few
// seconds, its journal written by the writer's own threads; at random instants
// the samples on disk are counted against those appended (a kill loses
// exactly what was not yet written). Once on the real disk, once with every
// flush slowed to 1.5 s: the two worst losses and their ratio are printed.
//
// Recovery: 500 journals of 2700 samples left in a folder, turned into runs
// by RecoverRuns; journals a second.
#include "tests/support/RunSidecarExample.h"
#include "data/FileSystem.h"
#include "runs/RecoverRuns.h"
#include "runs/RunJournal.h"
#include "runs/RunJournalWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class SlowFlush : public PosixFileSystem {
public:
    explicit SlowFlush(std::chrono::milliseconds delay) : delay_(delay) {}
    int Flush(int handle) override
    {
        std::this_thread::sleep_for(delay_);
        return PosixFileSystem::Flush(handle);
    }

private:
    std::chrono::milliseconds delay_;
};

std::size_t SamplesOnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return ParseRunJournal(bytes).Samples.size();
    } catch (...) {
        return 0;
    }
}

struct Loss {
    double meanS = 0.0;
    double worstS = 0.0;
};

Loss LossPerKill(FileSystem& fileSystem, const fs::path& folder, std::chrono::seconds length)
{
    constexpr double Period = 1.0 / 60.0;
    RunSidecar description = SparseRunSidecar(0, 60.0);
    RunJournalWriter writer(folder.string(), "", description, fileSystem);
    const std::string path = writer.Path();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 12); // frames between looks
    const Clock::time_point start = Clock::now();
    std::size_t appended = 0;
    int nextLook = pause(random);
    double total = 0.0;
    double worst = 0.0;
    int looks = 0;
    while (Clock::now() - start < length) {
        writer.Append(TSample{}, static_cast<double>(appended) * Period);
        ++appended;
        if (--nextLook <= 0) {
            const double lost = static_cast<double>(appended - SamplesOnDisk(path)) * Period;
            total += lost;
            worst = std::max(worst, lost);
            ++looks;
            nextLook = pause(random);
        }
        std::this_thread::sleep_until(start
                                      + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(static_cast<double>(appended) * Period)));
    }
    writer.Discard();
    return {total / std::max(looks, 1), worst};
}

} // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("necker-journal-loss-" + std::to_string(getpid()));
    fs::create_directories(folder);

    PosixFileSystem normal;
    SlowFlush slow(std::chrono::milliseconds(1500));
    const Loss onDisk = LossPerKill(normal, folder, std::chrono::seconds(6));
    const Loss slowed = LossPerKill(slow, folder, std::chrono::seconds(6));
    std::printf("loss per kill, normal disk:        mean %.3f s, worst %.3f s (%.0f samples at 60 fps)\n", onDisk.meanS,
                onDisk.worstS, onDisk.worstS * 60.0);
    std::printf("loss per kill, 1.5 s flush:        mean %.3f s, worst %.3f s (%.0f samples at 60 fps)\n", slowed.meanS,
                slowed.worstS, slowed.worstS * 60.0);
    std::printf("worst loss, slowed / normal:       %.2f\n", slowed.worstS / std::max(onDisk.worstS, 1e-9));

    constexpr int Journals = 500;
    for (int j = 0; j < Journals; ++j) {
        RunSidecar description = SparseRunSidecar(0, 45.0);
        description.Participant = "P" + std::to_string(j % 50);
        description.RunLength = 2700;
        std::string bytes = RunJournalHeader(description);
        for (uint32_t i = 0; i < 2700; ++i)
            AppendRunJournalRecord(bytes, i, TSample{0.1 * i, 0.2, 0.3, 0.4, 0.5, 0.6}, i / 45.0);
        std::ofstream(
            folder / RunJournalFileName("sub-" + *description.Participant + "_", "j" + std::to_string(1000000 + j)),
            std::ios::binary)
            << bytes;
    }
    const Clock::time_point start = Clock::now();
    const RecoveredRuns recovered = RecoverRuns(folder.string(), normal);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("recovery: %zu of %d journals of 2700 samples in %.2f s: %.0f journals a second (%zu problems)\n",
                recovered.FileNames.size(), Journals, seconds,
                static_cast<double>(recovered.FileNames.size()) / seconds, recovered.Problems.size());
    fs::remove_all(folder);
    return 0;
}
