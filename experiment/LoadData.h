#pragma once

class Dialogs;
class FileSystem;
struct DataSet;

// Asks for a ".nck" file and replaces the data set with its contents, all or
// nothing. The data set's origin becomes the file, with the sidecar beside it
// when that one fits it.
// Returns false when the dialog was cancelled (nothing changed).
// Throws DataFileError (a std::runtime_error) with the message for the error
// box when the file cannot be opened or is not a complete, valid data file;
// the data in memory is then exactly as it was. The file is opened read-only.
bool LoadData(DataSet& data, Dialogs& dialogs);
// The same, the file opened through `fileSystem`.
bool LoadData(DataSet& data, Dialogs& dialogs, FileSystem& fileSystem);
