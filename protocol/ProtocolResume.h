#pragma once

#include "protocol/Protocol.h"
#include "protocol/ProtocolOrder.h"

#include <cstddef>
#include <cstdint>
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
};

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
// that has no saved run in `folder`; nothing when every row has one.
std::optional<ProtocolStart> PlanProtocolSession(Protocol protocol, ProtocolOrder order,
                                                 const std::string& participant,
                                                 const std::optional<std::string>& session,
                                                 const std::string& folder);
