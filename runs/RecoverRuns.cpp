#include "runs/RecoverRuns.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "runs/LeftRunJournal.h"
#include "data/MessageText.h"
#include "runs/RunJournal.h"
#include "runs/RunArchive.h"
#include "runs/RunFileNames.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

bool ValidLabel(const std::optional<std::string>& label)
{
    return !label || IsValidSessionLabel(*label);
}

void RemoveJournal(const std::string& folder, const std::string& path, FileSystem& fileSystem)
{
    fileSystem.Remove(path);
    fileSystem.FlushFolder(folder);
}

// The run file made from the journal at `path`; nothing when there was no run
// to make or another program's run is under way. Throws DataFileError.
std::optional<std::string> Recover(const std::string& folder, const std::string& path, FileSystem& fileSystem)
{
    const std::optional<LeftRunJournal> journal = LeftRunJournal::Open(path);
    if (!journal)
        return std::nullopt;
    // Samples follow only a header already on disk: a header cut short means
    // the run recorded nothing.
    if (RunJournalHeaderIsIncomplete(journal->Bytes())) {
        RemoveJournal(folder, path, fileSystem);
        return std::nullopt;
    }
    RunJournalContents contents = ParseRunJournal(journal->Bytes());
    if (contents.Samples.empty()) {
        RemoveJournal(folder, path, fileSystem);
        return std::nullopt;
    }
    RunSidecar sidecar = std::move(contents.Description);
    // The labels name the files: only what the program itself accepts.
    if (!ValidLabel(sidecar.Participant) || !ValidLabel(sidecar.Session))
        throw DataFileError("its participant or session is not letters and digits");
    const auto recorded = static_cast<int32_t>(contents.Samples.size());
    sidecar.Samples = recorded;
    sidecar.Recovered = true;
    sidecar.StoppedEarly = !sidecar.RunLength || recorded < *sidecar.RunLength;
    sidecar.FrameTimesS = std::move(contents.FrameTimesS);
    sidecar.Timing.reset(); // only the frames that were kept are known
    RunArchive archive(folder, sidecar.Participant, sidecar.Session, fileSystem);
    const ArchivedRun archived = archive.Save(contents.Samples, std::move(sidecar));
    if (archived.Error)
        throw DataFileError(*archived.Error);
    RemoveJournal(folder, path, fileSystem);
    return archived.FileName;
}

} // namespace

RecoveredRuns RecoverRuns(const std::string& dataFolder, FileSystem& fileSystem)
{
    RecoveredRuns recovered;
    std::vector<std::string> names;
    if (const int error = fileSystem.ListFolder(dataFolder, names); error != 0) {
        // A folder not made yet holds no journal.
        if (error != ENOENT) {
            recovered.Problems.push_back("Cannot look for unsaved runs in " + QuotedForMessage(dataFolder) + ": "
                                         + std::generic_category().message(error));
        }
        return recovered;
    }
    // In a fixed order, so that runs recovered together are numbered alike
    // on every machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsRunJournalFileName(name))
            continue;
        const std::string path = (std::filesystem::path(dataFolder) / name).string();
        try {
            if (const std::optional<std::string> fileName = Recover(dataFolder, path, fileSystem))
                recovered.FileNames.push_back(*fileName);
        } catch (const DataFileError& error) {
            recovered.Problems.push_back("The unsaved run in " + QuotedForMessage(path)
                                         + " cannot be recovered: " + error.Message());
        } catch (const std::exception& error) {
            recovered.Problems.push_back("The unsaved run in " + QuotedForMessage(path)
                                         + " cannot be recovered: " + error.what());
        }
    }
    return recovered;
}

std::string RecoveredRunsLine(const RecoveredRuns& recovered)
{
    const std::size_t count = recovered.FileNames.size();
    if (count == 0)
        return {};
    std::string line = "Recovered " + std::to_string(count) + (count == 1 ? " run" : " runs")
                       + " the program did not get to save: ";
    for (std::size_t i = 0; i < count; ++i)
        line += (i == 0 ? "" : ", ") + recovered.FileNames[i];
    return line;
}

std::string RecoveryProblemsText(const RecoveredRuns& recovered)
{
    std::string text;
    for (const std::string& problem : recovered.Problems)
        text += (text.empty() ? "" : "\n") + problem;
    if (!text.empty())
        text += "\n\nEach such journal stays in the data folder; the next start tries again.";
    return text;
}
