#pragma once

class Dialogs;
struct ExperimentState;

// The work of the frame after Save Data (rsSaveRequested): asks for a file name and writes the
// current data set (Samples[0 .. DataCount)) to it. Cancelling writes nothing.
// When DataCount is 0 it says so through dialogs.ShowError, asks nothing and
// returns normally.
// Throws DataFileError (a std::runtime_error) with the message for the error
// box when the save fails; any existing file of that name is then left exactly
// as it was, and no temporary file remains.
void SaveData(ExperimentState& state, Dialogs& dialogs);
