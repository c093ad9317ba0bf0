/*
 * Carries out info, csv (to standard output, a file or a folder), the long CSV table, import,
 * stats and plot once their command lines are checked. A command first gathers what it reads into
 * an InputFiles set and checks its output against it with MayWrite. It then runs each file's work
 * through ForOneFile, folding per-file exit codes with std::max so the worst is returned and one
 * bad file does not stop the rest. Files found without a time axis are collected during a run and
 * reported once at its end by NoteFilesWithoutTimes. Writes to named files go through
 * WriteOutputFile or a SafeFileWriter, whose DataFileError becomes a message and ExitDataProblem.
 */
#include "cli/Commands.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/FitCommand.h"
#include "cli/LongTable.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "cli/PerFile.h"
#include "cli/ProgramName.h"
#include "cli/LoadRecording.h"
#include "analysis/SeriesStatistics.h"
#include "cli/ShortestDecimal.h"
#include "cli/TextTable.h"
#include "core/PlotColours.h"
#include "data/DataFileError.h"
#include "data/FileSource.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/NckFileName.h"
#include "data/PlotGeometry.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace {

// Written in stats cells where a measure has no value, in the table and in CSV alike.
constexpr std::string_view NotAvailable = "n/a";
constexpr int ModelPenWidth = 1;

// Writes `contents` as the file `path`, replaced in one step; false after
// saying on `err` why it could not be.
bool WriteOrComplain(const std::string& path, std::string_view contents, std::ostream& err)
{
    try {
        WriteOutputFile(path, contents);
    } catch (const DataFileError& error) {
        Complain(err, path, error.Message());
        return false;
    }
    return true;
}

// False after saying why when `output` must not be written (see OutputRefusal).
bool MayWrite(const std::string& output, const InputFiles& inputs, bool force, std::ostream& err)
{
    const std::optional<std::string> refusal = OutputRefusal(output, inputs, force);
    if (refusal)
        Complain(err, output, *refusal);
    return !refusal;
}

bool ToStandardOutput(const std::optional<std::string>& output)
{
    // No output given counts as standard output, as does any name IsStandardOutput accepts.
    return !output || IsStandardOutput(*output);
}

// Says once, for all files of a run of the command, that some had no time axis.
void NoteFilesWithoutTimes(const std::vector<std::string>& files, std::string_view consequence,
                           std::ostream& err)
{
    const std::string message = "no frame times or frame rate known, so " + std::string(consequence)
                                + "; give the frame rate with --fps F";
    // One file gets the usual "FILE: message" line, and several get one line naming their count
    // and the first file. An empty list prints nothing.
    if (files.size() == 1) {
        Complain(err, files[0], message);
    } else if (files.size() > 1) {
        err << ProgramName << ": " << files.size() << " files (the first "
            << EscapedForMessage(files[0]) << ") have "
            << message << '\n';
    }
}

constexpr std::string_view NoTimeColumn = "time_s is left out";

// The CSV text of a recording, noting in `withoutTimes` when it has no time axis.
std::string RecordingCsv(const Recording& recording, std::optional<double> fps,
                         std::vector<std::string>& withoutTimes)
{
    // Times come from the recording or from `fps`. With neither, the CSV is made without its time
    // column and the file is noted for the closing message.
    const std::optional<std::vector<double>> times = SampleTimes(recording, fps);
    if (!times)
        withoutTimes.push_back(recording.File);
    return SamplesCsv(recording.Samples,
                      times ? std::optional<std::span<const double>>(*times) : std::nullopt);
}

// The file as CSV into the file `output`: how both `-o` and `-d` write.
int CsvToFile(const std::string& file, const std::string& output, std::optional<double> fps,
              std::vector<std::string>& withoutTimes, std::ostream& err)
{
    // LoadRecording is handed `err`; on failure nothing more is said here and the file counts as a
    // data problem.
    const std::optional<Recording> recording = LoadRecording(file, err);
    if (!recording)
        return ExitDataProblem;
    return WriteOrComplain(output, RecordingCsv(*recording, fps, withoutTimes), err)
               ? ExitSuccess
               : ExitDataProblem;
}

