#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FileSystem;

// How often the journal goes to disk. A kill loses at most what was not yet
// written (AppendEvery); a power cut at most what was not yet flushed
// (FlushEvery).
struct RunJournalTiming {
    std::chrono::milliseconds AppendEvery{250};
    std::chrono::milliseconds FlushEvery{1000};
};

// Keeps the journal of one run (see RunJournal.h) in the data folder while
// the run goes on. The frame only copies its sample into memory reserved up
// front for the longest run and publishes it with one atomic store (Append):
// it never takes a lock, so it never waits for the helper thread, which
// writes what has come in at least every AppendEvery and flushes it to disk
// at least every FlushEvery.
// The journal is locked while open, so that recovery at another program's
// start leaves a run under way alone.
//
// A journal that cannot be written stops, and says why in Problem(); the run
// itself goes on and is saved as usual.
class RunJournalWriter {
public:
    // Creates the journal in `folder`, named for the run's labels (`prefix`,
    // as in its file names), and writes the description durably before the
    // first sample. `fileSystem` must outlive the writer.
    // Throws DataFileError when the journal cannot be made.
    RunJournalWriter(const std::string& folder, std::string_view prefix, const RunSidecar& description,
                     FileSystem& fileSystem, RunJournalTiming timing = {});
    // Writes and flushes what is left, and leaves the journal for recovery:
    // a run that ends without Discard was not saved.
    ~RunJournalWriter();
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // The frame's part: never allocates, locks or waits. One thread only
    // appends. Samples beyond MaxSamples are not kept.
    void Append(const TSample& sample, double frameTimeS);
    // Writes and flushes everything appended so far before returning.
    void Sync();
    // The run is saved: the journal goes.
    void Discard();

    const std::string& Path() const { return path_; }
    // Why the journal stopped, when it did.
    std::optional<std::string> Problem() const;

private:
    struct Entry {
        TSample Sample;
        double FrameTimeS = 0.0;
    };

    void Work(std::stop_token stop);
    void WriteOut();
    void FlushOut();
    void Stop();
    void Fail(int error);

    FileSystem& fileSystem_;
    std::string folder_;
    std::string path_;
    int handle_ = -1;
    RunJournalTiming timing_;

    // Entries [0, published_) are the frame's to write once and the helper
    // thread's to read after.
    std::vector<Entry> entries_;
    std::size_t appended_ = 0; // the frame's own count
    std::atomic<std::size_t> published_{0};

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any synced_;
    std::uint64_t syncsAsked_ = 0;
    std::uint64_t syncsDone_ = 0;
    std::optional<std::string> problem_;

    // The helper thread's own.
    std::string bytes_;
    std::size_t written_ = 0;
    bool unflushed_ = false;
    std::chrono::steady_clock::time_point lastFlush_;

    std::jthread worker_; // last: it starts once everything else is ready
};
