#include "core/Version.h"
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "runs/RecoverRuns.h"
#include "runs/RunFileNames.h"
#include "runs/SessionLock.h"
#include "ui/EndRequests.h"
#include "ui/FileDialogs.h"
#include "experiment/CubeSize.h"
#include "ui/DisplayPacingCheck.h"
#include "ui/PhotodiodeCheck.h"
#include "ui/ScreenChoice.h"
#include "ui/SignalWatcher.h"
#include "ui/StartupOptions.h"
#include "ui/TForm1.h"
#include "ui/UnevenRateNotice.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

int Refuse(const QString& message)
{
    std::fprintf(stderr, "necker: %s\nTry 'necker --help' for more information.\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // An ending signal from here on waits for a point where the program can
    // end without leaving a run half recovered.
    SignalWatcher::HoldEndingSignals();
    QCoreApplication::setApplicationName(QStringLiteral("necker"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(NeckerVersion));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const SplitCommandLine split = SplitArguments(arguments);

    // The program's own options are read before the window system is
    // reached, so that help, the version and a refusal need no display.
    // Runs a program before this one never got to save (it was killed, or
    // lost its display) are turned back into run files before anything else,
    // and before a protocol's resume point is found: a recovered row is done.
    PosixFileSystem fileSystem;
    RecoveredRuns recovered;
    std::optional<SessionLock> sessionLock;
    int endingSignal = 0;
    const auto recover = [&](const SessionSettings& settings) -> std::optional<StartupRefusal> {
        // A second program on the same participant's session would run
        // every row again; a crash of the first releases the lock.
        if (settings.Participant || settings.Session) {
            try {
                sessionLock =
                    SessionLock::Take(settings.DataDirectory, RunFilePrefix(settings.Participant, settings.Session));
            } catch (const DataFileError& error) {
                return StartupRefusal{QString::fromStdString(error.Message())};
            }
            if (!sessionLock) {
                return StartupRefusal{QStringLiteral("Another necker is running this participant's session in %1: "
                                                     "end it first, or give another --session.")
                                          .arg(QString::fromStdString(QuotedPathForMessage(settings.DataDirectory)))};
            }
        }
        recovered = RecoverRuns(settings.DataDirectory, fileSystem, [&] {
            if (endingSignal == 0)
                endingSignal = SignalWatcher::TakeHeldSignal();
            return endingSignal != 0;
        });
        return std::nullopt;
    };
    const auto parsed = ParseStartupOptions(split.Own, DefaultDataDirectory(), recover);
    const std::string recoveredLine = RecoveredRunsLine(recovered);
    if (!recoveredLine.empty())
        std::fprintf(stderr, "necker: %s\n", recoveredLine.c_str());
    if (const auto* refusal = std::get_if<StartupRefusal>(&parsed))
        return Refuse(refusal->Message);
    if (endingSignal == 0)
        endingSignal = SignalWatcher::TakeHeldSignal();
    if (endingSignal != 0)
        return SignalWatcher::ExitStatusFor(endingSignal);
    if (std::holds_alternative<StartupAnswered>(parsed))
        return 0;
    SessionSettings session = std::get<SessionSettings>(parsed);
    for (int i = 0; i < argc; ++i)
        session.CommandLine.emplace_back(argv[i]);

    // The application sees only the rest, and takes its own options
    // (-platform and the like) from it; anything it leaves is not understood.
    std::vector<QByteArray> restBytes;
    for (const QString& argument : split.Rest)
        restBytes.push_back(argument.toLocal8Bit());
    std::vector<char*> restArgv;
    for (QByteArray& bytes : restBytes)
        restArgv.push_back(bytes.data());
    restArgv.push_back(nullptr);
    int restArgc = static_cast<int>(restBytes.size());
    AskForPacedSwaps(session);
    QApplication application(restArgc, restArgv.data());
    if (QApplication::arguments().size() > 1)
        return Refuse(QStringLiteral("Unexpected argument '%1'.").arg(QApplication::arguments().at(1)));

    const auto screens = ChooseScreens(session.Screen);
    if (const auto* problem = std::get_if<QString>(&screens))
        return Refuse(*problem);
    const ChosenScreens chosen = std::get<ChosenScreens>(screens);
    QSize stage;
    if (chosen.Participant) {
        session.Display = FactsOf(*chosen.Participant);
        stage = StageOn(session, *chosen.Participant);
        if (const std::optional<std::string> problem = CubeSizeProblem(session, stage.width(), stage.height()))
            return Refuse(QString::fromStdString(*problem));
        if (const std::optional<QString> problem = PhotodiodeProblem(session, stage))
            return Refuse(*problem);
    }
    if (const std::optional<QString> problem = DisplayPacingProblem(session, chosen.Participant))
        return Refuse(*problem);
    PrintUnevenProtocolRows(session);
    TForm1 form(nullptr, session);
    form.PlaceOnScreens(chosen.Participant, chosen.Experimenter);
    form.ShowRecoveredRuns(recoveredLine);
    form.show();
    if (const std::string problems = RecoveryProblemsText(recovered); !problems.empty()) {
        QTimer::singleShot(0, &form, [&form, problems] { FileDialogs(&form).ShowError(problems); });
    }

    // A shutdown, a closed terminal or Ctrl+C ends the program as closing
    // the window does, the run under way saved first, and with the status
    // the signal would have given.
    // A signal while a question is open waits for its answer.
    EndRequests endRequests([&form] { return form.ClosingUnderWay() || QApplication::activeModalWidget(); },
                            [&form] { return form.close(); });
    QObject::connect(&endRequests, &EndRequests::ended, &form, [](int status) { QCoreApplication::exit(status); });
    // Whoever sent it (a terminal's Ctrl+C, a shutdown) learns why the
    // program is still there.
    QObject::connect(&endRequests, &EndRequests::putOff, [](int signalNumber) {
        std::fprintf(stderr, "necker: SIG%s: the program ends once the open question is answered.\n",
                     sigabbrev_np(signalNumber));
    });
    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::endRequested, &endRequests, &EndRequests::Request);
    return QApplication::exec();
}
