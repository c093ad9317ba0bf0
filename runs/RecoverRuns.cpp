#include "runs/RecoverRuns.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"
#include "data/ReadWholeFile.h"
#include "data/SaveFileSafely.h"
#include "runs/LeftRunJournal.h"
#include "runs/RunArchive.h"
#include "runs/RunFileNames.h"
#include "runs/RunId.h"
#include "runs/RunJournal.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view SidecarEnd = ".json";
constexpr std::string_view RunFileEnd = ".nck";

bool ValidLabel(const std::optional<std::string>& label)
{
    return !label || IsValidSessionLabel(*label);
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return (fs::path(folder) / name).string();
}

void RemoveAndFlush(const std::string& folder, const std::string& path, FileSystem& fileSystem)
{
    fileSystem.Remove(path);
    fileSystem.FlushFolder(folder);
}

// "sub-P07_run-03" of a run's file names: its labels' prefix, "run-", digits.
bool IsRunStem(std::string_view stem)
{
    const std::size_t run = stem.rfind("run-");
    if (run == std::string_view::npos || run + 4 == stem.size())
        return false;
    const std::string_view digits = stem.substr(run + 4);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PrefixOfStem(std::string_view stem)
{
    return std::string(stem.substr(0, stem.rfind("run-")));
}

// The run id a sidecar text names; empty when it names none or is no sidecar.
std::string RunIdIn(const std::string& path)
{
    try {
        const RunSidecar sidecar = ParseRunSidecar(ReadWholeFile(path, MaxRunSidecarBytes));
        return sidecar.RunId && IsRunId(*sidecar.RunId) ? *sidecar.RunId : std::string();
    } catch (const DataFileError&) {
        return {};
    }
}

// What one start found of the data folder, kept up to date as it changes.
class Folder {
public:
    Folder(std::string path, FileSystem& fileSystem) : path_(std::move(path)), fileSystem_(fileSystem) {}

    int List()
    {
        std::vector<std::string> names;
        if (const int error = fileSystem_.ListFolder(path_, names); error != 0)
            return error;
        // In a fixed order, so that runs recovered together are numbered
        // alike on every machine.
        std::sort(names.begin(), names.end());
        names_ = std::set<std::string>(names.begin(), names.end());
        return 0;
    }

    const std::set<std::string>& Names() const { return names_; }
    bool Has(const std::string& name) const { return names_.contains(name); }
    std::string PathOf(const std::string& name) const { return PathIn(path_, name); }
    const std::string& Path() const { return path_; }

    void Forget(const std::string& name) { names_.erase(name); }
    void Note(const std::string& name) { names_.insert(name); }

    // Whether a run file and its sidecar of run `id` are both in place, among
    // the runs named with `prefix`. Each prefix's sidecars are read once.
    bool Published(const std::string& prefix, const std::string& id)
    {
        auto found = published_.find(prefix);
        if (found == published_.end()) {
            std::set<std::string> ids;
            for (const std::string& name : names_) {
                if (!name.starts_with(prefix) || !name.ends_with(SidecarEnd))
                    continue;
                const std::string stem = name.substr(0, name.size() - SidecarEnd.size());
                if (IsRunStem(stem) && Has(stem + std::string(RunFileEnd))) {
                    if (std::string runId = RunIdIn(PathOf(name)); !runId.empty())
                        ids.insert(std::move(runId));
                }
            }
            found = published_.emplace(prefix, std::move(ids)).first;
        }
        return found->second.contains(id);
    }

    void NotePublished(const std::string& prefix, const std::string& id)
    {
        if (const auto found = published_.find(prefix); found != published_.end())
            found->second.insert(id);
    }

private:
    std::string path_;
    FileSystem& fileSystem_;
    std::set<std::string> names_;
    std::map<std::string, std::set<std::string>> published_;
};

// Puts in place the pair of `stem` that a save left waiting under pending
// names, or removes what cannot become a whole pair. Its run's journal, when
// there, is held locked meanwhile: a save under way in another program keeps
// its journal locked, and is left alone. The run file's name when a pair was
// put in place.
std::optional<std::string> FinishPair(Folder& folder, const std::string& stem, FileSystem& fileSystem)
{
    const std::string sidecar = stem + std::string(SidecarEnd);
    const std::string runFile = stem + std::string(RunFileEnd);
    const std::string pendingSidecar = PendingPairPath(sidecar);
    const std::string pendingRunFile = PendingPairPath(runFile);
    const bool hasSidecar = folder.Has(sidecar);
    const bool hasPendingSidecar = folder.Has(pendingSidecar);
    const bool hasPendingRunFile = folder.Has(pendingRunFile);
    if (folder.Has(runFile) || (!hasSidecar && !hasPendingSidecar))
        return std::nullopt; // not a pair of ours to finish

    const std::string id = RunIdIn(folder.PathOf(hasSidecar ? sidecar : pendingSidecar));
    std::optional<LeftRunJournal> journal;
    if (!id.empty()) {
        const std::string journalName = RunJournalFileName(PrefixOfStem(stem), id);
        if (folder.Has(journalName)) {
            journal = LeftRunJournal::Open(folder.PathOf(journalName));
            if (!journal)
                return std::nullopt; // its program is still at it
        }
    }

    const auto removeJournal = [&] {
        if (!journal)
            return;
        const std::string journalName = RunJournalFileName(PrefixOfStem(stem), id);
        RemoveAndFlush(folder.Path(), folder.PathOf(journalName), fileSystem);
        folder.Forget(journalName);
    };
    const auto put = [&](const std::string& from, const std::string& to) {
        if (const int error = fileSystem.RenameNoReplace(folder.PathOf(from), folder.PathOf(to)); error != 0)
            throw CannotSaveError(folder.PathOf(to), error);
        if (const int error = fileSystem.FlushFolder(folder.Path()); error != 0)
            throw CannotSaveError(folder.PathOf(to), error);
        folder.Forget(from);
        folder.Note(to);
    };

    if (!hasPendingRunFile) {
        // A sidecar without a run id is not one this program left half
        // published: someone else's, it stays.
        if (id.empty() && hasSidecar)
            return std::nullopt;
        // The run file never got as far as its pending name: there is nothing
        // to pair the sidecar with. The run's journal, if any, still holds it.
        RemoveAndFlush(folder.Path(), folder.PathOf(hasSidecar ? sidecar : pendingSidecar), fileSystem);
        folder.Forget(hasSidecar ? sidecar : pendingSidecar);
        return std::nullopt;
    }
    if (!hasSidecar)
        put(pendingSidecar, sidecar);
    put(pendingRunFile, runFile);
    if (!id.empty())
        folder.NotePublished(PrefixOfStem(stem), id);
    removeJournal();
    return runFile;
}

// The run's events with their samples counted among the samples kept: the
// recovered file holds no gap where a sample was lost, so each index moves
// down by the lost ones before it.
std::vector<RunSidecarEvent> EventsOnKeptSamples(std::vector<RunSidecarEvent> events,
                                                 const std::vector<int32_t>& missing, int32_t recorded)
{
    for (RunSidecarEvent& event : events) {
        const auto lostBefore = std::lower_bound(missing.begin(), missing.end(), event.Sample) - missing.begin();
        event.Sample = std::clamp(event.Sample - static_cast<int32_t>(lostBefore), 0, recorded - 1);
    }
    return events;
}

// The run file made from the journal `name`; nothing when there was no run
// to make, its run was published already, or another program's run is under
// way. Throws DataFileError.
std::optional<std::string> Recover(Folder& folder, const std::string& name, FileSystem& fileSystem,
                                   std::vector<std::string>& damaged)
{
    const std::string path = folder.PathOf(name);
    const std::optional<LeftRunJournal> journal = LeftRunJournal::Open(path);
    if (!journal)
        return std::nullopt;
    const auto removeJournal = [&] {
        RemoveAndFlush(folder.Path(), path, fileSystem);
        folder.Forget(name);
    };
    // Samples follow only a header already on disk: a header cut short means
    // the run recorded nothing.
    if (RunJournalHeaderIsIncomplete(journal->Bytes())) {
        removeJournal();
        return std::nullopt;
    }
    RunJournalContents contents = ParseRunJournal(journal->Bytes());
    RunSidecar sidecar = std::move(contents.Description);
    // The labels name the files: only what the program itself accepts.
    if (!ValidLabel(sidecar.Participant) || !ValidLabel(sidecar.Session))
        throw DataFileError("its participant or session is not letters and digits");
    // A journal from before runs had ids is known by its name's random part.
    if (!sidecar.RunId || !IsRunId(*sidecar.RunId))
        sidecar.RunId = RunJournalRandomPart(name);
    const std::string prefix = RunFilePrefix(sidecar.Participant, sidecar.Session);
    if (contents.Samples.empty() || folder.Published(prefix, *sidecar.RunId)) {
        removeJournal();
        return std::nullopt;
    }
    const auto recorded = static_cast<int32_t>(contents.Samples.size());
    const std::string id = *sidecar.RunId;
    sidecar.Samples = recorded;
    sidecar.Recovered = true;
    sidecar.StoppedEarly = !sidecar.RunLength || recorded < *sidecar.RunLength || contents.Damaged;
    if (!contents.Missing.empty())
        sidecar.MissingSamples = contents.Missing;
    sidecar.FrameTimesS = std::move(contents.FrameTimesS);
    if (!contents.ShownS.empty())
        sidecar.ShownS = std::move(contents.ShownS);
    if (sidecar.Responses)
        sidecar.Events = EventsOnKeptSamples(std::move(contents.Events), contents.Missing, recorded);
    sidecar.Timing.reset(); // only the frames that were kept are known
    RunArchive archive(folder.Path(), sidecar.Participant, sidecar.Session, fileSystem);
    const ArchivedRun archived = archive.Save(contents.Samples, std::move(sidecar));
    if (archived.Error)
        throw DataFileError(*archived.Error);
    folder.Note(archived.FileName);
    folder.Note(RunSidecarPath(archived.FileName));
    folder.NotePublished(prefix, id);
    if (!contents.Damaged) {
        removeJournal();
        return archived.FileName;
    }
    // Kept for whoever wants to look at what was lost, under a name no start
    // takes for a journal to recover.
    const std::string stem = archived.FileName.substr(0, archived.FileName.size() - RunFileEnd.size());
    const std::string kept = DamagedJournalName(stem);
    if (const int error = fileSystem.RenameNoReplace(path, folder.PathOf(kept)); error != 0) {
        removeJournal(); // its run is published: left, it would only be removed next time
        damaged.push_back("The run " + archived.FileName + " was recovered from a damaged journal, "
                          + std::to_string(contents.Missing.size()) + " samples missing; the journal could not be "
                          "kept: " + std::generic_category().message(error));
        return archived.FileName;
    }
    fileSystem.FlushFolder(folder.Path());
    folder.Forget(name);
    folder.Note(kept);
    damaged.push_back("The run " + archived.FileName + " was recovered from a damaged journal: "
                      + std::to_string(contents.Missing.size()) + (contents.Missing.size() == 1 ? " sample" : " samples")
                      + " missing, listed in its sidecar. The journal is kept beside it as " + kept
                      + " until you remove it.");
    return archived.FileName;
}

std::string CannotRecover(const std::string& path, const std::string& why)
{
    return "The unsaved run in " + QuotedPathForMessage(path) + " cannot be recovered: " + why;
}

} // namespace

