#pragma once

#include "cli/OutputTarget.h"
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/SaveFileSafely.h"

#include <iosfwd>
#include <optional>
#include <string_view>

// A command's output written to its target as it is made: to the stream of
// standard output, or to a file that appears, whole, only at Commit. A file
// that exists is replaced only when the target may replace it; otherwise
// FileExistsError, from the start or from the rename that puts the file in
// place, so no file can slip in between a check and the write.
class OutputWriter {
public:
    // Throws DataFileError when the file cannot be started (FileExistsError
    // when it may not replace the one there).
    OutputWriter(const OutputTarget& target, std::ostream& out);

    // Throws DataFileError naming the file and the failure.
    void Write(std::string_view text);

    // Puts the file in place. Throws DataFileError as Write does.
    void Commit();

private:
    std::ostream& out_;
    PosixFileSystem fileSystem_;
    std::optional<SafeFileWriter> file_;
};

// False after saying on `err` why when `target` is one of `inputs` (see
// InputRefusal): never written over, not even with --force.
bool MayWrite(const OutputTarget& target, const InputFiles& inputs, std::ostream& err);

// Says on `err`, as "necker-data: OUTPUT: MESSAGE", why writing `target`
// failed; a file that may not be replaced is told how to replace it.
void ComplainOfOutput(std::ostream& err, const OutputTarget& target, const DataFileError& error);

// Writes `contents` whole to `target`. False after saying on `err` why not.
bool WriteOutput(const OutputTarget& target, std::string_view contents, std::ostream& out,
                 std::ostream& err);
