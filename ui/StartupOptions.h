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
// and are answered. `arguments` start with the program's name.
std::variant<SessionSettings, StartupRefusal, StartupAnswered>
ParseStartupOptions(const QStringList& arguments, const QString& defaultDataDirectory);

// Whether the command line asks only for help or the version.
bool AsksForHelpOrVersion(const QStringList& arguments);

// Where runs go without --data-dir: "$XDG_DATA_HOME/necker/runs".
QString DefaultDataDirectory();
