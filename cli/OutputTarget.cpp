/*
 * Turns the -o argument into an OutputTarget, names it for messages, and refuses a target that is
 * one of the input files. Parsing rejects only names that cannot be a file. Whether a file exists
 * and may be replaced is left to the writer through MayReplace. InputRefusal therefore checks
 * identity only: for standard output it uses fstat, and for a path it uses stat, comparing device
 * and inode with those gathered in InputFiles.
 */
#include "cli/OutputTarget.h"

#include "cli/UsageError.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool NamesStandardOutput(std::string_view text)
{
    return text == "-" || text == "/dev/stdout" || text == "/dev/fd/1" || text == "/proc/self/fd/1";
}

bool HasNoFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() || name == "." || name == "..";
}

FileIdentity IdentityOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

} // namespace

OutputFile ParseOutputFile(const std::string& text, bool force)
{
    if (text.empty())
        throw UsageError("the output file name is empty");
    // For example, "out/" leaves an empty last name and "a/.." leaves "..", so both are refused,
    // while "out.csv" passes.
    if (HasNoFileName(text))
        throw UsageError("the output " + QuotedForMessage(text) + " names no file, only a folder");
    return OutputFile{text, force};
}

OutputTarget ParseOutputTarget(const std::string& text, bool force)
{
    // Empty text is never taken for standard output. It falls through to ParseOutputFile, which
    // refuses it with its own message.
    if (!text.empty() && NamesStandardOutput(text))
        return StandardOutput{text};
    return ParseOutputFile(text, force);
}

std::string ParseOutputFolder(const std::string& text)
{
    std::string folder = text;
    // Trailing slashes are removed but one character is always kept. So "OUT//" becomes "OUT",
    // while "/" stays "/" and is then refused by HasNoFileName as having an empty name.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || NamesStandardOutput(folder) || HasNoFileName(folder))
        throw UsageError("the output " + QuotedForMessage(text) + " names no folder to make");
    return folder;
}

const std::string& OutputName(const OutputTarget& target)
{
    // Anything that is not a file is standard output, whose Name keeps the text as it was given.
    if (const auto* file = std::get_if<OutputFile>(&target))
        return file->Path;
    return std::get<StandardOutput>(target).Name;
}

void InputFiles::Add(const std::string& path)
{
    struct stat status {};
    // A path that stat cannot reach adds nothing, so a missing sidecar never counts as an input.
    if (stat(path.c_str(), &status) == 0)
        identities_.push_back(IdentityOf(status));
}

void InputFiles::AddRecording(const std::string& path)
{
    Add(path);
    Add(RunSidecarPath(path));
}

bool InputFiles::Contains(const FileIdentity& identity) const
{
    return std::find(identities_.begin(), identities_.end(), identity) != identities_.end();
}

std::optional<std::string> InputRefusal(const OutputTarget& target, const InputFiles& inputs)
{
    struct stat status {};
    if (std::holds_alternative<StandardOutput>(target)) {
        // "necker-data csv p.nck >> p.nck" would write into the recording.
        if (fstat(STDOUT_FILENO, &status) == 0 && inputs.Contains(IdentityOf(status)))
            return "standard output goes to one of the files read; it is never written over";
        return std::nullopt;
    }
    // Existence alone is not refused here. Replacing an existing file is decided later by
    // OutputWriter through MayReplace.
    if (stat(OutputName(target).c_str(), &status) == 0 && inputs.Contains(IdentityOf(status)))
        return "is one of the files read; it is never written over, not even with --force";
    return std::nullopt;
}
