#pragma once

#include <optional>
#include <string>
#include <string_view>

// A run's start as a BIDS scans table writes it: "YYYY-MM-DDThh:mm:ss", with
// the fraction of a second when known (at most six digits, cut beyond), in
// UTC with a "Z" when the start says its offset from UTC, else as the local
// time it is. BIDS allows no offset of its own, so "2026-12-15T10:15:02+01:00"
// becomes "2026-12-15T09:15:02Z".
//
// `started` is the run sidecar's start: ISO 8601 with an optional fraction and
// an optional "Z" or offset ("+01:00", "+0100", "+01"). Nothing when it is not
// such a time or names no real date or time of day.
std::optional<std::string> AcquisitionTime(std::string_view started);
