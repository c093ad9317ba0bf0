/*
 * Turns the bids command line into a BidsRequest and runs the export. RunBids checks the options
 * and fills the request. ExportBids first refuses an output that cannot take a dataset, then hands
 * PlanBidsExport two things: BehTable, which prepares each run's table on the reading workers, and
 * a handler that writes each placed run into a DatasetFolder in file order. Once the plan comes
 * back whole, the dataset-wide files are written from it and the folder is committed. A missing
 * plan or a DataFileError instead returns ExitDataProblem without a commit.
 */
#include "cli/BidsCommand.h"

#include "cli/BidsMetadata.h"
#include "cli/BidsNames.h"
#include "core/SessionLabel.h"
#include "cli/BidsPlan.h"
#include "cli/BidsReadme.h"
#include "cli/BidsTables.h"
#include "cli/DatasetFolder.h"
#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/Messages.h"
#include "cli/OutputTarget.h"
#include "core/Version.h"
#include "data/DataFileError.h"
#include "data/MessageText.h"

#include <map>
#include <ostream>

namespace {

// The run's table of samples.
std::string BehTable(const Recording& recording, const SampleLines& lines)
{
    // Without measured times AppendBehTsvRows gets std::nullopt; otherwise it gets a span over
    // *times, which stays alive until the rows are appended.
    const std::optional<std::vector<double>> times = SampleTimes(recording, std::nullopt);
    std::string table = BehTsvHeader();
    AppendBehTsvRows(table, recording.Samples, lines,
                     times ? std::optional<std::span<const double>>(*times) : std::nullopt);
    return table;
}

void WriteRun(DatasetFolder& folder, const PlannedRun& run, std::string_view task,
              const std::string& table)
{
    // The table and its description share one stem, so both land in the run's beh folder under the
    // same name.
    const std::string stem = BehPath(run.Name, task);
    folder.Write(stem + ".tsv", table);
    folder.Write(stem + ".json", BehJson(task, run.Description));
    // Only a run that recorded keys has events to tell of.
    if (run.Description.Events) {
        const std::string events = EventsPath(run.Name, task);
        folder.Write(events + ".tsv", EventsTsv(*run.Description.Events));
        folder.Write(events + ".json", EventsJson(run.Description));
    }
}

// The runs by the scans table they are listed in, in plan order.
std::map<std::string, std::vector<const PlannedRun*>> RunsByScansTable(const std::vector<PlannedRun>& plan)
{
    // std::map keeps the tables sorted by path, so they are written in path order; within one
    // table push_back keeps the runs in plan order.
    std::map<std::string, std::vector<const PlannedRun*>> tables;
    for (const PlannedRun& run : plan)
        tables[ScansPath(run.Name)].push_back(&run);
    return tables;
}

// Each participant once: the plan is in participant order.
std::vector<std::string> Participants(const std::vector<PlannedRun>& plan)
{
    // Only neighbouring repeats are dropped, so this relies on the plan being sorted by
    // participant first; e.g. runs of a, a, b give a, b.
    std::vector<std::string> labels;
    for (const PlannedRun& run : plan)
        if (labels.empty() || labels.back() != run.Name.Participant)
            labels.push_back(run.Name.Participant);
    return labels;
}

// What describes the dataset as a whole, once every run is in it.
void WriteDatasetFiles(DatasetFolder& folder, const BidsRequest& request, const std::vector<PlannedRun>& plan)
{
    folder.Write("dataset_description.json",
                 DatasetDescriptionJson(request.Name, request.Authors, request.ToolVersion));
    folder.Write("README", BidsReadme(request.Name, request.Task, plan));
    folder.Write("participants.tsv", ParticipantsTsv(Participants(plan)));
    folder.Write("participants.json", ParticipantsJson());
    // There is one scans table per participant and session folder; e.g. sub-01 with sessions 1 and
    // 2 gets two tables.
    for (const auto& [path, runs] : RunsByScansTable(plan)) {
        folder.Write(path + ".tsv", ScansTsv(runs, request.Task));
        folder.Write(path + ".json", ScansJson());
    }
}

int RunBids(const ParsedArguments& arguments, const CommandContext& context)
{
    // At least one FILE is needed, with no upper limit.
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    BidsRequest request;
    request.Files = arguments.Positional;
    const std::optional<std::string> output = arguments.Option("output");
    if (!output)
        throw UsageError("option '-o OUT' is required");
    request.Output = ParseOutputFolder(*output);
    if (const std::optional<std::string> task = arguments.Option("task")) {
        // The task becomes part of every file name, so it must pass the same label rule as a
        // session; without --task the request keeps its default.
        if (!IsValidSessionLabel(*task))
            throw UsageError("invalid task label " + QuotedForMessage(*task) + ": give letters and digits only");
        request.Task = *task;
    }
    // An empty --name is refused rather than written as the dataset's Name; without the option the
    // default name stays.
    if (const std::optional<std::string> name = arguments.Option("name")) {
        if (name->empty())
            throw UsageError("option '--name' needs a text");
        request.Name = *name;
    }
    request.Authors = arguments.AllOf("author");
    // Every repeat of --author is checked, and one empty name refuses the whole command.
    for (const std::string& author : request.Authors)
        if (author.empty())
            throw UsageError("option '--author' needs a name");
    request.ToolVersion = NeckerVersion;
    return ExportBids(request, context.Err, context.Workers);
}

} // namespace

const Command& BidsCommand()
{
    // Built once, on the first call; of the four options only output has a short letter.
    static const Command command{
        "bids",
        BidsHelp,
        {{"output", 'o', true}, {"task", 0, true}, {"name", 0, true}, {"author", 0, true}},
        RunBids};
    return command;
}

int ExportBids(const BidsRequest& request, std::ostream& err, unsigned workers)
{
    // The output is checked before any run is read, so a refused output costs no reading.
    if (const std::optional<std::string> refusal = FolderOutputRefusal(request.Output)) {
        Complain(err, request.Output, *refusal);
        return ExitDataProblem;
    }
    try {
        // Each run is read once, and written into the hidden folder while
        // every run before it had its place; a refused run drops the folder
        // with all in it, so nothing of a refused export ever reaches OUT.
        DatasetFolder folder(request.Output);
        // The handler captures the folder by reference; PlanBidsExport calls it only while every
        // file so far has been placed.
        const std::optional<std::vector<PlannedRun>> plan = PlanBidsExport(
            request.Files, request.Task, err, workers, BehTable,
            [&](const PlannedRun& run, std::string&& table) { WriteRun(folder, run, request.Task, table); });
        // No plan means some file was refused or clashed, and the folder is left uncommitted.
        if (!plan) {
            Complain(err, request.Output, "nothing was written: every run must have its place");
            return ExitDataProblem;
        }
        WriteDatasetFiles(folder, request, *plan);
        // The commit comes last, after the dataset files that describe every run.
        folder.Commit();
    } catch (const DataFileError& error) {
        // A DataFileError from reading or writing ends the export before the commit.
        Complain(err, request.Output, error.Message());
        return ExitDataProblem;
    }
    return ExitSuccess;
}
