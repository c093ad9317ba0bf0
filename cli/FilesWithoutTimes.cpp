/*
 * Collects the files that lacked a time axis while a command ran, and reports them all in one
 * message at the end.
 */
#include "cli/FilesWithoutTimes.h"

#include "cli/Messages.h"

#include <ostream>

void FilesWithoutTimes::Add(const std::string& file)
{
    files_.push_back(file);
}

void FilesWithoutTimes::Report(std::ostream& err, std::string_view consequence) const
{
    const std::string message = "no frame times or frame rate known, so " + std::string(consequence)
                                + "; give the frame rate with --fps F";
    // No file gives no message. One file gets the usual "FILE: message". Several give their count
    // and the first file.
    if (files_.size() == 1) {
        Complain(err, files_[0], message);
    } else if (files_.size() > 1) {
        err << ProgramName << ": " << files_.size() << " files (the first "
            << EscapedForMessage(files_[0]) << ") have " << message << '\n';
    }
}
