#pragma once

#include "protocol/Protocol.h"

#include <optional>
#include <string>
#include <vector>

// Where a protocol's session stands, from the runs saved in its data folder:
// what the experimenter needs to know when the session ends early.
struct SessionStanding {
    int Done = 0; // rows with a run that recorded all its samples
    int Stopped = 0; // rows whose every run stopped early
    int Left = 0; // rows with no saved run

    friend bool operator==(const SessionStanding&, const SessionStanding&) = default;
};

SessionStanding StandingOf(const Protocol& protocol, const std::string& folder, const std::string& participant,
                           const std::optional<std::string>& session);

// `argument` as a POSIX shell reads it back: as it is when it holds only
// characters the shell leaves alone, else in single quotes.
std::string ShellQuoted(const std::string& argument);

// What the experimenter's window says: the rows done, stopped and left, and
// the command line (`commandLine`, the program's arguments as it was
// started) that goes on with the session, --rerun-stopped added when rows
// were stopped and it was not given.
std::string SessionStandingText(const SessionStanding& standing, const std::vector<std::string>& commandLine);
