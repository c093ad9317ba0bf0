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
                                                      std::string_view task, std::ostream& err,
                                                      const PlacedRunHandler& onPlaced)
{
    std::vector<PlannedRun> plan;
    bool placedAll = true;
    // Each name with the first file that wants it, and whether that file has
    // been told of a clash yet.
    std::map<std::string, std::pair<std::string, bool>> firstByName;
    for (const std::string& file : files) {
        std::optional<Recording> recording;
        BidsRunName name;
        try {
            recording = ReadExportedRun(file);
            name = RunNameOf(*recording->Sidecar);
        } catch (const DataFileError& error) {
            Complain(err, file, error.Message());
            placedAll = false;
            continue;
        }
        // Every file of a clash is named, each with another that wants its
        // name, so that the user sees which to leave out.
        const std::string stem = BehFileStem(name, task) + ".tsv";
        const auto [first, added] = firstByName.try_emplace(stem, file, false);
        if (!added) {
            auto& [firstFile, told] = first->second;
            if (!told)
                Complain(err, firstFile, "it and " + QuotedForMessage(file) + " would both be " + QuotedForMessage(stem));
            told = true;
            Complain(err, file, "it and " + QuotedForMessage(firstFile) + " would both be " + QuotedForMessage(stem));
            placedAll = false;
            continue;
        }
        RunSidecar description = *recording->Sidecar;
        description.FrameTimesS.reset();
        plan.push_back({file, std::move(name), std::move(description)});
        if (placedAll)
            onPlaced(plan.back(), *recording);
    }
    if (!placedAll)
        return std::nullopt;
    std::sort(plan.begin(), plan.end(), PlacedBefore);
    return plan;
}
