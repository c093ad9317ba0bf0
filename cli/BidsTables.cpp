#include "cli/BidsTables.h"

#include "cli/AcquisitionTime.h"
#include "cli/FileTable.h"
#include "cli/ShortestDecimal.h"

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

std::string Cell(const std::optional<std::string>& text)
{
    return text ? *text : std::string(NotAvailable);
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
                       "stopped_early\n";
    for (const PlannedRun* run : runs) {
        const RunSidecar& d = run->Description;
        text += "beh/" + BehFileStem(run->Name, task) + ".tsv";
        for (const std::string& cell :
             {StartCell(d), Cell(d.ControlX), Cell(d.ControlY), Cell(d.DisturbX), Cell(d.DisturbY),
              Cell(d.FrameRate), Cell(d.StoppedEarly)}) {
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
