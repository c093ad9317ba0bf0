/*
 * Formats recordings as rows of the long table. Each row is the run's cells (the file, the sidecar
 * fields in DescriptionFields order, the frame rate), then the sample number, its time and the
 * sample's own cells. RunCells builds that shared front once per recording, and
 * AppendLongTableRows repeats it before every sample. LongTableHeader names the columns from the
 * same DescriptionFields, so header and rows stay in step when a field is added or moved.
 */
#include "cli/LongTable.h"

#include "cli/CsvText.h"
#include "cli/FileTable.h"
#include "cli/SampleCells.h"
#include "cli/ShortestDecimal.h"
#include "core/Overloaded.h"
#include "data/RunFields.h"

#include <algorithm>
#include <array>

namespace {

constexpr char Separator = ',';

// The sidecar's fields each row starts with after the file; the frame rate
// the times were worked out with follows them.
constexpr std::array DescriptionFields = {
    &RunFieldNamed("participant"), &RunFieldNamed("session"),   &RunFieldNamed("run"),
    &RunFieldNamed("condition"),   &RunFieldNamed("practice"),  &RunFieldNamed("control_x"),
    &RunFieldNamed("control_y"),   &RunFieldNamed("disturb_x"), &RunFieldNamed("disturb_y"),
    &RunFieldNamed("set_x"),       &RunFieldNamed("set_y"),     &RunFieldNamed("stopped_early"),
    &RunFieldNamed("rating")};

// Each kind of scalar gets the tool's CSV form. Text is quoted as CSV needs, flags go through
// TableFlag, integers are written as they are and doubles as the shortest decimal. An absent value
// gives an empty cell.
std::string Cell(const std::optional<RunFieldScalar>& value)
{
    if (!value)
        return {};
    return std::visit(Overloaded{[](const std::string& text) { return CsvTextField(text); },
                                 [](bool flag) { return TableFlag(flag, TableFormat::Csv); },
                                 [](int64_t number) { return std::to_string(number); },
                                 [](double number) { return ShortestDecimal(number); }},
                      *value);
}

// The cells every row of the recording starts with, up to and with the
// separator before `sample`.
std::string RunCells(const Recording& recording, std::optional<double> frameRate)
{
    // With no sidecar an empty RunSidecar stands in, so the loop below still writes one separator
    // and one cell per field, and the column count does not change.
    const RunSidecar none;
    const RunSidecar& s = recording.Sidecar ? *recording.Sidecar : none;
    std::string cells = CsvTextField(recording.File);
    for (const RunField* field : DescriptionFields) {
        cells += Separator;
        cells += Cell(ScalarOf(s, *field));
    }
    cells += Separator;
    // Without a frame rate only the value is missing; both separators stay, so the columns still
    // line up.
    if (frameRate)
        cells += ShortestDecimal(*frameRate);
    cells += Separator;
    return cells;
}

} // namespace

std::string LongTableHeader()
{
    std::string header = "file";
    for (const RunField* field : DescriptionFields)
        header += Separator + std::string(field->Name);
    return header + ",frame_rate,sample,time_s," + CsvHeader() + '\n';
}

void AppendLongTableRows(std::string& text, const Recording& recording, const SampleLines& lines,
                         std::optional<std::span<const double>> times,
                         std::optional<double> frameRate, std::size_t first)
{
    const std::string front = RunCells(recording, frameRate);
    // Grown once: a row is the run's cells and at most seven short numbers.
    constexpr std::size_t NumbersOfARow = 8 * 12;
    // Clamped so that a `first` past the end gives zero rows instead of an unsigned wrap-around.
    // For example, 100 samples with first 120 give 100 − 100 = 0, and the loop below does not run.
    const std::size_t rowCount = recording.Samples.size() - std::min(first, recording.Samples.size());
    // For example, 1000 rows with a 60-character front reserve 1000 × (60 + 96) = 156000 more
    // characters.
    text.reserve(text.size() + rowCount * (front.size() + NumbersOfARow));
    for (std::size_t i = first; i < recording.Samples.size(); ++i) {
        text += front;
        text += std::to_string(i);
        text += Separator;
        // Without times only the value is left out, so time_s stays an empty cell between its
        // separators.
        if (times)
            AppendShortestDecimal(text, (*times)[i]);
        AppendSampleCells(text, recording.Samples[i], lines.Line(i), Separator);
        text += '\n';
    }
}
