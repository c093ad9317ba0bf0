#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FileSystem;

struct RecoveredRuns {
    std::vector<std::string> FileNames; // the run files made, one per run recovered
    // One message per journal that could not be turned into a run; each such
    // journal stays where it is, for the next start or for a person to look at.
    std::vector<std::string> Problems;
    // One message per run recovered from a damaged journal (samples missing
    // between those kept), naming where its journal is kept.
    std::vector<std::string> Damaged;
};

// "<run's name without .nck>.damaged-journal.nckj": where a damaged journal
// is kept beside the run recovered from it.
std::string DamagedJournalName(std::string_view runStem);

// Makes whole every run a program left behind in `dataFolder`, each exactly
// once, whatever the labels it ran with:
// - a pair a save was putting in place when it ended is put in place (its
//   files wait under pending names), and a sidecar left without its run file
//   and without a pending one is removed (its run's journal, if any, follows);
// - every run journal left by a program that ended before saving its run
//   becomes a run file and sidecar, as the run archive saves them: the next
//   free number for the journal's labels, every intact sample it holds with
//   its frame time, the run's id, and in the sidecar "recovered": true and
//   "stopped_early" unless the run was whole. A damaged journal's gaps are
//   listed in "missing_samples", and the journal is kept beside its run
//   (DamagedJournalName) rather than removed. A journal whose run was
//   published after all (a sidecar of the same run id beside its run file)
//   is only removed, as is one that recorded no sample.
// Journals of runs under way in another program, and the pairs they are
// putting in place, are left alone. Between journals `stopRequested` is asked
// whether to stop (an ending signal came): the rest wait for the next start.
// Nothing is thrown: what fails is in Problems.
RecoveredRuns RecoverRuns(const std::string& dataFolder, FileSystem& fileSystem,
                          const std::function<bool()>& stopRequested = {});

// The line the window shows at start when runs were recovered ("Recovered 2
// runs the program did not get to save: sub-P07_run-03.nck,
// sub-P07_run-04.nck"); empty when none were.
std::string RecoveredRunsLine(const RecoveredRuns& recovered);

// The error box's text for the journals that could not be recovered; empty
// when there were none.
std::string RecoveryProblemsText(const RecoveredRuns& recovered);
