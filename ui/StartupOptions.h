#pragma once

#include "experiment/SessionSettings.h"

#include <QString>
#include <QStringList>

#include <variant>

// The program's command line refused: what to say and the exit status.
struct StartupRefusal {
    QString Message;
    int ExitStatus = 2;
};

// Help or the version was asked for and has been printed.
struct StartupAnswered {};

// The session the command line describes: --participant LABEL, --session
// LABEL (letters and digits), --data-dir DIR (created if missing; by default
// `defaultDataDirectory`), --pacing hybrid|spin. --help and --version print
// and are answered. `arguments` start with the program's name; anything they
// hold beyond these options is refused.
std::variant<SessionSettings, StartupRefusal, StartupAnswered>
ParseStartupOptions(const QStringList& arguments, const QString& defaultDataDirectory);

// The command line split into the program's own options (after the
// program's name) and the rest, which is the application's to take (-platform
// and the like). The program's own come out first because the application
// would take --session, its session manager's option, for itself.
struct SplitCommandLine {
    QStringList Own;  // starts with the program's name
    QStringList Rest; // starts with the program's name
};
SplitCommandLine SplitArguments(const QStringList& arguments);


// Where runs go without --data-dir: "$XDG_DATA_HOME/necker/runs".
QString DefaultDataDirectory();
