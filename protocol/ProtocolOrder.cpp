/*
 * Decides the order a session runs a protocol's rows in, either as written or shuffled the same
 * way every time for a given label. SeedOf turns the label into a 64-bit seed, SplitMix64 draws
 * numbers from it, and ShuffledIndices uses them to shuffle 0..count-1. RunOrder puts the practice
 * rows first, then shuffles the other rows separately within each block, giving each block a label
 * of its own.
 */
#include "protocol/ProtocolOrder.h"

#include "data/Sha256.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// SplitMix64 (Steele, Lea and Flood, 2014), as published.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1, each equally likely.
    uint64_t Below(uint64_t bound)
    {
        // Unsigned wraparound makes 0 - bound equal 2^64 - bound, which has the same remainder as
        // 2^64. For bound 3 that remainder is 1, so only a draw of 0 is skipped and the remaining
        // draws split evenly over 0, 1 and 2. ShuffledIndices always passes a bound of at least 2.
        const uint64_t skipped = (0 - bound) % bound; // 2^64 mod bound
        uint64_t x = Next();
        while (x < skipped)
            x = Next();
        return x % bound;
    }

private:
    uint64_t state_;
};

uint64_t SeedOf(std::string_view label)
{
    const std::string hex = Sha256Hex(label);
    // The first 16 hex digits are the hash's first eight bytes, read big-endian, and they always
    // fit in 64 bits.
    return std::stoull(hex.substr(0, 16), nullptr, 16);
}

} // namespace

std::string_view ProtocolOrderName(ProtocolOrder order)
{
    return order == ProtocolOrder::Shuffled ? "shuffled" : "listed";
}

std::optional<ProtocolOrder> ProtocolOrderNamed(std::string_view name)
{
    if (name == "listed")
        return ProtocolOrder::Listed;
    if (name == "shuffled")
        return ProtocolOrder::Shuffled;
    return std::nullopt;
}

std::vector<std::size_t> ShuffledIndices(std::size_t count, std::string_view label)
{
    std::vector<std::size_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = i;
    SplitMix64 generator(SeedOf(label));
    // Counts i down from count - 1 to 1, so a count of 0 or 1 makes no swap. For count 3, place 2
    // swaps with Below(3) and then place 1 swaps with Below(2).
    for (std::size_t i = count; i-- > 1;)
        std::swap(indices[i], indices[generator.Below(i + 1)]);
    return indices;
}

std::vector<std::size_t> RunOrder(const std::vector<ProtocolRow>& rows, ProtocolOrder order, std::string_view label)
{
    std::vector<std::size_t> result;
    if (order == ProtocolOrder::Listed) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            result.push_back(i);
        return result;
    }
    // The blocks in the order they first appear, each with its rows as written.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> blocks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Practice rows skip the blocks and keep their written places at the front, whatever block
        // they name.
        if (rows[i].Plan.Practice) {
            result.push_back(i);
            continue;
        }
        auto block =
            std::find_if(blocks.begin(), blocks.end(), [&](const auto& entry) { return entry.first == rows[i].Block; });
        // Adding a new block at the end keeps the blocks in the order they first appear.
        if (block == blocks.end())
            block = blocks.insert(blocks.end(), {rows[i].Block, {}});
        block->second.push_back(i);
    }
    for (const auto& [name, members] : blocks) {
        // With label "p1/s2", block "A" is shuffled with "p1/s2/A". Rows with no block are
        // shuffled with "p1/s2" alone.
        const std::string blockLabel = name.empty() ? std::string(label) : std::string(label) + "/" + name;
        for (const std::size_t place : ShuffledIndices(members.size(), blockLabel))
            result.push_back(members[place]);
    }
    return result;
}

std::string ShuffleLabel(std::string_view participant, const std::optional<std::string>& session)
{
    return session ? std::string(participant) + "/" + *session : std::string(participant);
}
