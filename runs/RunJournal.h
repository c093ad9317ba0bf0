#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A run's journal: what the run has recorded so far, on disk while it goes
// on, so that a run the program never got to save (a crash, a kill, a power
// cut) can be rebuilt at the next start.
//
// The file is a header, then one fixed-size record per sample, each with its
// own checksum, appended as the run goes on:
//   header: "NCKJRNL1", the description's length (u32), the run's
//           description as sidecar JSON (the fields known at its first
//           frame), a CRC-32 of the length and the description (u32);
//   record: the sample's index (u32), its six values and the start of its
//           frame in seconds from the run's first frame (seven doubles), a
//           CRC-32 of the 60 bytes before it (u32): 64 bytes in all.
// A key's press or release during the run is a record of the same size: its
// number among the run's events with the top bit set (u32), its time in
// seconds from the run's first frame (double), the sample on the screen
// (u32), 1 for a press or 0 for a release (u8), the key's name (u8 length,
// then its bytes), zeros up to the CRC-32 of the 60 bytes before it (u32).
// When a sample's frame had been shown is a record of the same size too: the
// sample's index with the second bit from the top set (u32), the time in
// seconds from the run's first frame (double), zeros up to the CRC-32 of the
// 60 bytes before it (u32). It follows the sample's record.
// Numbers are in the machine's own byte order: a journal is read back by the
// machine that wrote it. A write cut short by a crash leaves a record whose
// length or checksum is wrong; every whole record before it is kept.

inline constexpr std::size_t RunJournalRecordBytes = 64;
// Far beyond a description's few hundred bytes, which holds no frame times.
inline constexpr std::size_t MaxRunJournalDescriptionBytes = 64 * 1024;
// The header's bytes before the description, and after it.
inline constexpr std::size_t RunJournalHeaderFixedBytes = 8 + 4;
inline constexpr std::size_t RunJournalHeaderEndBytes = 4;
// The events a journal keeps of a run at most.
inline constexpr std::size_t MaxRunJournalEvents = 8192;
inline constexpr std::size_t MaxRunJournalBytes
    = RunJournalHeaderFixedBytes + MaxRunJournalDescriptionBytes + RunJournalHeaderEndBytes
      + (2 * static_cast<std::size_t>(MaxSamples) + MaxRunJournalEvents) * RunJournalRecordBytes;

// The header of a journal for the run `description` tells of; its sample
// count, frame times and events are left out.
std::string RunJournalHeader(RunSidecar description);

// Appends the record of sample `index` to `bytes`.
void AppendRunJournalRecord(std::string& bytes, uint32_t index, const TSample& sample, double frameTimeS);

// Appends the record of the run's event number `ordinal`. A key's name
// longer than a record holds is no key of the run's and is not written.
void AppendRunJournalEvent(std::string& bytes, uint32_t ordinal, const RunSidecarEvent& event);

// Appends the record of when sample `index`'s frame was shown.
void AppendRunJournalShown(std::string& bytes, uint32_t index, double shownS);

struct RunJournalContents {
    RunSidecar Description; // as the header gave it
    std::vector<TSample> Samples;     // in the order of their indices
    std::vector<double> FrameTimesS; // one per sample
    // One per sample when every kept sample's frame has an intact shown time,
    // rising and none before its frame's start; none otherwise.
    std::vector<double> ShownS;
    std::vector<RunSidecarEvent> Events; // every intact one, in the order they came
    // The indices lost between those kept, ascending.
    std::vector<int32_t> Missing;
    // Bytes after the last whole record (a write cut short), or damaged
    // records after the last intact one: none of it is kept.
    bool CutShort = false;
    // A record before an intact one was damaged or is missing: more than a
    // kill or a power cut does to a journal.
    bool Damaged = false;
};

// What a journal's bytes hold: the description and every intact record (its
// checksum right, its values finite, its index new and below MaxSamples; an
// event's number new and below MaxRunJournalEvents, its key a key's name),
// wherever it lies, in the order of the indices. Throws DataFileError when
// the header is damaged or not a journal's; RunJournalHeaderIsIncomplete says
// when it was merely cut short (the run then recorded nothing).
RunJournalContents ParseRunJournal(std::string_view bytes);

// True when `bytes` are the start of a header that was cut short while it was
// being written: no sample can follow such a header.
bool RunJournalHeaderIsIncomplete(std::string_view bytes);

// ".<prefix>journal-<random>.nckj": hidden, and naming whose run it is
// (".sub-P07_ses-2_journal-k3j9x0a1.nckj").
std::string RunJournalFileName(std::string_view prefix, std::string_view random);
bool IsRunJournalFileName(std::string_view name);
// The "<random>" of such a name.
std::string RunJournalRandomPart(std::string_view name);
