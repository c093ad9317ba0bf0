/*
 * Finds the image-drawing helper program beside this executable, or at a path relative to the
 * executable's folder, and replaces this process with it, passing the same argument vector. The
 * executable's folder comes from /proc/self/exe. Each candidate is tried only when it is
 * executable, and execv returns only when it fails.
 */
#include "cli/PlotProgram.h"

#include "cli/ExitCode.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <unistd.h>

#ifndef NECKER_PLOT_PROGRAM_FROM_BINDIR
// A path relative to the executable's folder; it can be set differently at build time.
#define NECKER_PLOT_PROGRAM_FROM_BINDIR "../libexec/necker/necker-data-plot"
#endif

namespace {

constexpr const char* PlotProgramName = "necker-data-plot";

// The folder of the running executable, with a trailing "/".
std::string OwnFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // A failed or zero-length read, or a path that may have been cut off at the buffer size, gives
    // an empty folder, so RunPlotProgram tries no candidate.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

int RunPlotProgram(char** argv, std::ostream& err)
{
    const std::string folder = OwnFolder();
    // Beside necker-data in the build tree; in the libexec folder once installed.
    const std::string candidates[] = {folder + PlotProgramName,
                                      folder + NECKER_PLOT_PROGRAM_FROM_BINDIR};
    // ENOENT is reported when no candidate could be tried; otherwise the error from the last execv
    // is reported.
    int error = ENOENT;
    for (const std::string& candidate : candidates) {
        if (folder.empty() || access(candidate.c_str(), X_OK) != 0)
            continue;
        execv(candidate.c_str(), argv);
        error = errno;
    }
    err << "necker-data: cannot start " << PlotProgramName << ": " << std::strerror(error) << '\n';
    return ExitDataProblem;
}
