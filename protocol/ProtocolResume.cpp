#include "protocol/ProtocolResume.h"

#include "data/DataFileError.h"
#include "data/ReadRunSidecar.h"
#include "runs/RunFileNames.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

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
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (!name.starts_with(prefix) || path.extension() != ".json")
            continue;
        try {
            const std::optional<RunSidecar> sidecar = ReadRunSidecar(fs::path(path).replace_extension(".nck"));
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

std::optional<std::string> EarlierProtocolHash(const std::string& folder, const std::string& sha256,
                                               const std::string& participant,
                                               const std::optional<std::string>& session)
{
    std::optional<std::string> earlier;
    ForEachSessionSidecar(folder, participant, session, [&](const RunSidecar& sidecar) {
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
        if (!saved.contains(rows[order[position]].Row))
            return position;
    }
    return std::nullopt;
}

std::optional<ProtocolStart> PlanProtocolSession(Protocol protocol, ProtocolOrder order,
                                                 const std::string& participant,
                                                 const std::optional<std::string>& session,
                                                 const std::string& folder)
{
    ProtocolStart start;
    start.Order = order;
    start.RunOrder = RunOrder(protocol.Rows, order, participant);
    const std::set<int32_t> saved = SavedProtocolRows(folder, protocol.Sha256, participant, session);
    const std::optional<std::size_t> first = FirstUnsavedPosition(start.RunOrder, protocol.Rows, saved);
    if (!first)
        return std::nullopt;
    start.FirstPosition = *first;
    start.Resumed = !saved.empty();
    start.File = std::move(protocol);
    return start;
}
