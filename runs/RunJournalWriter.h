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
#include <sys/types.h>
#include <utility>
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
// the run goes on. The writer is readied before the run (it takes memory for
// the longest run and starts its helper thread); the run's first frame only
// hands it the run's description (Begin), and every frame only copies its
// sample into that memory and publishes it with one atomic store (Append).
// The frame never takes a lock or waits for the disk: the helper thread makes
// the journal's file, then writes what has come in at least every
// AppendEvery; a second thread flushes it to disk at least every FlushEvery
// (or as soon as the last flush ends, on a disk slower than that), so that
// writing never waits for a flush.
// The journal is locked while open, so that recovery at another program's
// start leaves a run under way alone.
//
// A journal that cannot be made or written stops, and says why in Problem();
// the run itself goes on and is saved as usual.
class RunJournalWriter {
public:
    // Readies the journal of a run still to begin, in `folder`, named for the
    // run's labels (`prefix`, as in its file names). No file is made until
    // Begin. `fileSystem` must outlive the writer.
    RunJournalWriter(std::string folder, std::string prefix, FileSystem& fileSystem, RunJournalTiming timing = {});
    // The same, begun at once with `description`.
    RunJournalWriter(std::string folder, std::string prefix, const RunSidecar& description, FileSystem& fileSystem,
                     RunJournalTiming timing = {});
    // Writes and flushes what is left, and leaves the journal for recovery:
    // a run that ends without Discard was not saved.
    ~RunJournalWriter();
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // The frame's part when the run begins, once: what is known of the run
    // then. The helper thread makes the file, locks it and writes the
    // description durably before any sample. Never waits.
    void Begin(const RunSidecar& description);
    // The frame's part: never allocates, locks or waits. One thread only
    // appends. Samples beyond MaxSamples are not kept.
    void Append(const TSample& sample, double frameTimeS);
    // A key's press or release during the run, from the thread that appends
    // samples, on the same terms: events beyond MaxRunJournalEvents, or with
    // a key's name too long to keep without allocating, are not kept.
    void AppendEvent(const RunSidecarEvent& event);
    // When sample `index`'s frame was shown, from the thread that appends
    // samples, after its sample, on the same terms.
    void AppendShown(std::size_t index, double shownS);
    // Makes the journal if begun, and writes and flushes everything appended
    // so far, before returning.
    void Sync();
    // The run is saved: the journal goes.
    void Discard();

    // Where the journal is, once begun: waits until the helper thread has
    // made it. Empty before Begin and when it could not be made.
    std::string Path() const;
    // Why the journal stopped, when it did.
    std::optional<std::string> Problem() const;
    // Whether the journal made is still the file of its name: false when its
    // folder was moved, replaced or removed meanwhile, or it was never made.
    bool StillInPlace() const;

private:
    struct Entry {
        TSample Sample;
        double FrameTimeS = 0.0;
    };

    void Work(std::stop_token stop);
    void Make();
    void WriteOut();
    // Asks the flusher to flush what was written (unless `onlyWhenIdle` and a
    // flush is under way); the ticket WaitForFlush waits for.
    std::uint64_t AskFlush(bool onlyWhenIdle);
    void WaitForFlush(std::uint64_t ticket);
    void FlushWork(std::stop_token stop);
    void Stop();
    void Fail(int error);

    FileSystem& fileSystem_;
    std::string folder_;
    std::string prefix_;
    RunJournalTiming timing_;

    // The frame's to write once, before begun_; the helper thread's to read
    // after.
    RunSidecar description_;
    std::atomic<bool> begun_{false};

    // Entries [0, published_) are the frame's to write once and the helper
    // thread's to read after.
    std::vector<Entry> entries_;
    std::size_t appended_ = 0; // the frame's own count
    std::atomic<std::size_t> published_{0};
    // Likewise for the events.
    std::vector<RunSidecarEvent> events_;
    std::size_t eventsAppended_ = 0;
    std::atomic<std::size_t> eventsPublished_{0};
    std::size_t eventsWritten_ = 0; // the helper thread's own
    // Likewise for the shown times, by their samples' indices.
    std::vector<double> shown_;
    std::size_t shownAppended_ = 0;
    std::atomic<std::size_t> shownPublished_{0};
    std::size_t shownWritten_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable_any wake_;
    mutable std::condition_variable_any synced_;
    bool made_ = false; // the file was made, or could not be: path_ is final
    std::uint64_t syncsAsked_ = 0;
    std::uint64_t syncsDone_ = 0;
    std::optional<std::string> problem_;
    std::optional<std::pair<dev_t, ino_t>> identity_; // of the file made

    // The helper thread's own (path_ for others once made_).
    std::string path_;
    int handle_ = -1;
    std::string bytes_;
    std::size_t written_ = 0;
    bool unflushed_ = false; // under mutex_
    std::uint64_t flushesAsked_ = 0; // under mutex_
    std::uint64_t flushesDone_ = 0; // under mutex_
    int flushHandle_ = -1; // under mutex_: the file, once made
    mutable std::condition_variable_any flushWake_;
    std::atomic<bool> failed_{false}; // a write or flush failed: nothing more is written
    std::chrono::steady_clock::time_point lastFlush_;

    std::jthread flusher_; // flushes to disk, so that the writer never waits on it
    std::jthread worker_; // last: it starts once everything else is ready
};
