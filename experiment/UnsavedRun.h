#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"
#include "experiment/ResponseRecorder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Dialogs;
class FileSystem;
class RunJournalWriter;
struct DataSet;

// Keeps a run from being lost until it is saved. From its first frame its
// samples go to a journal in the data folder, which a later start turns back
// into a run should this program end before the run is saved. When the run
// cannot be saved it stays the current data set, its journal with it, and
// nothing may replace it (a new run, a viewed file, the window closing) until
// the user has either saved it or said twice to discard it.
class UnsavedRun {
public:
    // Journals go to `folder` (none when it is empty), named with the run
    // files' `prefix`, through `fileSystem`, which must outlive this.
    UnsavedRun(std::string folder, std::string prefix, FileSystem& fileSystem);
    // A journal still open stays on disk, for recovery.
    ~UnsavedRun();
    UnsavedRun(const UnsavedRun&) = delete;
    UnsavedRun& operator=(const UnsavedRun&) = delete;

    // Before a run's first frame (Start Run, a protocol's start mark): readies
    // the run's journal, so that the first frame only hands it the run's
    // description. A journal that cannot be readied leaves the run to go on
    // without one (JournalProblem says why).
    void Prepare();
    // The run's first frame began at `firstFrame` (in counts of a clock that
    // counts `tickFrequency` a second); `description` is what is known of the
    // run then. The journal's file is made on its own thread; one that cannot
    // be made leaves the run to go on without it (JournalProblem says why).
    // Readies the journal itself when Prepare was not called.
    void Begin(const RunSidecar& description, int64_t firstFrame, int64_t tickFrequency);
    // The frame's part: the sample a frame begun at `frameStart` recorded.
    void Record(const TSample& sample, int64_t frameStart);
    // A key's press or release during the run, on the same clock.
    void RecordEvent(const ResponseEvent& event);
    // The frame's part: sample `index`'s frame was shown at `at`, on the same clock.
    void RecordShown(std::size_t index, int64_t at);
    // The run has been saved: its journal goes.
    void Saved();
    // Saving the run failed with `reason`: it is kept, and its journal on disk.
    void SaveFailed(std::string reason);

    // A run whose save failed, neither saved nor discarded since.
    bool Pending() const { return failure_.has_value(); }
    // Why the run has no journal, or has one that stopped part-way.
    std::optional<std::string> JournalProblem() const;

    struct Settlement {
        // Nothing was pending, or the run was saved or discarded. Not when
        // the user cancelled or saving failed (the error box says why): the
        // run is then still kept.
        bool GoAhead = false;
        std::optional<std::string> SavedAs; // where the user saved the run just now
    };
    // Called before `action` ("start a new run") replaces `data`, the current
    // data set. With a run pending, asks whether to save it (Save Data's
    // dialog), discard it (asked a second time) or cancel.
    Settlement SettleBefore(std::string_view action, const DataSet& data, Dialogs& dialogs);

private:
    void dropJournal();

    std::string folder_;
    std::string prefix_;
    FileSystem& fileSystem_;
    std::unique_ptr<RunJournalWriter> journal_;
    std::optional<std::string> journalProblem_;
    bool prepared_ = false; // journal_ (or journalProblem_) awaits its run's first frame
    int64_t firstFrame_ = 0;
    double tickFrequency_ = 1.0;
    std::optional<std::string> failure_; // why the pending run's save failed
};

// The error box's text after a run's save failed with `reason`: that the run
// is kept and how to save it, and, when `journalProblem` says its journal
// could not be kept, that it is in memory only.
std::string FailedRunSaveText(const std::string& reason, const std::optional<std::string>& journalProblem);
