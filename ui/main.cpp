#include "ui/StartupOptions.h"
#include "ui/TForm1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("necker"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NECKER_VERSION));

    // Help and the version need no display: answer them before the window
    // system is reached. Everything else is read once the application has
    // taken its own options (-platform and the like) off the command line.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (AsksForHelpOrVersion(raw)) {
        ParseStartupOptions(raw, DefaultDataDirectory());
        return 0;
    }

    QApplication application(argc, argv);
    const auto parsed = ParseStartupOptions(QApplication::arguments(), DefaultDataDirectory());
    if (const auto* refusal = std::get_if<StartupRefusal>(&parsed)) {
        std::fprintf(stderr, "necker: %s\nTry 'necker --help' for more information.\n",
                     qPrintable(refusal->Message));
        return refusal->ExitStatus;
    }
    if (std::holds_alternative<StartupAnswered>(parsed))
        return 0;

    TForm1 form(nullptr, std::get<SessionSettings>(parsed));
    form.show();
    return QApplication::exec();
}
