#pragma once

#include "data/QuickJson.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

// A sidecar is three levels deep and holds a few dozen values and one time per
// sample (at most 3600 for a ".nck" file); these limits leave room for newer
// writers' fields and refuse only what is no sidecar at all.
inline constexpr int MaxSidecarDepth = 8;
inline constexpr std::size_t MaxSidecarValues = 100'000;

// The JSON tree of a sidecar's text, built only after one streaming pass has
// found the text within those limits: what any text costs, in time and in
// memory, is then linear in its length, whatever its shape.
// Throws DataFileError: "not valid JSON: <the parser's complaint>", with the
// input it quotes cut and escaped as messages quote outside text, or "not a
// run sidecar: nested more than 8 deep" / "...: more than 100000 values".
nlohmann::json ParseSidecarJson(std::string_view text);

// The same, with the top-level list of numbers under `numbersKey` kept apart
// where the quick way reads the text (see JsonWithNumbers); the text that
// nlohmann reads keeps it in the tree.
JsonWithNumbers ParseSidecarJson(std::string_view text, std::string_view numbersKey);
