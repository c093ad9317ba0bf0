/*
 * Draws 16-character run ids from std::random_device over 36 lowercase letters and digits, and
 * accepts text read back only when it is 1 to 64 characters, all from that same alphabet.
 */
#include "runs/RunId.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t Length = 16;
// Journals from before runs had ids are known by their names' 8 letters.
constexpr std::size_t MaxLength = 64;

} // namespace

std::string NewRunId()
{
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    std::string id;
    for (std::size_t i = 0; i < Length; ++i)
        id += Letters[pick(device)];
    return id;
}

bool IsRunId(std::string_view text)
{
    return !text.empty() && text.size() <= MaxLength
        && std::all_of(text.begin(), text.end(), [](char c) { return Letters.find(c) != std::string_view::npos; });
}
