#include "cli/LongTable.h"

#include "cli/CsvText.h"
#include "cli/FileTable.h"
#include "cli/ShortestDecimal.h"

#include <algorithm>

namespace {

constexpr char Separator = ',';

std::string Cell(const std::optional<std::string>& text)
{
    return text ? CsvTextField(*text) : std::string();
}

std::string Cell(const std::optional<int32_t>& number)
{
    return number ? std::to_string(*number) : std::string();
}

std::string Cell(const std::optional<bool>& flag)
{
    return flag ? TableFlag(*flag, TableFormat::Csv) : "";
}

std::string Cell(const std::optional<double>& number)
{
    return number ? ShortestDecimal(*number) : std::string();
}

// The cells every row of the recording starts with, up to and with the
// separator before `sample`.
std::string RunCells(const Recording& recording, std::optional<double> frameRate)
{
    const RunSidecar none;
    const RunSidecar& s = recording.Sidecar ? *recording.Sidecar : none;
    std::string cells = CsvTextField(recording.File);
    for (const std::string& cell :
         {Cell(s.Participant), Cell(s.Session), Cell(s.Run), Cell(s.Condition), Cell(s.Practice),
          Cell(s.ControlX), Cell(s.ControlY), Cell(s.DisturbX), Cell(s.DisturbY), Cell(s.SetX),
          Cell(s.SetY), Cell(s.StoppedEarly), Cell(frameRate)}) {
        cells += Separator;
        cells += cell;
    }
    cells += Separator;
    return cells;
}

} // namespace

std::string LongTableHeader()
{
    return "file,participant,session,run,condition,practice,control_x,control_y,disturb_x,disturb_y,"
           "set_x,set_y,stopped_early,frame_rate,sample,time_s,"
           + CsvHeader() + '\n';
}

void AppendLongTableRows(std::string& text, const Recording& recording,
                         std::optional<std::span<const double>> times,
                         std::optional<double> frameRate, std::size_t first)
{
    const std::string front = RunCells(recording, frameRate);
    // Grown once: a row is the run's cells and at most seven short numbers.
    constexpr std::size_t NumbersOfARow = 8 * 12;
    const std::size_t rowCount = recording.Samples.size() - std::min(first, recording.Samples.size());
    text.reserve(text.size() + rowCount * (front.size() + NumbersOfARow));
    for (std::size_t i = first; i < recording.Samples.size(); ++i) {
        text += front;
        text += std::to_string(i);
        text += Separator;
        if (times)
            AppendShortestDecimal(text, (*times)[i]);
        for (int p = 1; p <= SeriesCount; ++p) {
            text += Separator;
            AppendShortestDecimal(text, SeriesValue(recording.Samples[i], p));
        }
        text += '\n';
    }
}
