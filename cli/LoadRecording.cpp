#include "cli/LoadRecording.h"

#include "cli/Messages.h"
#include "data/DataFileError.h"

#include <ostream>

std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err)
{
    std::optional<Recording> recording;
    try {
        recording = ReadRecording(file);
    } catch (const DataFileError& error) {
        Complain(err, file, error.Message());
        return std::nullopt;
    }
    if (recording->SidecarProblem)
        Complain(err, file, *recording->SidecarProblem + "; the file is read without it");
    return recording;
}
