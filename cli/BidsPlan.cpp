#include "cli/BidsPlan.h"

#include "cli/Messages.h"
#include "data/DataFileError.h"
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
    if (!IsBidsLabel(label))
        throw DataFileError("its " + std::string(what) + " " + QuotedForMessage(label)
                            + " cannot be a BIDS label, which holds only letters and digits");
    return label;
}

bool PlacedBefore(const PlannedRun& a, const PlannedRun& b)
{
    return std::tie(a.Name.Participant, a.Name.Session, a.Name.Run, a.File)
           < std::tie(b.Name.Participant, b.Name.Session, b.Name.Run, b.File);
}

} // namespace

Recording ReadExportedRun(const std::string& file)
{
    Recording recording = ReadRecording(file);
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
    name.Run = sidecar.Run;
    return name;
}

std::optional<std::vector<PlannedRun>> PlanBidsExport(const std::vector<std::string>& files,
                                                      std::string_view task, std::ostream& err)
{
    std::vector<PlannedRun> plan;
    bool placedAll = true;
    for (const std::string& file : files) {
        try {
            Recording recording = ReadExportedRun(file);
            RunSidecar description = std::move(*recording.Sidecar);
            description.FrameTimesS.reset();
            BidsRunName name = RunNameOf(description);
            plan.push_back({file, std::move(name), std::move(description)});
        } catch (const DataFileError& error) {
            Complain(err, file, error.Message());
            placedAll = false;
        }
    }

    // Every file of a clash is named, each with the first file that wants
    // its name, so that the user sees which to leave out.
    std::map<std::string, std::vector<const PlannedRun*>> byName;
    for (const PlannedRun& run : plan)
        byName[BehFileStem(run.Name, task)].push_back(&run);
    for (const auto& [stem, runs] : byName) {
        if (runs.size() < 2)
            continue;
        placedAll = false;
        for (const PlannedRun* run : runs) {
            const PlannedRun* other = run == runs[0] ? runs[1] : runs[0];
            Complain(err, run->File, "it and " + QuotedForMessage(other->File) + " would both be "
                                         + QuotedForMessage(stem + ".tsv"));
        }
    }
    if (!placedAll)
        return std::nullopt;
    std::sort(plan.begin(), plan.end(), PlacedBefore);
    return plan;
}