// --- info ------------------------------------------------------------------

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string Conditions(const RunSidecar& s)
{
    std::string text;
    // Only conditions the sidecar states are written, space-separated. ControlX true and DisturbY
    // false give "control_x=yes disturb_y=no"; none gives an empty string, which drops the line.
    const std::pair<const char*, const std::optional<bool>&> conditions[] = {
        {"control_x", s.ControlX}, {"control_y", s.ControlY},
        {"disturb_x", s.DisturbX}, {"disturb_y", s.DisturbY}};
    for (const auto& [name, value] : conditions) {
        if (value)
            text += std::string(text.empty() ? "" : " ") + name + "=" + YesNo(*value);
    }
    return text;
}

// What the sidecar says about the run, a line per thing known.
std::string DescriptionLines(const Recording& recording)
{
    // Without a sidecar nothing is printed here, not even a duration.
    if (!recording.Sidecar)
        return {};
    const RunSidecar& s = *recording.Sidecar;
    std::string lines;
    const auto line = [&](std::string_view label, const std::string& value) {
        lines += std::string(label) + ": " + value + '\n';
    };
    // Labels typed by the experimenter are escaped as file names are.
    if (s.Participant)
        line("participant", EscapedForMessage(*s.Participant));
    if (s.Session)
        line("session", EscapedForMessage(*s.Session));
    if (s.Run)
        line("run", std::to_string(*s.Run));
    if (s.Started)
        line("started", EscapedForMessage(*s.Started));
    if (s.FrameRate)
        line("frame rate", RoundedDecimal(*s.FrameRate) + " fps");
    if (const std::optional<double> duration = RunDuration(recording))
        line("duration", RoundedDecimal(*duration) + " s");
    if (s.StoppedEarly)
        line("stopped early", YesNo(*s.StoppedEarly));
    if (const std::string conditions = Conditions(s); !conditions.empty())
        line("conditions", conditions);
    // Durations and rates are rounded for reading; the frame and late-frame counts stay whole
    // numbers.
    if (s.Timing) {
        const RunSidecarTiming& t = *s.Timing;
        line("timing", std::to_string(t.Frames) + " frames in " + RoundedDecimal(t.DurationS)
                           + " s (" + RoundedDecimal(t.Fps) + " fps), longest frame "
                           + RoundedDecimal(t.LongestFrameMs) + " ms, late frames "
                           + std::to_string(t.LateFrames));
    }
    return lines;
}

std::string InfoBlock(const Recording& recording)
{
    const std::vector<TSample>& samples = recording.Samples;
    std::string block = "samples: " + std::to_string(samples.size()) + '\n';
    block += DescriptionLines(recording);
    // One line per series 1..SeriesCount, each summarised by SummariseSeries over every sample.
    for (int p = 1; p <= SeriesCount; ++p) {
        const SeriesSummary s = SummariseSeries(samples, p);
        block += std::string(SeriesName(p)) + " mean=" + RoundedDecimal(s.Mean)
                 + " sd=" + RoundedDecimal(s.StandardDeviation)
                 + " min=" + RoundedDecimal(s.Minimum) + " max=" + RoundedDecimal(s.Maximum)
                 + '\n';
    }
    return block;
}

// --- stats -----------------------------------------------------------------

struct StatsRow {
    // One output row. Each loaded file gives two, X then Y, sharing its sample count, duration and
    // completeness.
    std::string File;
    char Axis = 'X';
    AxisMeasures Measures;
    std::size_t Samples = 0;
    std::optional<double> Duration;
    std::optional<bool> Complete;
};

// The column order here must match the order of cells built by StatsCells.
const std::vector<std::string> StatsColumns = {"file",    "axis",    "rms_a", "rms_d",
                                               "rms_m",   "corr_md", "control", "n",
                                               "duration_s", "complete"};

// The cells of a row; `unknown` fills those the file's sidecar would have given.
template <typename Format>
std::vector<std::string> StatsCells(const StatsRow& row, Format format, std::string_view unknown)
{
    const AxisMeasures& m = row.Measures;
    // Measures that may be missing show n/a, while the sidecar-derived duration and completeness
    // show `unknown`, so the two kinds of gap stay apart.
    const auto optional = [&](const std::optional<double>& value) {
        return value ? format(*value) : std::string(NotAvailable);
    };
    return {row.File,
            std::string(1, row.Axis),
            format(m.RmsA),
            format(m.RmsD),
            format(m.RmsM),
            optional(m.CorrMD),
            optional(m.Control),
            std::to_string(row.Samples),
            row.Duration ? format(*row.Duration) : std::string(unknown),
            row.Complete ? YesNo(*row.Complete) : std::string(unknown)};
}

