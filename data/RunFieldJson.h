#pragma once

#include "data/RunFields.h"
#include "data/RunSidecar.h"

#include <nlohmann/json.hpp>

// A field's value as the sidecar writes it, null when unknown: texts, flags
// and numbers as they are, the objects under their snake_case names, frame
// times rounded to the microsecond. Others that describe a run in JSON (the
// BIDS export) take the same values.
nlohmann::ordered_json RunFieldJson(const RunSidecar& sidecar, const RunField& field);

// A time in seconds as the sidecar writes it: rounded to the microsecond
// (beyond 1e9 s, kept as it is).
double RoundedToMicrosecond(double seconds);
