#include "ui/StartupOptions.h"

#include "experiment/RunFileNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace {

std::optional<std::string> Label(const QCommandLineParser& parser, const QString& option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    return parser.value(option).toStdString();
}

} // namespace

std::variant<SessionSettings, StartupRefusal, StartupAnswered>
ParseStartupOptions(const QStringList& arguments, const QString& defaultDataDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A Necker cube for perception experiments. Every run is saved by itself in the data\n"
        "folder as [sub-<participant>_][ses-<session>_]run-<NN>.nck, with its description\n"
        "(<same name>.json) beside it."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption participant(QStringLiteral("participant"),
                                         QStringLiteral("The participant's label (letters and digits)."),
                                         QStringLiteral("LABEL"));
    const QCommandLineOption session(QStringLiteral("session"),
                                     QStringLiteral("The session's label (letters and digits)."),
                                     QStringLiteral("LABEL"));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Where every run is saved, created if missing (default: %1).").arg(defaultDataDirectory),
        QStringLiteral("DIR"));
    const QCommandLineOption pacing(
        QStringLiteral("pacing"),
        QStringLiteral("How to wait between frames: hybrid (sleep, then spin the last moment; the "
                       "default) or spin (busy-wait the whole period, keeping a core busy, for a "
                       "dedicated lab machine)."),
        QStringLiteral("WAIT"), QStringLiteral("hybrid"));
    parser.addOptions({participant, session, dataDir, pacing});

    if (!parser.parse(arguments))
        return StartupRefusal{parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        return StartupRefusal{QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first())};
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QCoreApplication::applicationName());
        std::fputs(qPrintable(text), stdout);
        return StartupAnswered{};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return StartupAnswered{};
    }

    SessionSettings settings;
    settings.Participant = Label(parser, participant.names().first());
    settings.Session = Label(parser, session.names().first());
    for (const auto& [name, label] : {std::pair{"participant", settings.Participant},
                                      std::pair{"session", settings.Session}}) {
        if (label && !IsValidSessionLabel(*label)) {
            return StartupRefusal{QStringLiteral("The %1 label '%2' may hold only letters and digits.")
                                      .arg(QLatin1String(name), QString::fromStdString(*label))};
        }
    }

    const QString wait = parser.value(pacing);
    if (wait != QLatin1String("hybrid") && wait != QLatin1String("spin"))
        return StartupRefusal{QStringLiteral("Unknown pacing '%1': use hybrid or spin.").arg(wait)};
    settings.Pacing = wait.toStdString();

    // An explicit folder must be usable now, before any run is recorded into
    // it; the default one is made when the first run is saved.
    if (parser.isSet(dataDir)) {
        const QString folder = parser.value(dataDir);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return StartupRefusal{QStringLiteral("Cannot make the data folder '%1'.").arg(folder)};
        settings.DataDirectory = QDir(folder).absolutePath().toStdString();
    } else {
        settings.DataDirectory = defaultDataDirectory.toStdString();
    }
    settings.ProgramVersion = QCoreApplication::applicationVersion().toStdString();
    return settings;
}

SplitCommandLine SplitArguments(const QStringList& arguments)
{
    static const QStringList withValue{"--participant", "--session", "--data-dir", "--pacing"};
    static const QStringList flags{"-h", "--help", "--help-all", "-v", "--version"};
    SplitCommandLine split;
    if (arguments.isEmpty())
        return split;
    split.Own << arguments.first();
    split.Rest << arguments.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (withValue.contains(name)) {
            split.Own << argument;
            // "--name value": the value goes with it; "--name=value" holds it.
            if (!argument.contains(QLatin1Char('=')) && i + 1 < arguments.size())
                split.Own << arguments[++i];
        } else if (flags.contains(argument)) {
            split.Own << argument;
        } else {
            split.Rest << argument;
        }
    }
    return split;
}

QString DefaultDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/necker/runs");
}
