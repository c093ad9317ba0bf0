/*
 * Reads the sidecars of saved runs in a data folder to find where a participant's session over a
 * protocol should resume. ForEachSessionSidecar visits each readable sidecar of that participant
 * and session. The public functions fold those sidecars into different results: the saved rows,
 * the rows that only ever stopped early, or an earlier order or hash that differs from the current
 * one. PlanProtocolSession combines RunOrder with the saved rows to build a ProtocolStart, with
 * any reruns appended.
 */
#include "protocol/ProtocolResume.h"

#include "data/DataFileError.h"
#include "data/ReadRunSidecar.h"
#include "runs/RunFileNames.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A run counts only if its sidecar records a protocol with this exact hash, participant and
// session.
bool DescribesRunOf(const RunSidecar& sidecar, const std::string& sha256, const std::string& participant,
                    const std::optional<std::string>& session)
{
    return sidecar.Protocol && sidecar.Protocol->Sha256 == sha256 && sidecar.Participant == participant
           && sidecar.Session == session;
}

// Calls `visit` with every readable sidecar of this participant's and
// session's runs in `folder`.
template <class Visit>
void ForEachSessionSidecar(const std::string& folder, const std::string& participant,
                           const std::optional<std::string>& session, Visit visit)
{
    // Only the runs named for this participant and session can be theirs.
    const std::string prefix = RunFilePrefix(participant, session);
    std::error_code error;
    // The error_code overloads never throw. A missing or unreadable folder yields no sidecars, and
    // an error partway through ends the scan.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (!name.starts_with(prefix) || path.extension() != ".json")
            continue;
        try {
            // Each .json file marks a run. ReadRunSidecar is given the same name with .nck, and an
            // empty result skips that run.
            const std::optional<RunSidecar> sidecar = ReadRunSidecar(fs::path(path).replace_extension(".nck"));
            // The name prefix is only a filter. The sidecar's own participant and session decide
            // whether the run belongs to this session.
            if (sidecar && sidecar->Participant == participant && sidecar->Session == session)
                visit(*sidecar);
        } catch (const DataFileError&) {
            // Not a sidecar this session can use: its row is run again.
        }
    }
}

} // namespace

std::set<int32_t> SavedProtocolRows(const std::string& folder, const std::string& sha256,
                                    const std::string& participant,
                                    const std::optional<std::string>& session)
{
    std::set<int32_t> saved;
    ForEachSessionSidecar(folder, participant, session, [&](const RunSidecar& sidecar) {
        if (DescribesRunOf(sidecar, sha256, participant, session))
            saved.insert(sidecar.Protocol->Row);
    });
    return saved;
}

SavedProtocolRuns SavedRunsOfProtocol(const std::string& folder, const std::string& sha256,
                                      const std::string& participant, const std::optional<std::string>& session)
{
    SavedProtocolRuns saved;
    std::map<int32_t, int32_t> latest; // row -> its latest run's number
    std::set<int32_t> completed;
    ForEachSessionSidecar(folder, participant, session, [&](const RunSidecar& sidecar) {
        if (!DescribesRunOf(sidecar, sha256, participant, session))
            return;
        const int32_t row = sidecar.Protocol->Row;
        saved.Rows.insert(row);
        // A sidecar that does not say whether the run stopped early counts as completed.
        if (!sidecar.StoppedEarly.value_or(false))
            completed.insert(row);
        const int32_t run = sidecar.Run.value_or(0);
        // A missing run number counts as 0, and only the highest number seen for a row is kept.
        if (!latest.contains(row) || run > latest[row])
            latest[row] = run;
    });
    // Suppose row 4 has runs 7 and 9, both stopped early: StoppedOnly maps 4 to 9. If run 8 of row
    // 4 had completed, row 4 would not appear at all.
    for (const auto& [row, run] : latest) {
        if (!completed.contains(row))
            saved.StoppedOnly[row] = run;
    }
    return saved;
}

std::optional<std::string> EarlierProtocolOrder(const std::string& folder, const std::string& sha256,
                                                ProtocolOrder order, const std::string& participant,
                                                const std::optional<std::string>& session)
{
    std::optional<std::string> earlier;
    ForEachSessionSidecar(folder, participant, session, [&](const RunSidecar& sidecar) {
        // Only the first differing sidecar is reported, and which one that is depends on the
        // directory's iteration order.
        if (!earlier && DescribesRunOf(sidecar, sha256, participant, session)
            && sidecar.Protocol->Order != ProtocolOrderName(order))
            earlier = sidecar.Protocol->Order;
    });
    return earlier;
}

std::optional<std::string> EarlierProtocolHash(const std::string& folder, const std::string& sha256,
                                               const std::string& participant,
                                               const std::optional<std::string>& session)
{
    std::optional<std::string> earlier;
    ForEachSessionSidecar(folder, participant, session, [&](const RunSidecar& sidecar) {
        // Any protocol with a different hash counts here, whatever its row or order.
        if (!earlier && sidecar.Protocol && sidecar.Protocol->Sha256 != sha256)
            earlier = sidecar.Protocol->Sha256;
    });
    return earlier;
}

std::optional<std::size_t> FirstUnsavedPosition(const std::vector<std::size_t>& order,
                                                const std::vector<ProtocolRow>& rows,
                                                const std::set<int32_t>& saved)
{
    for (std::size_t position = 0; position < order.size(); ++position) {
        // Row is the row's own number counted from 1, not its index into rows, and the saved set
        // holds those numbers.
        if (!saved.contains(rows[order[position]].Row))
            return position;
    }
    return std::nullopt;
}

std::optional<ProtocolStart> PlanProtocolSession(Protocol protocol, ProtocolOrder order, const std::string& participant,
                                                 const std::optional<std::string>& session, const std::string& folder,
                                                 bool rerunStopped)
{
    ProtocolStart start;
    start.Order = order;
    start.RunOrder = RunOrder(protocol.Rows, order, ShuffleLabel(participant, session));
    const SavedProtocolRuns saved = SavedRunsOfProtocol(folder, protocol.Sha256, participant, session);
    // This is computed before reruns are appended, so the position refers to one of the protocol's
    // own places.
    const std::optional<std::size_t> first = FirstUnsavedPosition(start.RunOrder, protocol.Rows, saved.Rows);
    if (rerunStopped) {
        const std::size_t planned = start.RunOrder.size();
        // Gives every planned place an empty entry, so each appended rerun's entry lines up with
        // its place. With 5 planned places and rows 2 and 4 stopped-only, RunOrder grows to 7
        // places and RerunOf holds values only at places 5 and 6.
        start.RerunOf.resize(planned);
        for (std::size_t place = 0; place < planned; ++place) {
            const std::size_t index = start.RunOrder[place];
            if (const auto stopped = saved.StoppedOnly.find(protocol.Rows[index].Row);
                stopped != saved.StoppedOnly.end()) {
                start.RunOrder.push_back(index);
                start.RerunOf.emplace_back(stopped->second);
            }
        }
    }
    // The session starts at the first unsaved row; if every row is saved, it starts at the first
    // rerun. With neither, there is nothing to run.
    if (first)
        start.FirstPosition = *first;
    else if (start.RunOrder.size() > start.PlannedPlaces())
        start.FirstPosition = start.PlannedPlaces();
    else
        return std::nullopt;
    start.Resumed = !saved.Rows.empty();
    // The protocol is moved in last because its Rows and Sha256 are read above.
    start.File = std::move(protocol);
    return start;
}
