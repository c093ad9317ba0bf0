/*
 * Reads each run file, takes its BIDS name from its sidecar and decides whether the whole set can
 * be exported. PlanBidsExport has InInputOrder read and prepare files on workers, then takes each
 * result in file order. There, refusals and name clashes are reported and placedAll is cleared.
 * Runs reach onPlaced only while placedAll holds. The plan is sorted by participant, session, run
 * and file once every file has been seen.
 */
#include "cli/BidsPlan.h"

#include "cli/InInputOrder.h"
#include "cli/Messages.h"
#include "core/SessionLabel.h"
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <tuple>

namespace {

// A label must name a folder and a part of a file name on its own.
std::string CheckedLabel(const std::string& label, std::string_view what)
{
    // The same rule that checks task labels on the command line.
    if (!IsValidSessionLabel(label))
        throw DataFileError("its " + std::string(what) + " " + QuotedForMessage(label)
                            + " cannot be a BIDS label, which holds only letters and digits");
    return label;
}

bool PlacedBefore(const PlannedRun& a, const PlannedRun& b)
{
    // std::tie compares member by member. std::optional puts an empty session or run before any
    // value, and File breaks a tie.
    return std::tie(a.Name.Participant, a.Name.Session, a.Name.Run, a.File)
           < std::tie(b.Name.Participant, b.Name.Session, b.Name.Run, b.File);
}

} // namespace

Recording ReadExportedRun(const std::string& file, SampleLines* lines)
{
    PosixFileSystem fileSystem;
    Recording recording = ReadRecording(file, fileSystem, lines);
    // A sidecar that was found but could not be used is refused with its own message, before the
    // missing-sidecar case.
    if (recording.SidecarProblem)
        throw DataFileError(*recording.SidecarProblem);
    if (!recording.Sidecar)
        throw DataFileError("has no run sidecar " + QuotedForMessage(RunSidecarPath(file))
                            + ", which says whose run it is");
    return recording;
}

BidsRunName RunNameOf(const RunSidecar& sidecar)
{
    if (!sidecar.Participant)
        throw DataFileError("its run sidecar names no participant, and every run of a BIDS "
                            "dataset belongs to one");
    BidsRunName name;
    name.Participant = CheckedLabel(*sidecar.Participant, "participant");
    if (sidecar.Session)
        name.Session = CheckedLabel(*sidecar.Session, "session");
    // The run number is copied as it is, so a run without one keeps no run part in its names.
    name.Run = sidecar.Run;
    return name;
}

std::optional<std::vector<PlannedRun>> PlanBidsExport(const std::vector<std::string>& files,
                                                      std::string_view task, std::ostream& err,
                                                      unsigned workers, const RunPreparer& prepare,
                                                      const PlacedRunHandler& onPlaced)
{
    // A file as a worker reads it: its name and description and what was
    // prepared of it, or why it cannot be exported.
    struct ReadRun {
        BidsRunName Name;
        RunSidecar Description;
        std::string Prepared;
        std::optional<std::string> Problem;
    };
    std::vector<PlannedRun> plan;
    // Cleared by the first refusal. Later files are still read and checked, so that every problem
    // gets reported.
    bool placedAll = true;
    // Each name with the first file that wants it, and whether that file has
    // been told of a clash yet.
    std::map<std::string, std::pair<std::string, bool>> firstByName;
    InInputOrder(
        files.size(), workers, err,
        [&](std::size_t i, std::ostream&) {
            ReadRun read;
            try {
                SampleLines lines;
                const Recording recording = ReadExportedRun(files[i], &lines);
                // The name is worked out before preparing, so a bad label is refused without
                // building the table.
                read.Name = RunNameOf(*recording.Sidecar);
                read.Description = *recording.Sidecar;
                // Frame and shown times are dropped from the kept description, so the whole plan
                // stays small; the preparer still sees the full recording.
                read.Description.FrameTimesS.reset();
                read.Description.ShownS.reset();
                read.Prepared = prepare(recording, lines);
            } catch (const DataFileError& error) {
                // The problem is carried back to the in-order step, which reports it on err with
                // the file's name.
                read.Problem = error.Message();
            }
            return read;
        },
        [&](std::size_t i, ReadRun&& read) {
            const std::string& file = files[i];
            if (read.Problem) {
                Complain(err, file, *read.Problem);
                placedAll = false;
                return;
            }
            // Every file of a clash is named, each with another that wants its
            // name, so that the user sees which to leave out.
            const std::string stem = BehFileStem(read.Name, task) + ".tsv";
            const auto [first, added] = firstByName.try_emplace(stem, file, false);
            if (!added) {
                auto& [firstFile, told] = first->second;
                // The first file is named only once, however many clash with it: three files with
                // one name give three messages.
                if (!told)
                    Complain(err, firstFile, "it and " + QuotedForMessage(file) + " would both be " + QuotedForMessage(stem));
                told = true;
                Complain(err, file, "it and " + QuotedForMessage(firstFile) + " would both be " + QuotedForMessage(stem));
                placedAll = false;
                return;
            }
            // A clash's first file stays in the plan, but placedAll is false by then, so the plan
            // is thrown away.
            plan.push_back({file, std::move(read.Name), std::move(read.Description)});
            if (placedAll)
                onPlaced(plan.back(), std::move(read.Prepared));
        });
    if (!placedAll)
        return std::nullopt;
    // onPlaced has already seen the runs in file order; only the returned plan is in sorted order.
    std::sort(plan.begin(), plan.end(), PlacedBefore);
    return plan;
}
