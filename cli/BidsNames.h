#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a run lies in a BIDS dataset, and the names it gets there.

// Who recorded a run, in which session, as which run.
struct BidsRunName {
    std::string Participant;
    std::optional<std::string> Session; // no session level without one
    std::optional<int32_t> Run;         // no run part without one

    friend bool operator==(const BidsRunName&, const BidsRunName&) = default;
};

// "sub-<p>" and, with a session, "sub-<p>/ses-<s>": the folder the run's
// scans table lies in.
std::string ScansFolder(const BidsRunName& name);

// "sub-<p>[_ses-<s>]_task-<task>[_run-<nn>]_beh", runs numbered with at
// least two digits as the window numbers its files.
std::string BehFileStem(const BidsRunName& name, std::string_view task);

// The stem of the run's files from the dataset's top: "<ScansFolder>/beh/<BehFileStem>".
std::string BehPath(const BidsRunName& name, std::string_view task);

// The stem of the run's key events beside its table: BehPath with "_events"
// for "_beh".
std::string EventsPath(const BidsRunName& name, std::string_view task);

// "<ScansFolder>/sub-<p>[_ses-<s>]_scans": the stem of its scans table and its description.
std::string ScansPath(const BidsRunName& name);
