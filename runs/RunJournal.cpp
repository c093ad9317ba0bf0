/*
 * Writes and reads run journals. The Append functions each add one 64-byte record ending in a zlib
 * CRC-32 of its first 60 bytes, and ParseRunJournal reads a whole journal back into
 * RunJournalContents. A record's kind comes from the top bits of its leading u32: the top bit
 * marks an event, the second bit alone marks a shown time, and neither marks a sample. The parser
 * checks the header's length and checksum, then steps through the records at a fixed stride. It
 * keeps every intact record and notes whether any damage lies before a kept record or only after
 * the last one.
 */
#include "runs/RunJournal.h"

#include "core/ResponseKeys.h"
#include "data/DataFileError.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view Magic = "NCKJRNL1";
constexpr std::string_view NameStart = ".";
constexpr std::string_view NameMiddle = "journal-";
constexpr std::string_view NameEnd = ".nckj";
// Sixty bytes; each record's checksum covers these and sits right after them.
constexpr std::size_t RecordBodyBytes = RunJournalRecordBytes - 4;
// An event's ordinal must stay below its tag bit and a shown index below its own bit; the Append
// functions write nothing when a number would reach them.
constexpr uint32_t EventTag = 0x80000000u;
constexpr uint32_t ShownTag = 0x40000000u;
// After the tag, time, sample, kind and length.
constexpr std::size_t EventKeyAt = 4 + 8 + 4 + 1 + 1;
// 60 minus the 18 bytes before the key leaves room for 42 bytes of key name.
constexpr std::size_t LongestEventKey = RecordBodyBytes - EventKeyAt;

