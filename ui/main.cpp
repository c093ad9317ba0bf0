#include "core/Version.h"
#include "data/FileSystem.h"
#include "runs/RecoverRuns.h"
#include "ui/FileDialogs.h"
#include "ui/PhotodiodeCheck.h"
#include "ui/SignalWatcher.h"
#include "ui/StartupOptions.h"
#include "ui/TForm1.h"
#include "ui/UnevenRateNotice.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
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
    QCoreApplication::setApplicationName(QStringLiteral("necker"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(NeckerVersion));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const SplitCommandLine split = SplitArguments(arguments);

    // The program's own options are read before the window system is
    // reached, so that help, the version and a refusal need no display.
    const auto parsed = ParseStartupOptions(split.Own, DefaultDataDirectory());
    if (const auto* refusal = std::get_if<StartupRefusal>(&parsed))
        return Refuse(refusal->Message);
    if (std::holds_alternative<StartupAnswered>(parsed))
        return 0;

    // Runs a program before this one never got to save (it was killed, or
    // lost its display) are turned back into run files before anything else.
    const SessionSettings& session = std::get<SessionSettings>(parsed);
    PosixFileSystem fileSystem;
    const RecoveredRuns recovered = RecoverRuns(session.DataDirectory, fileSystem);
    const std::string recoveredLine = RecoveredRunsLine(recovered);
    if (!recoveredLine.empty())
        std::fprintf(stderr, "necker: %s\n", recoveredLine.c_str());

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
    QApplication application(restArgc, restArgv.data());
    if (QApplication::arguments().size() > 1)
        return Refuse(QStringLiteral("Unexpected argument '%1'.").arg(QApplication::arguments().at(1)));

    if (const std::optional<QString> problem = PhotodiodeProblemOnDisplay(session))
        return Refuse(*problem);
    PrintUnevenProtocolRows(session);
    TForm1 form(nullptr, session);
    form.ShowRecoveredRuns(recoveredLine);
    form.show();
    if (const std::string problems = RecoveryProblemsText(recovered); !problems.empty()) {
        QTimer::singleShot(0, &form, [&form, problems] { FileDialogs(&form).ShowError(problems); });
    }

    // A shutdown, a closed terminal or Ctrl+C ends the program as closing
    // the window does, the run under way saved first, and with the status
    // the signal would have given.
    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::endRequested, &form, [&form](int signalNumber) {
        if (form.close())
            QCoreApplication::exit(SignalWatcher::ExitStatusFor(signalNumber));
    });
    return QApplication::exec();
}
