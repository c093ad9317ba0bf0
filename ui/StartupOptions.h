#pragma once

#include "experiment/SessionSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <variant>

// The program's command line refused: what to say and the exit status.
struct StartupRefusal {
    QString Message;
    int ExitStatus = 2;
};

// Help or the version was asked for, or every row of the protocol already has
// a saved run, and that has been printed: the program ends with status 0.
struct StartupAnswered {};

// A participant or session label longer than this cannot make a file name on
// every file system once the run's name is added.
inline constexpr qsizetype MaxLabelLength = 64;

// The session the command line describes: --participant LABEL, --session
// LABEL (letters and digits, at most 64), --data-dir DIR (created if missing;
// by default `defaultDataDirectory`, which is empty when there is none; the
// folder must take a new file), --pacing hybrid|spin|display, --seed N,
// --disturbance-clock frame|time (not with a protocol, whose rows say theirs),
// --protocol FILE (needs --participant) with --order listed|shuffled, and
// --responses KEYS for runs set up from the panel (not with --protocol).
// --help and --version print and are answered. `arguments` start with the
// program's name; anything else they hold, an option given twice, or one of
// the program's options written with one dash is refused. A protocol is read
// here, so a bad one is refused before any window opens. `beforeResume` is
// called with the session once its data folder is known to take files,
// before a protocol's resume point is found from the runs saved there: what
// it saves (runs recovered from journals) counts. A refusal it returns is
// the answer.
using BeforeResume = std::function<std::optional<StartupRefusal>(const SessionSettings&)>;
std::variant<SessionSettings, StartupRefusal, StartupAnswered>
ParseStartupOptions(const QStringList& arguments, const QString& defaultDataDirectory,
                    const BeforeResume& beforeResume = {});

// The command line split into what the program reads (after the program's
// name) and what the application takes (-platform, -display and the like,
// with their values). The program's own come out first because the
// application would take --session, its session manager's option, for
// itself; everything the application does not know is the program's to
// refuse, so that even without a display a wrong command line is a message
// and exit status 2.
struct SplitCommandLine {
    QStringList Own;  // starts with the program's name
    QStringList Rest; // starts with the program's name
};
SplitCommandLine SplitArguments(const QStringList& arguments);

// Where runs go without --data-dir: "<data home>/necker/runs", the data home
// being $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
// Empty when there is neither.
QString DefaultDataDirectory(const QString& xdgDataHome, const QString& home);
QString DefaultDataDirectory();
