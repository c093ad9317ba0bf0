#include "cli/BidsTables.h"

#include "cli/AcquisitionTime.h"
#include "cli/FileTable.h"
#include "cli/ShortestDecimal.h"
#include "core/Overloaded.h"
#include "data/RunFields.h"

#include <array>

namespace {

constexpr char Tab = '\t';

// The sidecar's fields the scans table holds after the file and its start.
constexpr std::array ScansFields = {&RunFieldNamed("control_x"), &RunFieldNamed("control_y"),
                                    &RunFieldNamed("disturb_x"), &RunFieldNamed("disturb_y"),
                                    &RunFieldNamed("frame_rate"), &RunFieldNamed("stopped_early")};

std::string Cell(const std::optional<RunFieldScalar>& value)
{
    if (!value)
        return std::string(NotAvailable);
    return std::visit(Overloaded{[](const std::string& text) { return text; },
                                 [](bool flag) { return std::string(flag ? "true" : "false"); },
                                 [](int64_t number) { return std::to_string(number); },
                                 [](double number) { return ShortestDecimal(number); }},
                      *value);
}

std::string StartCell(const RunSidecar& description)
{
    const std::optional<std::string> start =
        description.Started ? AcquisitionTime(*description.Started) : std::nullopt;
    return start.value_or(std::string(NotAvailable));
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
    std::string text = "filename\tacq_time";
    for (const RunField* field : ScansFields)
        text += Tab + std::string(field->Name);
    text += '\n';
    for (const PlannedRun* run : runs) {
        const RunSidecar& d = run->Description;
        text += "beh/" + BehFileStem(run->Name, task) + ".tsv";
        text += Tab + StartCell(d);
        for (const RunField* field : ScansFields) {
            text += Tab;
            text += Cell(ScalarOf(d, *field));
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
