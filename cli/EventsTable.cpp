#include "cli/EventsTable.h"

#include "cli/CsvText.h"
#include "cli/RunColumns.h"
#include "cli/ShortestDecimal.h"

namespace {

// The run's ids: the run columns but the frame rate, which says nothing of a key.
constexpr std::size_t IdColumns = 5;

} // namespace

std::string EventsTableHeader()
{
    std::string header = "file";
    for (std::size_t i = 0; i < IdColumns; ++i)
        header += "," + RunColumnNames()[i];
    return header + ",key,kind,time_s,sample\n";
}

void AppendEventsTableRows(std::string& text, const Recording& recording)
{
    if (!recording.Sidecar || !recording.Sidecar->Events)
        return;
    const std::vector<std::string> run = RunCells(recording, std::nullopt, TableFormat::Csv);
    std::string ids = CsvTextField(recording.File);
    for (std::size_t i = 0; i < IdColumns; ++i)
        ids += "," + run[i];
    for (const RunSidecarEvent& event : *recording.Sidecar->Events) {
        text += ids;
        text += ',';
        text += event.Key; // a key's name, checked by the reader: no quoting needed
        text += event.Press ? ",press," : ",release,";
        text += ShortestDecimal(event.TimeS);
        text += ',';
        text += std::to_string(event.Sample);
        text += '\n';
    }
}
