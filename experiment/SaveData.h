#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Dialogs;
struct DataSet;
struct DataSetOrigin;

// The save dialog's title, which says what will be saved: "Save Data: run 3
// (829 samples)", "Save Data: viewed file short.nck (50 samples)".
std::string SaveDialogTitle(const DataSetOrigin& origin, int32_t count);

// The work of the frame after Save Data (rsSaveRequested): asks for a file
// name and writes the data set to it, with the description of its origin (a
// run's sidecar) beside it when there is one; the path of the ".nck" file
// once both are written. Cancelling writes nothing. When the data set is
// empty it says so through dialogs.ShowError, asks nothing and returns
// nothing.
// Throws DataFileError (a std::runtime_error) with the message for the error
// box when the save fails; any existing file of that name is then left exactly
// as it was, and no temporary file remains.
std::optional<std::string> SaveData(const DataSet& data, Dialogs& dialogs);
