/*
 * Turns errno values into short messages for the experimenter and builds a save-failure error from
 * a path and a reason, given directly or taken from IoErrorText.
 */
#include "data/DataFileError.h"

#include "data/MessageText.h"

#include <cerrno>

std::string IoErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    // Nothing about the file's permissions would help: the medium refuses.
    case EROFS:
        return "Read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

DataFileError CannotSaveError(const std::string& path, const std::string& reason)
{
    return DataFileError("Cannot save " + QuotedForMessage(path) + ": " + reason);
}

DataFileError CannotSaveError(const std::string& path, int errorNumber)
{
    // ENOSPC, for one, gives "Cannot save ", then the path as QuotedForMessage writes it, then ":
    // Disk full".
    return CannotSaveError(path, IoErrorText(errorNumber));
}
