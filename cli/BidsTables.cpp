/*
 * Writes the tab-separated tables of a BIDS dataset: each run's beh table, the scans table of a
 * participant and session, participants.tsv and the key events table. An unknown value becomes
 * NotAvailable. The Cell overloads turn sidecar scalars, texts and numbers into cells, escaping
 * text as messages do. The scans table's columns come from three fixed arrays of run fields placed
 * around the planned duration and six protocol columns. ScansTsv writes the header and every row
 * from the same arrays in the same order, which keeps cells under their column names.
 */
#include "cli/BidsTables.h"

#include "cli/AcquisitionTime.h"
#include "cli/FileTable.h"
#include "cli/SampleCells.h"
#include "cli/ShortestDecimal.h"
#include "core/Overloaded.h"
#include "data/MessageText.h"
#include "data/RunFields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr char Tab = '\t';

// The sidecar's fields the scans table holds after the file and its start.
constexpr std::array ScansFields = {&RunFieldNamed("control_x"), &RunFieldNamed("control_y"),
                                    &RunFieldNamed("disturb_x"), &RunFieldNamed("disturb_y"),
                                    &RunFieldNamed("frame_rate"), &RunFieldNamed("stopped_early"),
                                    &RunFieldNamed("condition"),  &RunFieldNamed("practice")};
// ... then the planned duration, then these, then the protocol's cells.
constexpr std::array ScansFieldsAfterDuration = {&RunFieldNamed("recovered"), &RunFieldNamed("seed")};
// ... and these after the protocol's cells.
constexpr std::array ScansFieldsAfterProtocol = {&RunFieldNamed("rerun_of"), &RunFieldNamed("rating_scale"),
                                                 &RunFieldNamed("rating"), &RunFieldNamed("rating_time_s")};

std::string Cell(const std::optional<RunFieldScalar>& value)
{
    if (!value)
        return std::string(NotAvailable);
    // A text from a sidecar can hold anything: a tab or a line break would
    // split the table, so control bytes are escaped as messages escape them.
    return std::visit(Overloaded{[](const std::string& text) { return EscapedForMessage(text); },
                                 [](bool flag) { return std::string(flag ? "true" : "false"); },
                                 [](int64_t number) { return std::to_string(number); },
                                 [](double number) { return ShortestDecimal(number); }},
                      *value);
}

std::string Cell(const std::optional<std::string>& text)
{
    return text ? EscapedForMessage(*text) : std::string(NotAvailable);
}

std::string Cell(const std::optional<double>& number)
{
    return number ? ShortestDecimal(*number) : std::string(NotAvailable);
}

// The protocol's cells: file, sha256, row, position, rows, order.
std::vector<std::string> ProtocolCells(const std::optional<RunSidecarProtocol>& protocol)
{
    // Six cells of NotAvailable keep a run without a protocol as wide as the header's six protocol
    // columns.
    if (!protocol)
        return std::vector<std::string>(6, std::string(NotAvailable));
    // Row, position and row count are written as plain integers; file, hash and order are escaped
    // as text.
    return {Cell(std::optional(protocol->File)),     Cell(std::optional(protocol->Sha256)),
            std::to_string(protocol->Row),           std::to_string(protocol->Position),
            std::to_string(protocol->Rows),          Cell(std::optional(protocol->Order))};
}

// How long the run was to last, in seconds: its planned samples at its frame
// rate (a protocol row sets both).
std::optional<double> PlannedDuration(const RunSidecar& d)
{
    // The test !(rate > 0) also rejects NaN as well as zero or negative rates. For example, 900
    // samples at 15 fps give 60 seconds.
    if (!d.RunLength || !d.FrameRate || !(*d.FrameRate > 0.0))
        return std::nullopt;
    return static_cast<double>(*d.RunLength) / *d.FrameRate;
}

std::string StartCell(const RunSidecar& description)
{
    // The cell is NotAvailable both when the sidecar has no start and when AcquisitionTime yields
    // nothing for it.
    const std::optional<std::string> start =
        description.Started ? AcquisitionTime(*description.Started) : std::nullopt;
    return start.value_or(std::string(NotAvailable));
}

} // namespace

