#pragma once

#include <optional>
#include <string>
#include <string_view>

// A folder of many files that appears whole or not at all: it is built under
// a hidden name beside its final place and renamed into place in one step,
// once every file is written and on disk.

// Why a new folder cannot be put at `path`: something is there other than
// an empty folder (an empty folder is replaced). Nothing when it may.
std::optional<std::string> FolderOutputRefusal(const std::string& path);

class DatasetFolder {
public:
    // Makes the hidden folder beside `path` (".<name>.partial-<random>"), with
    // the mode a new folder gets under the umask.
    // Throws DataFileError when it cannot be made.
    explicit DatasetFolder(const std::string& path);
    // Removes the hidden folder and all in it, unless it was put in place.
    ~DatasetFolder();
    DatasetFolder(const DatasetFolder&) = delete;
    DatasetFolder& operator=(const DatasetFolder&) = delete;

    // Writes the new file `relativePath` (folders separated by "/", made as
    // needed) inside the folder. Throws DataFileError naming the file's
    // final path and the failure.
    void Write(const std::string& relativePath, std::string_view contents);

    // Flushes everything to disk and renames the folder to its final path:
    // where nothing is, or over an empty folder (whose permissions it takes).
    // Throws DataFileError when the rename fails, as it does when something
    // else has appeared there meanwhile; the hidden folder is then removed.
    void Commit();

    const std::string& StagingPath() const { return staging_; }

private:
    std::string path_;
    std::string staging_;
    bool committed_ = false;
};
