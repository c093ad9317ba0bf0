/*
 * Keeps the current run recoverable until it is saved. Prepare, or Begin when Prepare was skipped,
 * readies a RunJournalWriter, and the Record methods hand it samples, keys and shown times as
 * seconds from the first frame. Saved ends the journal; SaveFailed sets failure_, which makes
 * SettleBefore hold back any action that would replace the data. The run is freed once the user
 * saves or confirms a discard. A journal that fails never stops a run; its reason is kept for
 * JournalProblem and FailedRunSaveText.
 */
#include "experiment/UnsavedRun.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "runs/RunJournalWriter.h"
#include "experiment/DataSet.h"
#include "experiment/Dialogs.h"
#include "experiment/ErrorText.h"
#include "experiment/SaveData.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// "run 3 (829 samples)", as Save Data's dialog names it.
std::string RunNamed(const DataSet& data)
{
    const std::string title = SaveDialogTitle(data.Origin, data.Count);
    const std::string_view lead = "Save Data: ";
    // A title without the prefix, which SaveDialogTitle gives when the origin has no description,
    // becomes a generic name.
    return title.starts_with(lead) ? title.substr(lead.size()) : "the last run";
}

std::string Capitalised(std::string text)
{
    // Only an ASCII lowercase first letter changes; any other text comes back as it was.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

UnsavedRun::UnsavedRun(std::string folder, std::string prefix, FileSystem& fileSystem)
    : folder_(std::move(folder)), prefix_(std::move(prefix)), fileSystem_(fileSystem)
{
}

UnsavedRun::~UnsavedRun() = default;

void UnsavedRun::Prepare()
{
    // Each run gets a new writer: the earlier one and its problem are released first.
    journal_.reset();
    journalProblem_.reset();
    prepared_ = true;
    // With no folder, the run has no journal and no problem to report.
    if (folder_.empty())
        return;
    try {
        // The archive makes the folder too, but only once the run is over.
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (error)
            throw DataFileError("Cannot make the data folder " + QuotedForMessage(folder_) + ": " + error.message());
        journal_ = std::make_unique<RunJournalWriter>(folder_, prefix_, fileSystem_);
    } catch (const DataFileError& error) {
        journalProblem_ = error.Message();
    } catch (const std::exception& error) {
        journalProblem_ = error.what();
    }
}

void UnsavedRun::Begin(const RunSidecar& description, int64_t firstFrame, int64_t tickFrequency)
{
    if (!prepared_)
        Prepare();
    // Cleared so that the next run prepares afresh instead of reusing this journal.
    prepared_ = false;
    failure_.reset();
    firstFrame_ = firstFrame;
    // Clamped to at least 1 so that the Record methods never divide by zero.
    tickFrequency_ = static_cast<double>(std::max<int64_t>(tickFrequency, 1));
    if (journal_)
        journal_->Begin(description);
}

void UnsavedRun::Record(const TSample& sample, int64_t frameStart)
{
    if (journal_)
        journal_->Append(sample, static_cast<double>(frameStart - firstFrame_) / tickFrequency_);
}

void UnsavedRun::RecordEvent(const ResponseEvent& event)
{
    if (journal_) {
        journal_->AppendEvent({event.Key, event.Press, static_cast<double>(event.At - firstFrame_) / tickFrequency_,
                               event.Sample});
    }
}

void UnsavedRun::RecordShown(std::size_t index, int64_t at)
{
    if (journal_)
        journal_->AppendShown(index, static_cast<double>(at - firstFrame_) / tickFrequency_);
}

void UnsavedRun::Saved()
{
    failure_.reset();
    dropJournal();
}

void UnsavedRun::SaveFailed(std::string reason)
{
    failure_ = std::move(reason);
    // All of it on disk now: the program may not get another chance.
    if (journal_)
        journal_->Sync();
}

std::optional<std::string> UnsavedRun::JournalProblem() const
{
    if (journalProblem_)
        return journalProblem_;
    if (!journal_)
        return std::nullopt;
    // The writer's own error is reported before the check that its file is still in place.
    if (std::optional<std::string> problem = journal_->Problem())
        return problem;
    // The folder was moved, replaced or removed with the journal in it.
    if (!journal_->StillInPlace())
        return "it is no longer in the data folder " + QuotedPathForMessage(folder_);
    return std::nullopt;
}

UnsavedRun::Settlement UnsavedRun::SettleBefore(std::string_view action, const DataSet& data, Dialogs& dialogs)
{
    if (!Pending())
        return {true, std::nullopt};
    const std::string run = RunNamed(data);
    const std::string question = Capitalised(run) + " has not been saved: " + *failure_ + "\n\nSave it before "
                                 + std::string(action) + "?";
    switch (dialogs.AskAboutUnsavedRun(question)) {
    case Dialogs::UnsavedRunAnswer::Save:
        try {
            std::optional<std::string> savedAs = SaveData(data, dialogs);
            // A cancelled dialog, or an empty data set that SaveData refuses, leaves the run
            // pending and holds the action back.
            if (!savedAs)
                return {false, std::nullopt};
            Saved();
            return {true, std::move(savedAs)};
        } catch (const DataFileError& error) {
            dialogs.ShowError(FailedRunSaveText(error.Message(), JournalProblem()));
        } catch (const std::exception& error) {
            dialogs.ShowError(FailedRunSaveText(error.what(), JournalProblem()));
        }
        // failure_ is left as it was, so the run stays pending and the action stays held back.
        return {false, std::nullopt};
    case Dialogs::UnsavedRunAnswer::Discard:
        if (!dialogs.ConfirmDiscard("Discard " + run + " for good? It has not been saved anywhere, and cannot be "
                                    "recovered afterwards."))
            return {false, std::nullopt};
        dropJournal();
        failure_.reset();
        return {true, std::nullopt};
    case Dialogs::UnsavedRunAnswer::Cancel:
        break;
    }
    return {false, std::nullopt};
}

void UnsavedRun::dropJournal()
{
    if (journal_)
        journal_->Discard();
    journal_.reset();
    journalProblem_.reset();
    // Begin will then prepare a new journal instead of using a dropped one.
    prepared_ = false;
}

std::string FailedRunSaveText(const std::string& reason, const std::optional<std::string>& journalProblem)
{
    std::string text = ErrorBoxText(reason);
    text += "\n\nThe run is kept";
    // With no journal problem, the text reads "The run is kept, in memory and in its journal in
    // the data folder."
    text += journalProblem ? " in memory only (its journal could not be kept: " + *journalProblem + ")"
                           : ", in memory and in its journal in the data folder";
    text += ". Save it with Save Data; a new run, View Data and closing the window ask first.";
    return text;
}
