#pragma once

#include "protocol/Protocol.h"
#include "protocol/ProtocolOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Where a session over a protocol begins.
struct ProtocolStart {
    Protocol File;
    ProtocolOrder Order = ProtocolOrder::Listed;
    std::vector<std::size_t> RunOrder; // indices into File.Rows
    std::size_t FirstPosition = 0;     // into RunOrder
    bool Resumed = false;              // runs of an earlier start were found
    // Per place of RunOrder: the number of the stopped run that place runs
    // again (--rerun-stopped puts those places after the protocol's own), or
    // nothing. Shorter than RunOrder (empty, say): nothing for the rest.
    std::vector<std::optional<int32_t>> RerunOf;
    // Places of RunOrder before the reruns: the protocol's own rows.
    std::size_t PlannedPlaces() const { return RunOrder.size() - std::min(RunOrder.size(), reruns()); }

private:
    std::size_t reruns() const
    {
        std::size_t count = 0;
        for (const std::optional<int32_t>& of : RerunOf)
            count += of.has_value();
        return count;
    }
};

// What the saved runs of a participant and session say of one protocol's rows.
struct SavedProtocolRuns {
    std::set<int32_t> Rows; // rows (from 1) with a saved run
    // Rows whose every saved run stopped early, each with its latest run's number.
    std::map<int32_t, int32_t> StoppedOnly;
};

// The saved runs of the protocol with this SHA-256 of this participant and
// session in `folder`, as their sidecars say.
SavedProtocolRuns SavedRunsOfProtocol(const std::string& folder, const std::string& sha256,
                                      const std::string& participant, const std::optional<std::string>& session);

// The order ("listed" or "shuffled") the earlier runs of this protocol, this
// participant and session were run in, when it differs from `order`.
std::optional<std::string> EarlierProtocolOrder(const std::string& folder, const std::string& sha256,
                                                ProtocolOrder order, const std::string& participant,
                                                const std::optional<std::string>& session);

// The rows (from 1) of the protocol with this SHA-256 that already have a
// saved run of this participant and session in `folder`, as the runs'
// sidecars say. A sidecar that cannot be read is passed over; a missing folder
// has none.
std::set<int32_t> SavedProtocolRows(const std::string& folder, const std::string& sha256,
                                    const std::string& participant,
                                    const std::optional<std::string>& session);

// The SHA-256 of another protocol that earlier runs of this participant and
// session in `folder` were run with, when there is one: the protocol file
// changed between starts, and its rows no longer match theirs.
std::optional<std::string> EarlierProtocolHash(const std::string& folder, const std::string& sha256,
                                               const std::string& participant,
                                               const std::optional<std::string>& session);

// The first place in `order` whose row has no saved run; nothing when every
// row has one.
std::optional<std::size_t> FirstUnsavedPosition(const std::vector<std::size_t>& order,
                                                const std::vector<ProtocolRow>& rows,
                                                const std::set<int32_t>& saved);

// The session's start: the rows in their order, continuing with the first
// that has no saved run in `folder`; nothing when every row has one. With
// `rerunStopped`, each row whose every saved run stopped early is run again
// after the others, in the session's order; without, such a row counts as done.
std::optional<ProtocolStart> PlanProtocolSession(Protocol protocol, ProtocolOrder order, const std::string& participant,
                                                 const std::optional<std::string>& session, const std::string& folder,
                                                 bool rerunStopped = false);
