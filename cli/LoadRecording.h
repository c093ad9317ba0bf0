#pragma once

#include "cli/ExitCode.h"
#include "cli/FileTable.h"
#include "cli/InInputOrder.h"
#include "cli/PerFile.h"
#include "data/Recording.h"
#include "data/SampleLines.h"

#include <algorithm>
#include <iosfwd>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Reads a recording for a command. A bad data file is reported on `err` as
// "necker-data: FILE: MESSAGE" and gives nothing. A sidecar that cannot be
// used is reported the same way and left out: the samples still serve. With
// `lines`, the text of the data file's lines is kept there.
std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err,
                                       SampleLines* lines = nullptr);

// Reads each file and runs make(recording, messages) on it, one worker per
// core (see InInputOrder). make returns what the command makes of the file,
// or nothing when the file cannot give it, after saying why on `messages`;
// take(made) gets what was made, in input order, on the calling thread. A
// file that cannot be read is reported and left out; running out of memory
// on one is a problem of that file (see ForOneFile). Returns the worst exit
// code.
//
// A make that also takes a `const SampleLines&` between the recording and
// the messages gets the text of the file's lines beside the recording, for
// copying numbers on as they were written.
template <class Make, class Take>
int ForEachRecording(const std::vector<std::string>& files, unsigned workers, std::ostream& err,
                     Make&& make, Take&& take)
{
    constexpr bool withLines =
        std::is_invocable_v<Make&, const Recording&, const SampleLines&, std::ostream&>;
    using Made = typename std::conditional_t<
        withLines, std::invoke_result<Make&, const Recording&, const SampleLines&, std::ostream&>,
        std::invoke_result<Make&, const Recording&, std::ostream&>>::type::value_type;
    int exitCode = ExitSuccess;
    InInputOrder(
        files.size(), workers, err,
        [&](std::size_t i, std::ostream& messages) {
            std::optional<Made> made;
            const int fileExit = ForOneFile(files[i], messages, [&]() -> int {
                // Kept only for a make that takes them; empty, it costs nothing.
                SampleLines lines;
                const std::optional<Recording> recording =
                    LoadRecording(files[i], messages, withLines ? &lines : nullptr);
                if (recording) {
                    if constexpr (withLines)
                        made = make(*recording, std::as_const(lines), messages);
                    else
                        made = make(*recording, messages);
                }
                return made ? ExitSuccess : ExitDataProblem;
            });
            return std::pair<int, std::optional<Made>>(fileExit, std::move(made));
        },
        [&](std::size_t, std::pair<int, std::optional<Made>>&& result) {
            exitCode = std::max(exitCode, result.first);
            if (result.second)
                take(std::move(*result.second));
        });
    return exitCode;
}

// The rows that rowsOf(recording), worked out from the file alone, gives for
// each file, handed to take(row) in input order as each file's turn comes
// (see CollectRows), one worker per core; so only the files in flight are
// held at once. Returns the worst exit code.
template <class RowsOf, class Take>
int ForRowsOfEach(const std::vector<std::string>& files, unsigned workers, std::ostream& err, RowsOf&& rowsOf,
                  Take&& take)
{
    return ForEachRecording(
        files, workers, err,
        [&](const Recording& recording, std::ostream& messages) -> std::optional<std::vector<FileRow>> {
            std::vector<FileRow> fileRows;
            if (CollectRows(recording.File, rowsOf(recording), fileRows, messages) != ExitSuccess)
                return std::nullopt;
            return fileRows;
        },
        [&](std::vector<FileRow>&& fileRows) {
            for (const FileRow& row : fileRows)
                take(row);
        });
}

// What a recording without a frame rate is told, with how to give one.
std::string NoFrameRateMessage(const std::string& file);