// A standard zlib CRC-32, seeded with crc32(0, Z_NULL, 0).
uint32_t Checksum(std::string_view bytes)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Copies the raw bytes in host byte order, which is why a journal is read back only on the machine
// that wrote it.
template <typename T>
void Put(std::string& bytes, T value)
{
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

// Has no bounds check: callers must make sure that at + sizeof(T) lies within bytes.
template <typename T>
T Take(std::string_view bytes, std::size_t at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

[[noreturn]] void NotAJournal(const std::string& why)
{
    throw DataFileError("not a run journal: " + why);
}

} // namespace

std::string RunJournalHeader(RunSidecar description)
{
    // The records carry these, so they are cleared from the header's copy of the description.
    description.Samples = 0;
    description.FrameTimesS.reset();
    description.ShownS.reset();
    description.Events.reset();
    const std::string text = RunSidecarText(description);
    std::string bytes(Magic);
    Put(bytes, static_cast<uint32_t>(text.size()));
    bytes += text;
    // The checksum covers the length and the description but not the magic, matching what
    // ParseRunJournal checks.
    Put(bytes, Checksum(std::string_view(bytes).substr(Magic.size())));
    return bytes;
}

void AppendRunJournalRecord(std::string& bytes, uint32_t index, const TSample& sample, double frameTimeS)
{
    const std::size_t start = bytes.size();
    Put(bytes, index);
    // The u32 index and seven doubles make 4 + 56 = 60 bytes, and the CRC brings the record to 64.
    for (const double value : {sample.AngleX, sample.AngleY, sample.DistX, sample.DistY, sample.MouseX,
                               sample.MouseY, frameTimeS})
        Put(bytes, value);
    Put(bytes, Checksum(std::string_view(bytes).substr(start)));
}

void AppendRunJournalEvent(std::string& bytes, uint32_t ordinal, const RunSidecarEvent& event)
{
    // An overlong key or an ordinal that would set the tag bit cannot fit this layout, so nothing
    // is appended.
    if (event.Key.size() > LongestEventKey || ordinal >= EventTag)
        return;
    const std::size_t start = bytes.size();
    Put(bytes, EventTag | ordinal);
    Put(bytes, event.TimeS);
    Put(bytes, static_cast<uint32_t>(event.Sample));
    Put(bytes, static_cast<uint8_t>(event.Press ? 1 : 0));
    Put(bytes, static_cast<uint8_t>(event.Key.size()));
    bytes += event.Key;
    // Pads to 60 bytes: with a 5-byte key, 18 + 5 = 23 bytes are written, followed by 37 zeros.
    bytes.append(RecordBodyBytes - (bytes.size() - start), '\0');
    Put(bytes, Checksum(std::string_view(bytes).substr(start)));
}

void AppendRunJournalShown(std::string& bytes, uint32_t index, double shownS)
{
    if (index >= ShownTag)
        return;
    const std::size_t start = bytes.size();
    Put(bytes, ShownTag | index);
    Put(bytes, shownS);
    // The tag and the time make 12 bytes, followed by 48 zeros.
    bytes.append(RecordBodyBytes - (bytes.size() - start), '\0');
    Put(bytes, Checksum(std::string_view(bytes).substr(start)));
}

namespace {

// Every kept sample's shown time, in the order of the samples, when each has
// one a sidecar can hold; none otherwise.
std::vector<double> ShownOfKept(const std::vector<uint32_t>& indices, const std::vector<double>& frameTimes,
                                const std::vector<std::optional<double>>& shownByIndex)
{
    std::vector<double> shown;
    shown.reserve(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A kept index with no intact shown record, including one past the end of shownByIndex,
        // voids the whole list.
        const std::optional<double> at = indices[i] < shownByIndex.size() ? shownByIndex[indices[i]] : std::nullopt;
        // The list is all or nothing: a time before its frame started, or one not strictly later
        // than the previous sample's, also empties it.
        if (!at || *at < frameTimes[i] || (!shown.empty() && !(*at > shown.back())))
            return {};
        shown.push_back(*at);
    }
    return shown;
}

// The event a record's body holds, or nothing when it holds none a run could have.
std::optional<RunSidecarEvent> EventOf(std::string_view body)
{
    RunSidecarEvent event;
    // The offsets match AppendRunJournalEvent: tag at 0, time at 4, sample at 12, kind at 16,
    // length at 17, key from 18.
    event.TimeS = Take<double>(body, 4);
    const uint32_t sample = Take<uint32_t>(body, 12);
    const auto kind = Take<uint8_t>(body, 16);
    const auto length = Take<uint8_t>(body, 17);
    if (!std::isfinite(event.TimeS) || sample >= static_cast<uint32_t>(MaxSamples) || kind > 1
        || length > LongestEventKey)
        return std::nullopt;
    event.Sample = static_cast<int32_t>(sample);
    event.Press = kind == 1;
    event.Key = std::string(body.substr(EventKeyAt, length));
    // Only names IsResponseKeyName accepts count as a run's key; anything else makes the record
    // damage.
    if (!IsResponseKeyName(event.Key))
        return std::nullopt;
    return event;
}

} // namespace

bool RunJournalHeaderIsIncomplete(std::string_view bytes)
{
    // Only a prefix of the magic counts as a header in progress, so "NCKJR" is incomplete, while
    // other leading bytes are not a journal. An empty file is incomplete too.
    const std::size_t known = std::min(bytes.size(), Magic.size());
    if (bytes.substr(0, known) != Magic.substr(0, known))
        return false;
    if (bytes.size() < RunJournalHeaderFixedBytes)
        return true;
    const uint32_t length = Take<uint32_t>(bytes, Magic.size());
    // Once the 12 fixed bytes are present, the header is incomplete only if its length is
    // plausible and the file ends before the header's checksum.
    return length <= MaxRunJournalDescriptionBytes
           && bytes.size() < RunJournalHeaderFixedBytes + length + RunJournalHeaderEndBytes;
}

RunJournalContents ParseRunJournal(std::string_view bytes)
{
    // Tested first so that a header cut short, including an empty file, gets its own message.
    if (RunJournalHeaderIsIncomplete(bytes))
        NotAJournal("its header was cut short");
    if (!bytes.starts_with(Magic))
        NotAJournal("it does not start as one");
    const uint32_t length = Take<uint32_t>(bytes, Magic.size());
    if (length > MaxRunJournalDescriptionBytes)
        NotAJournal("its header is damaged");
    // Past the two checks above, the file holds at least headerEnd + 4 bytes, so the checksum read
    // below stays in bounds.
    const std::size_t headerEnd = RunJournalHeaderFixedBytes + length;
    if (Take<uint32_t>(bytes, headerEnd) != Checksum(bytes.substr(Magic.size(), headerEnd - Magic.size())))
        NotAJournal("its header is damaged");

    RunJournalContents contents;
    try {
        contents.Description = ParseRunSidecar(bytes.substr(RunJournalHeaderFixedBytes, length));
    } catch (const DataFileError& error) {
        NotAJournal("its description: " + error.Message());
    }

    // Records are of one size and each checks itself, so one that is damaged
    // costs only its own sample: the rest are read on past it.
    std::string_view records = bytes.substr(headerEnd + RunJournalHeaderEndBytes);
    struct Kept {
        uint32_t Index;
        TSample Sample;
        double FrameTimeS;
    };
    std::vector<Kept> kept;
    std::vector<std::pair<uint32_t, RunSidecarEvent>> events;
    std::vector<bool> seen;
    std::vector<bool> seenEvents;
    std::vector<std::optional<double>> shownByIndex;
    // badSinceLastKept is damage since the last kept sample or event, and badBeforeAKept is damage
    // that some later kept record followed.
    bool badSinceLastKept = false;
    bool badBeforeAKept = false;
    for (; records.size() >= RunJournalRecordBytes; records.remove_prefix(RunJournalRecordBytes)) {
        const std::string_view body = records.substr(0, RecordBodyBytes);
        const uint32_t index = Take<uint32_t>(body, 0);
        const bool checked = Take<uint32_t>(records, RecordBodyBytes) == Checksum(body);
        // A shown-time record: the event bit must be clear, since an event's ordinal may itself
        // have the second bit set.
        if ((index & ShownTag) && !(index & EventTag)) {
            if (!checked) {
                badSinceLastKept = true;
                continue;
            }
            // A time no run could have costs only itself.
            const uint32_t sample = index & ~ShownTag;
            const double at = Take<double>(body, 4);
            // A shown time out of range is dropped without counting as damage, and a later intact
            // time for the same sample replaces an earlier one. Neither case counts as a kept
            // record.
            if (sample < static_cast<uint32_t>(MaxSamples) && std::isfinite(at)) {
                if (sample >= shownByIndex.size())
                    shownByIndex.resize(sample + 1);
                shownByIndex[sample] = at;
            }
            continue;
        }
        if (index & EventTag) {
            const uint32_t ordinal = index & ~EventTag;
            std::optional<RunSidecarEvent> event = checked && ordinal < MaxRunJournalEvents ? EventOf(body) : std::nullopt;
            // A repeated ordinal counts as damage, so the first intact copy wins.
            if (!event || (ordinal < seenEvents.size() && seenEvents[ordinal])) {
                badSinceLastKept = true;
                continue;
            }
            if (ordinal >= seenEvents.size())
                seenEvents.resize(ordinal + 1, false);
            seenEvents[ordinal] = true;
            // An intact event counts as kept: any damage seen since the last kept record now lies
            // before a kept one.
            badBeforeAKept = badBeforeAKept || badSinceLastKept;
            badSinceLastKept = false;
            events.emplace_back(ordinal, std::move(*event));
            continue;
        }
        std::array<double, 7> values{};
        std::memcpy(values.data(), body.data() + 4, sizeof values);
        // A value no ".nck" file can hold is damage too, however it came.
        const bool intact = checked && index < static_cast<uint32_t>(MaxSamples)
                            && std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })
                            && (index >= seen.size() || !seen[index]);
        if (!intact) {
            badSinceLastKept = true;
            continue;
        }
        if (index >= seen.size())
            seen.resize(index + 1, false);
        seen[index] = true;
        badBeforeAKept = badBeforeAKept || badSinceLastKept;
        badSinceLastKept = false;
        kept.push_back({index, TSample{values[0], values[1], values[2], values[3], values[4], values[5]}, values[6]});
    }
    // Records may lie in any order on disk; samples come out sorted by index, with each one's
    // frame time alongside.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.Index < b.Index; });
    std::vector<uint32_t> keptIndices;
    for (const Kept& record : kept) {
        contents.Samples.push_back(record.Sample);
        contents.FrameTimesS.push_back(record.FrameTimeS);
        keptIndices.push_back(record.Index);
    }
    contents.ShownS = ShownOfKept(keptIndices, contents.FrameTimesS, shownByIndex);
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [ordinal, event] : events)
        contents.Events.push_back(std::move(event));
    // These are the indices below the highest kept one that never had an intact record: kept 0, 1
    // and 3 give seen a size of 4 and Missing {2}.
    for (uint32_t index = 0; index < seen.size(); ++index)
        if (!seen[index])
            contents.Missing.push_back(static_cast<int32_t>(index));
    // A tail shorter than 64 bytes, or damage after the last kept record, means CutShort but not
    // Damaged.
    contents.CutShort = !records.empty() || badSinceLastKept;
    // Damaged is set only by a gap or damage that an intact record follows: kept 0, 1 and 3 is
    // Damaged, while kept 0, 1, 2 followed by a bad record is only CutShort.
    contents.Damaged = badBeforeAKept || !contents.Missing.empty();
    return contents;
}

std::string RunJournalFileName(std::string_view prefix, std::string_view random)
{
    return std::string(NameStart) + std::string(prefix) + std::string(NameMiddle) + std::string(random)
           + std::string(NameEnd);
}

bool IsRunJournalFileName(std::string_view name)
{
    // At least one character must lie beyond the three fixed pieces, and the middle may be found
    // anywhere after the leading dot.
    return name.size() > NameStart.size() + NameMiddle.size() + NameEnd.size() && name.starts_with(NameStart)
           && name.ends_with(NameEnd) && name.find(NameMiddle) != std::string_view::npos;
}

std::string RunJournalRandomPart(std::string_view name)
{
    if (!IsRunJournalFileName(name))
        return {};
    name.remove_suffix(NameEnd.size());
    // Takes the text after the last "journal-": ".sub-P07_journal-k3j9.nckj" gives "k3j9".
    return std::string(name.substr(name.rfind(NameMiddle) + NameMiddle.size()));
}
