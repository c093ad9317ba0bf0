#pragma once

#include "protocol/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The order a session runs a protocol's rows in.
enum class ProtocolOrder { Listed, Shuffled };

// "listed" or "shuffled", as the command line and the sidecar name them.
std::string_view ProtocolOrderName(ProtocolOrder order);
std::optional<ProtocolOrder> ProtocolOrderNamed(std::string_view name);

// The indices of `rows` in the order they are run. Listed: as written.
// Shuffled: the practice rows first, as written, then the others shuffled by
// ShuffledIndices with `label` (ShuffleLabel), so that each session gets an
// order of its own, the same on every start of the program. Rows with blocks
// are shuffled only among their block's, each block's with the label
// followed by "/" and the block's name, the blocks in the order they first
// appear in the file.
std::vector<std::size_t> RunOrder(const std::vector<ProtocolRow>& rows, ProtocolOrder order, std::string_view label);

// What a session's shuffle is made from: the participant's label, then "/"
// and the session's when there is one.
std::string ShuffleLabel(std::string_view participant, const std::optional<std::string>& session);

// 0 .. count-1 shuffled, exactly so on every machine and with every compiler,
// since a resumed session must find the order it started with. Defined here,
// not by the standard library, whose distributions vary between
// implementations: the generator is SplitMix64 seeded with the first eight
// bytes (big-endian) of the SHA-256 of `label`; the shuffle is Fisher-Yates
// from the last place down, place i swapped with place j = x mod (i + 1),
// where x is the next 64-bit draw at or above 2^64 mod (i + 1) (the lower
// draws are skipped, so that every j is equally likely).
std::vector<std::size_t> ShuffledIndices(std::size_t count, std::string_view label);
