#include "cli/BidsTables.h"

#include "cli/AcquisitionTime.h"
#include "cli/FileTable.h"
#include "cli/ShortestDecimal.h"
#include "data/MessageText.h"

namespace {

constexpr char Tab = '\t';

std::string Cell(const std::optional<bool>& flag)
{
    return flag ? (*flag ? "true" : "false") : std::string(NotAvailable);
}

std::string Cell(const std::optional<double>& number)
{
    return number ? ShortestDecimal(*number) : std::string(NotAvailable);
}

// A text from a sidecar can hold anything: a tab or a line break would split
// the table, so control bytes are escaped as messages escape them.
std::string Cell(const std::optional<std::string>& text)
{
    return text ? EscapedForMessage(*text) : std::string(NotAvailable);
}

template <typename Integer>
std::string Cell(const std::optional<Integer>& number)
{
    return number ? std::to_string(*number) : std::string(NotAvailable);
}

// The protocol's cells: file, sha256, row, position, rows, order.
std::vector<std::string> ProtocolCells(const std::optional<RunSidecarProtocol>& protocol)
{
    if (!protocol)
        return std::vector<std::string>(6, std::string(NotAvailable));
    return {Cell(std::optional(protocol->File)),     Cell(std::optional(protocol->Sha256)),
            std::to_string(protocol->Row),           std::to_string(protocol->Position),
            std::to_string(protocol->Rows),          Cell(std::optional(protocol->Order))};
}

// How long the run was to last, in seconds: its planned samples at its frame
// rate (a protocol row sets both).
std::optional<double> PlannedDuration(const RunSidecar& d)
{
    if (!d.RunLength || !d.FrameRate || !(*d.FrameRate > 0.0))
        return std::nullopt;
    return static_cast<double>(*d.RunLength) / *d.FrameRate;
}

std::string StartCell(const RunSidecar& description)
{
    return description.Started ? Cell(AcquisitionTime(*description.Started)) : std::string(NotAvailable);
}

} // namespace

std::string BehTsvHeader()
{
    std::string header = "sample\ttime_s";
    for (int p = 1; p <= SeriesCount; ++p)
        header += Tab + std::string(SeriesName(p));
    return header + '\n';
}

void AppendBehTsvRows(std::string& text, std::span<const TSample> samples,
                      std::optional<std::span<const double>> times)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        text += std::to_string(i);
        text += Tab;
        if (times)
            AppendShortestDecimal(text, (*times)[i]);
        else
            text += NotAvailable;
        for (int p = 1; p <= SeriesCount; ++p) {
            text += Tab;
            AppendShortestDecimal(text, SeriesValue(samples[i], p));
        }
        text += '\n';
    }
}

std::string ScansTsv(const std::vector<const PlannedRun*>& runs, std::string_view task)
{
    std::string text = "filename\tacq_time\tcontrol_x\tcontrol_y\tdisturb_x\tdisturb_y\tframe_rate\t"
                       "stopped_early\tcondition\tpractice\tduration_s\trecovered\tseed\tprotocol_file\t"
                       "protocol_sha256\tprotocol_row\tprotocol_position\tprotocol_rows\tprotocol_order\n";
    for (const PlannedRun* run : runs) {
        const RunSidecar& d = run->Description;
        text += "beh/" + BehFileStem(run->Name, task) + ".tsv";
        std::vector<std::string> cells = {StartCell(d),        Cell(d.ControlX),  Cell(d.ControlY),
                                          Cell(d.DisturbX),    Cell(d.DisturbY),  Cell(d.FrameRate),
                                          Cell(d.StoppedEarly), Cell(d.Condition), Cell(d.Practice),
                                          Cell(PlannedDuration(d)), Cell(d.Recovered), Cell(d.Seed)};
        for (std::string& cell : ProtocolCells(d.Protocol))
            cells.push_back(std::move(cell));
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
    for (const std::string& participant : participants)
        text += "sub-" + participant + '\n';
    return text;
}