std::string StatsCsv(const std::vector<StatsRow>& rows)
{
    std::string text;
    for (std::size_t c = 0; c < StatsColumns.size(); ++c)
        text += (c ? "," : "") + StatsColumns[c];
    text += '\n';
    for (const StatsRow& row : rows) {
        // Unknown cells are empty in CSV and numbers use ShortestDecimal; the file name is
        // replaced by its quoted CSV field.
        std::vector<std::string> cells =
            StatsCells(row, [](double v) { return ShortestDecimal(v); }, "");
        cells[0] = CsvTextField(row.File);
        for (std::size_t c = 0; c < cells.size(); ++c)
            text += (c ? "," : "") + cells[c];
        text += '\n';
    }
    return text;
}

// An unknown cell shows "-" in the table, so that its columns still split on blanks.
std::string StatsTable(const std::vector<StatsRow>& rows)
{
    std::vector<std::vector<std::string>> cells;
    for (const StatsRow& row : rows) {
        std::vector<std::string> line = StatsCells(row, [](double v) { return RoundedDecimal(v); }, "-");
        // The file name is escaped as in messages rather than CSV-quoted.
        line[0] = EscapedForMessage(row.File);
        cells.push_back(std::move(line));
    }
    return TextTable(StatsColumns, cells, 2);
}

// --- plot ------------------------------------------------------------------

// The fitted models as lines over the mouse bands of `geometry`. False after
// saying why when the frame rate is unknown.
bool AddModelLines(PlotGeometry& geometry, const Recording& recording, const PlotRequest& request,
                   std::ostream& err)
{
    // The model needs a frame rate, from request.Fps or the sidecar. Without one no band gets a
    // model and the whole plot fails before anything is drawn.
    const std::optional<double> rate = FrameRate(recording, request.Fps);
    if (!rate) {
        Complain(err, recording.File, NoFrameRateMessage(recording.File));
        return false;
    }
    for (const PlotBand& band : geometry.Bands) {
        // Only bands 5 and 6 get a model, 5 fitted on the X axis and 6 on Y; other bands are left
        // as laid out.
        if (band.PlotNumber != 5 && band.PlotNumber != 6)
            continue;
        const Axis axis = band.PlotNumber == 5 ? Axis::X : Axis::Y;
        const std::optional<ControlModelFit> fit =
            FitAxis(recording.Samples, axis, *rate, request.MaxDelayMs);
        // A constant series has no fit. It is reported and its band stays without a line, but the
        // plot is still made and the result stays true.
        if (!fit) {
            Complain(err, recording.File,
                     std::string(SeriesName(band.PlotNumber)) + " is constant: no model to draw");
            continue;
        }
        geometry.Lines.push_back(ComputePlotLine(geometry, band,
                                                 AxisModel(recording.Samples, axis, *fit, *rate),
                                                 Black, ModelPenWidth));
    }
    return true;
}

int PlotFile(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
             std::ostream& err)
{
    const std::optional<Recording> recording = LoadRecording(request.File, err);
    if (!recording)
        return ExitDataProblem;
    // Laid out from the chosen series and PlotColourTable at the requested size, before any model
    // lines are added.
    PlotGeometry geometry = ComputePlotGeometry(request.Series, recording->Samples, PlotColourTable,
                                                request.Width, request.Height);
    if (request.Fit && !AddModelLines(geometry, *recording, request, err))
        return ExitDataProblem;
    std::string png;
    try {
        png = render(geometry);
    } catch (const std::bad_alloc&) {
        Complain(err, request.Output, "There is not enough memory to draw the image");
        return ExitDataProblem;
    } catch (const std::exception& error) {
        Complain(err, request.Output, error.what());
        return ExitDataProblem;
    }
    if (IsStandardOutput(request.Output)) {
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        return ExitSuccess;
    }
    // PlotCommand checked the output with MayWrite before this ran, so only the write itself can
    // fail here.
    return WriteOrComplain(request.Output, png, err) ? ExitSuccess : ExitDataProblem;
}

} // namespace

int InfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    int exitCode = ExitSuccess;
    bool first = true;
    for (const std::string& file : files) {
        const int fileExit = ForOneFile(file, err, [&]() -> int {
            const std::optional<Recording> recording = LoadRecording(file, err);
            if (!recording)
                return ExitDataProblem;
            std::string block;
            // Headings appear only with several files. A blank line goes before every heading but
            // the first printed, so a failed file leaves no gap: files a, bad b and c give "a:",
            // its block, a blank line, then "c:".
            if (files.size() > 1)
                block = (first ? "" : "\n") + EscapedForMessage(file) + ":\n";
            block += InfoBlock(*recording);
            // The block is built whole and written in one go.
            out << block;
            first = false;
            return ExitSuccess;
        });
        exitCode = std::max(exitCode, fileExit);
    }
    return exitCode;
}

int CsvCommand(const std::string& file, const std::optional<std::string>& output, bool force,
               std::optional<double> fps, std::ostream& out, std::ostream& err)
{
    InputFiles inputs;
    inputs.AddRecording(file);
    // The output is checked before anything is read; no -o is checked as standard output.
    if (!MayWrite(output.value_or(std::string(StandardOutputName)), inputs, force, err))
        return ExitDataProblem;
    std::vector<std::string> withoutTimes;
    const int exitCode = ForOneFile(file, err, [&]() -> int {
        if (!ToStandardOutput(output))
            return CsvToFile(file, *output, fps, withoutTimes, err);
        const std::optional<Recording> recording = LoadRecording(file, err);
        if (!recording)
            return ExitDataProblem;
        out << RecordingCsv(*recording, fps, withoutTimes);
        return ExitSuccess;
    });
    // Reported after the work, so the note follows any message about the file itself.
    NoteFilesWithoutTimes(withoutTimes, NoTimeColumn, err);
    return exitCode;
}

std::string CsvFileName(const std::string& file)
{
    return std::filesystem::path(file).filename().replace_extension(".csv").string();
}

int CsvToFolderCommand(const std::vector<std::string>& files, const std::string& folder,
                       bool force, std::optional<double> fps, std::ostream& err)
{
    // Said once here, rather than once per file by every failed write.
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; exists then
    // picks which message fits.
    if (!std::filesystem::is_directory(folder, error)) {
        Complain(err, folder,
                 std::filesystem::exists(folder, error) ? "not a folder" : "no such folder");
        return ExitDataProblem;
    }
    InputFiles inputs;
    // All inputs are gathered before any output is checked, so no file's CSV may replace another
    // input of the same run.
    for (const std::string& file : files)
        inputs.AddRecording(file);
    int exitCode = ExitSuccess;
    std::vector<std::string> withoutTimes;
    for (const std::string& file : files) {
        // Inputs from different folders with the same base name map to the same output name here.
        const std::string output = (std::filesystem::path(folder) / CsvFileName(file)).string();
        // A refused output skips only this file and marks the run as failed.
        if (!MayWrite(output, inputs, force, err)) {
            exitCode = ExitDataProblem;
            continue;
        }
        const int fileExit = ForOneFile(
            file, err, [&]() -> int { return CsvToFile(file, output, fps, withoutTimes, err); });
        exitCode = std::max(exitCode, fileExit);
    }
    NoteFilesWithoutTimes(withoutTimes, NoTimeColumn, err);
    return exitCode;
}

