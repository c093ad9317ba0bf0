/*
 * Names and checks the per-input outputs of commands that write into a folder. An output's name is
 * its input's base name with a new extension. Inputs that would share a name are refused before
 * anything is written, and the folder's existence is checked once.
 */
#include "cli/FolderOutput.h"

#include "cli/Messages.h"
#include "cli/UsageError.h"
#include "data/MessageText.h"

#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

std::string OutputFileName(const std::string& file, std::string_view extension)
{
    return std::filesystem::path(file).filename().replace_extension(extension).string();
}

std::string FileInFolder(const std::string& folder, const std::string& file,
                         std::string_view extension)
{
    return (std::filesystem::path(folder) / OutputFileName(file, extension)).string();
}

void RefuseSharedOutputNames(const std::vector<std::string>& files, std::string_view extension)
{
    std::map<std::string, const std::string*, std::less<>> firstByName;
    for (const std::string& file : files) {
        // The map compares exact bytes, so "P01.nck" and "p01.nck" get different names. It keeps a
        // pointer to the first file so the message can name both.
        const auto [first, added] = firstByName.emplace(OutputFileName(file, extension), &file);
        if (!added)
            throw UsageError(QuotedForMessage(*first->second) + " and " + QuotedForMessage(file)
                             + " would both be written as " + QuotedForMessage(first->first));
    }
}

bool IsExistingFolder(const std::string& folder, std::ostream& err)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // The error_code overloads do not throw. When existence cannot be told, the message is "no
    // such folder".
    Complain(err, folder, std::filesystem::exists(folder, error) ? "not a folder" : "no such folder");
    return false;
}
