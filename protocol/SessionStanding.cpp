/*
 * Counts a protocol's rows as done, stopped or left from the runs saved in the data folder, and
 * writes the end-of-session message with a shell command line that goes on with the session.
 */
#include "protocol/SessionStanding.h"

#include "protocol/ProtocolResume.h"

#include <algorithm>

SessionStanding StandingOf(const Protocol& protocol, const std::string& folder, const std::string& participant,
                           const std::optional<std::string>& session)
{
    const SavedProtocolRuns saved = SavedRunsOfProtocol(folder, protocol.Sha256, participant, session);
    SessionStanding standing;
    for (const ProtocolRow& row : protocol.Rows) {
        // A row with no saved run is left; a saved row is stopped when it is in StoppedOnly, and
        // done otherwise.
        if (!saved.Rows.contains(row.Row))
            ++standing.Left;
        else if (saved.StoppedOnly.contains(row.Row))
            ++standing.Stopped;
        else
            ++standing.Done;
    }
    return standing;
}

std::string ShellQuoted(const std::string& argument)
{
    // An empty argument fails this test and is quoted as '', so the shell still reads it as one
    // argument.
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("-_./=:,+@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return argument;
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string SessionStandingText(const SessionStanding& standing, const std::vector<std::string>& commandLine)
{
    const auto rows = [](int count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); };
    std::string text = "Session ended: " + rows(standing.Done) + " done, " + std::to_string(standing.Stopped)
        + " stopped early, " + std::to_string(standing.Left) + " left.";
    // Nothing is left to go on with, so no command line is given.
    if (standing.Left == 0 && standing.Stopped == 0)
        return text + " Every row has a run.";
    std::vector<std::string> command = commandLine;
    const bool rerunGiven = std::find(command.begin(), command.end(), "--rerun-stopped") != command.end();
    if (standing.Stopped > 0 && !rerunGiven)
        command.emplace_back("--rerun-stopped");
    std::string line;
    for (const std::string& argument : command)
        line += (line.empty() ? "" : " ") + ShellQuoted(argument);
    // With no rows left, the command only runs the stopped rows again.
    if (standing.Left == 0)
        text += " To run the stopped rows again:\n";
    else
        text += standing.Stopped > 0 ? " To go on, running the stopped rows again at the end:\n" : " To go on:\n";
    return text + line;
}