std::string BehTsvHeader()
{
    // The column names after time_s are SeriesName(1) to SeriesName(SeriesCount), each after a
    // tab.
    std::string header = "sample\ttime_s";
    for (int p = 1; p <= SeriesCount; ++p)
        header += Tab + std::string(SeriesName(p));
    return header + '\n';
}

void AppendBehTsvRows(std::string& text, std::span<const TSample> samples, const SampleLines& lines,
                      std::optional<std::span<const double>> times)
{
    // The sample column is the index from 0. When times are given, they must hold at least as many
    // entries as samples, since they are indexed by i without a check.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        text += std::to_string(i);
        text += Tab;
        if (times)
            AppendShortestDecimal(text, (*times)[i]);
        else
            text += NotAvailable;
        // The values come from the file's own text line for the sample, not from re-formatting the
        // doubles.
        AppendSampleCells(text, samples[i], lines.Line(i), Tab);
        text += '\n';
    }
}

std::string ScansTsv(const std::vector<const PlannedRun*>& runs, std::string_view task)
{
    // The header is built from the same arrays, in the same order, as each row below.
    std::string text = "filename\tacq_time";
    for (const RunField* field : ScansFields)
        text += Tab + std::string(field->Name);
    text += "\tduration_s";
    for (const RunField* field : ScansFieldsAfterDuration)
        text += Tab + std::string(field->Name);
    text += "\tprotocol_file\tprotocol_sha256\tprotocol_row\tprotocol_position\tprotocol_rows\tprotocol_order";
    for (const RunField* field : ScansFieldsAfterProtocol)
        text += Tab + std::string(field->Name);
    text += '\n';
    for (const PlannedRun* run : runs) {
        const RunSidecar& d = run->Description;
        // The file name is relative to the scans table's folder and is the row's first cell; every
        // later cell, from acq_time on, is written after a tab.
        text += "beh/" + BehFileStem(run->Name, task) + ".tsv";
        std::vector<std::string> cells = {StartCell(d)};
        for (const RunField* field : ScansFields)
            cells.push_back(Cell(ScalarOf(d, *field)));
        cells.push_back(Cell(PlannedDuration(d)));
        for (const RunField* field : ScansFieldsAfterDuration)
            cells.push_back(Cell(ScalarOf(d, *field)));
        // The protocol's six cells are moved out of the temporary vector that ProtocolCells
        // returns.
        for (std::string& cell : ProtocolCells(d.Protocol))
            cells.push_back(std::move(cell));
        for (const RunField* field : ScansFieldsAfterProtocol)
            cells.push_back(Cell(ScalarOf(d, *field)));
        for (const std::string& cell : cells) {
            text += Tab;
            text += cell;
        }
        text += '\n';
    }
    return text;
}

std::string ParticipantsTsv(const std::vector<std::string>& participants)
{
    std::string text = "participant_id\n";
    // Labels are written as given, after "sub-", with no escaping.
    for (const std::string& participant : participants)
        text += "sub-" + participant + '\n';
    return text;
}

std::string EventsTsv(const std::vector<RunSidecarEvent>& events)
{
    std::string text = "onset\tduration\ttrial_type\tsample\n";
    // Only presses make rows. Each press looks ahead for the next event of the same key, so the
    // cost grows with the square of the event count.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RunSidecarEvent& press = events[i];
        if (!press.Press)
            continue;
        const auto release = std::find_if(events.begin() + static_cast<std::ptrdiff_t>(i) + 1, events.end(),
                                          [&](const RunSidecarEvent& e) { return e.Key == press.Key; });
        // If that next event is another press, or there is none, the press counts as not released
        // and its duration is NotAvailable.
        const bool released = release != events.end() && !release->Press;
        // The onset is the press's own time. For example, a press at 1.000001 and a release at
        // 1.250002 can differ by a double with rounding noise, which the rounding to the
        // microsecond turns back into 0.250001.
        text += ShortestDecimal(press.TimeS);
        text += Tab;
        // The times are to the microsecond, and so is the time between them.
        text += released ? ShortestDecimal(std::round((release->TimeS - press.TimeS) * 1e6) / 1e6)
                         : std::string(NotAvailable);
        text += Tab;
        // The key name is written as recorded, with no escaping.
        text += press.Key;
        text += Tab;
        text += std::to_string(press.Sample);
        text += '\n';
    }
    return text;
}
