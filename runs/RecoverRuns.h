#pragma once

#include <string>
#include <vector>

class FileSystem;

struct RecoveredRuns {
    std::vector<std::string> FileNames; // the run files made, one per run recovered
    // One message per journal that could not be turned into a run; each such
    // journal stays where it is, for the next start or for a person to look at.
    std::vector<std::string> Problems;
};

// Turns every run journal left in `dataFolder` by a program that ended before
// saving its run (whatever the labels it ran with) into a run file and
// sidecar, as the run archive saves them: the next free number for the
// journal's labels, every whole sample it holds with its frame time, and in
// the sidecar "recovered": true and "stopped_early" unless the run was
// whole. A recovered journal is removed; one that recorded no sample is
// removed with nothing saved. Journals of runs under way in another program
// are left alone. Nothing is thrown: what fails is in Problems.
RecoveredRuns RecoverRuns(const std::string& dataFolder, FileSystem& fileSystem);

// The line the window shows at start when runs were recovered ("Recovered 2
// runs the program did not get to save: sub-P07_run-03.nck,
// sub-P07_run-04.nck"); empty when none were.
std::string RecoveredRunsLine(const RecoveredRuns& recovered);

// The error box's text for the journals that could not be recovered; empty
// when there were none.
std::string RecoveryProblemsText(const RecoveredRuns& recovered);