RecoveredRuns RecoverRuns(const std::string& dataFolder, FileSystem& fileSystem,
                          const std::function<bool()>& stopRequested)
{
    RecoveredRuns recovered;
    Folder folder(dataFolder, fileSystem);
    if (const int error = folder.List(); error != 0) {
        // A folder not made yet holds no journal.
        if (error != ENOENT) {
            recovered.Problems.push_back("Cannot look for unsaved runs in " + QuotedForMessage(dataFolder) + ": "
                                         + std::generic_category().message(error));
        }
        return recovered;
    }
    const auto stop = [&] { return stopRequested && stopRequested(); };

    // Pairs first, so that a journal whose run they publish is not made a
    // second run.
    std::set<std::string> stems;
    for (const std::string& name : folder.Names()) {
        std::string target = PendingPairTarget(name);
        if (target.empty())
            target = name;
        for (const std::string_view end : {SidecarEnd, RunFileEnd}) {
            if (target.ends_with(end) && IsRunStem(std::string_view(target).substr(0, target.size() - end.size())))
                stems.insert(target.substr(0, target.size() - end.size()));
        }
    }
    for (const std::string& stem : stems) {
        if (stop())
            return recovered;
        try {
            if (std::optional<std::string> fileName = FinishPair(folder, stem, fileSystem))
                recovered.FileNames.push_back(std::move(*fileName));
        } catch (const DataFileError& error) {
            recovered.Problems.push_back("The run " + QuotedForMessage(folder.PathOf(stem + std::string(RunFileEnd)))
                                         + " could not be put in place: " + error.Message());
        }
    }

    std::vector<std::string> journals;
    for (const std::string& name : folder.Names())
        if (IsRunJournalFileName(name))
            journals.push_back(name);
    for (const std::string& name : journals) {
        if (stop())
            return recovered;
        try {
            if (const std::optional<std::string> fileName = Recover(folder, name, fileSystem, recovered.Damaged))
                recovered.FileNames.push_back(*fileName);
        } catch (const DataFileError& error) {
            recovered.Problems.push_back(CannotRecover(folder.PathOf(name), error.Message()));
        } catch (const std::exception& error) {
            recovered.Problems.push_back(CannotRecover(folder.PathOf(name), error.what()));
        }
    }
    return recovered;
}

std::string DamagedJournalName(std::string_view runStem)
{
    return std::string(runStem) + ".damaged-journal.nckj";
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
    if (const std::size_t damaged = recovered.Damaged.size(); damaged > 0)
        line += " (" + std::to_string(damaged) + " from damaged journals, with samples missing)";
    return line;
}

std::string RecoveryProblemsText(const RecoveredRuns& recovered)
{
    std::string text;
    for (const std::string& problem : recovered.Problems)
        text += (text.empty() ? "" : "\n") + problem;
    if (!text.empty())
        text += "\n\nEach such journal stays in the data folder; the next start tries again.";
    for (const std::string& damaged : recovered.Damaged)
        text += (text.empty() ? "" : "\n\n") + damaged;
    return text;
}