int LongCsvCommand(const std::vector<std::string>& files, const std::optional<std::string>& output,
                   bool force, std::optional<double> fps, std::ostream& out, std::ostream& err)
{
    InputFiles inputs;
    for (const std::string& file : files)
        inputs.AddRecording(file);
    if (!MayWrite(output.value_or(std::string(StandardOutputName)), inputs, force, err))
        return ExitDataProblem;
    // Written file by file: a study's table can be far larger than memory
    // should hold at once.
    PosixFileSystem fileSystem;
    // Empty for standard output. For a named file it is made inside the try, so a failure to open
    // it is reported like a failed write.
    std::optional<SafeFileWriter> writer;
    const auto write = [&](const std::string& text) {
        if (writer)
            writer->Write(text);
        else
            out << text;
    };
    int exitCode = ExitSuccess;
    std::vector<std::string> withoutTimes;
    try {
        if (!ToStandardOutput(output))
            writer.emplace(*output, fileSystem);
        write(LongTableHeader());
        // One buffer reused for every file: it is cleared before each, keeping its capacity, and
        // written out before the next file is read.
        std::string rows;
        for (const std::string& file : files) {
            const int fileExit = ForOneFile(file, err, [&]() -> int {
                const std::optional<Recording> recording = LoadRecording(file, err);
                if (!recording)
                    return ExitDataProblem;
                const std::optional<std::vector<double>> times = SampleTimes(*recording, fps);
                if (!times)
                    withoutTimes.push_back(file);
                rows.clear();
                // Without known times the rows' time_s stays empty, as the closing note says.
                AppendLongTableRows(rows, *recording,
                                    times ? std::optional<std::span<const double>>(*times) : std::nullopt,
                                    FrameRate(*recording, fps));
                write(rows);
                return ExitSuccess;
            });
            exitCode = std::max(exitCode, fileExit);
        }
        // Commit happens only after every file was tried. A DataFileError from any write or from
        // the commit ends the run with ExitDataProblem and skips the note about missing times.
        if (writer)
            writer->Commit();
    } catch (const DataFileError& error) {
        Complain(err, *output, error.Message());
        return ExitDataProblem;
    }
    NoteFilesWithoutTimes(withoutTimes, "time_s is left empty", err);
    return exitCode;
}

int ImportCommand(const std::string& input, const std::string& output, bool force,
                  std::ostream& err)
{
    // The target gets the .nck extension before it is checked, so the refusal and the write
    // concern the same name.
    const std::string target = NckFileName(output);
    InputFiles inputs;
    inputs.Add(input);
    if (!MayWrite(target, inputs, force, err))
        return ExitDataProblem;
    return ForOneFile(input, err, [&]() -> int {
        std::vector<TSample> samples;
        try {
            // Read as it arrives: neither a FIFO nor /dev/zero nor a file of
            // any size can make the import wait or fill the memory.
            FileSource source(input);
            // Every sample is parsed before anything is written, so a read or parse error leaves
            // no output file.
            samples = ParseSamplesCsv(source);
        } catch (const DataFileError& error) {
            Complain(err, input, error.Message());
            return ExitDataProblem;
        } catch (const CsvError& error) { // its text quotes only escaped fields
            Complain(err, input, error.what());
            return ExitDataProblem;
        }
        return WriteOrComplain(target, DataFileText(samples), err) ? ExitSuccess : ExitDataProblem;
    });
}

int StatsCommand(const std::vector<std::string>& files, bool csv, std::ostream& out,
                 std::ostream& err)
{
    int exitCode = ExitSuccess;
    std::vector<StatsRow> rows;
    for (const std::string& file : files) {
        const int fileExit = ForOneFile(file, err, [&]() -> int {
            const std::optional<Recording> recording = LoadRecording(file, err);
            if (!recording)
                return ExitDataProblem;
            const std::optional<double> duration = RunDuration(*recording);
            const std::optional<bool> complete = RunComplete(*recording);
            // Each file adds an X row then a Y row, so rows follow the given file order with both
            // axes together.
            for (const Axis axis : {Axis::X, Axis::Y}) {
                rows.push_back({file, axis == Axis::X ? 'X' : 'Y',
                                MeasureAxis(recording->Samples, axis), recording->Samples.size(),
                                duration, complete});
            }
            return ExitSuccess;
        });
        exitCode = std::max(exitCode, fileExit);
    }
    // CSV always has its header, even when every file failed; the table is left out when there are
    // no rows.
    if (csv)
        out << StatsCsv(rows);
    else if (!rows.empty())
        out << StatsTable(rows);
    return exitCode;
}

int PlotCommand(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
                std::ostream& err)
{
    InputFiles inputs;
    inputs.AddRecording(request.File);
    // The output is refused before the recording is loaded or drawn.
    if (!MayWrite(request.Output, inputs, request.Force, err))
        return ExitDataProblem;
    return ForOneFile(request.File, err, [&]() -> int { return PlotFile(request, render, out, err); });
}
