#pragma once

class Dialogs;
struct ExperimentState;

// Asks for a ".nck" file and replaces the current data set (Samples, RunLength,
// DataCount) with its contents, all or nothing.
// Returns false when the dialog was cancelled (nothing changed).
// Throws std::runtime_error with the message for the error box when the file
// cannot be read; the data in memory is then exactly as it was.
bool LoadData(ExperimentState& state, Dialogs& dialogs);
