/*
 * Sends a command's output either to the standard output stream or, for a file target, through a
 * SafeFileWriter that the constructor starts and Commit puts in place. The calls go in that order:
 * construct, Write as often as needed, then Commit. A file target appears at its path only at
 * Commit.
 */
#include "cli/OutputWriter.h"

#include "cli/Messages.h"

#include <ostream>

OutputWriter::OutputWriter(const OutputTarget& target, std::ostream& out) : out_(out)
{
    // For standard output file_ stays empty, so Write goes to the stream and Commit does nothing.
    if (const auto* file = std::get_if<OutputFile>(&target))
        file_.emplace(file->Path, fileSystem_, file->MayReplace ? Replace::Allowed : Replace::Never);
}

void OutputWriter::Write(std::string_view text)
{
    if (file_)
        file_->Write(text);
    else
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void OutputWriter::Commit()
{
    if (file_)
        file_->Commit();
}

bool MayWrite(const OutputTarget& target, const InputFiles& inputs, std::ostream& err)
{
    const std::optional<std::string> refusal = InputRefusal(target, inputs);
    if (refusal)
        Complain(err, OutputName(target), *refusal);
    return !refusal;
}

void ComplainOfOutput(std::ostream& err, const OutputTarget& target, const DataFileError& error)
{
    // A FileExistsError, whether from the start or from the rename, gets the --force hint; any
    // other failure is reported with its own message.
    if (dynamic_cast<const FileExistsError*>(&error))
        Complain(err, OutputName(target), "already exists; give --force to replace it");
    else
        Complain(err, OutputName(target), error.Message());
}

bool WriteOutput(const OutputTarget& target, std::string_view contents, std::ostream& out,
                 std::ostream& err)
{
    // Any DataFileError from starting, writing or committing is reported once and turned into
    // false. Other exceptions pass on to the caller.
    try {
        OutputWriter writer(target, out);
        writer.Write(contents);
        writer.Commit();
        return true;
    } catch (const DataFileError& error) {
        ComplainOfOutput(err, target, error);
        return false;
    }
}
