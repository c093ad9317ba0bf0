/*
 * Picks the participant's and experimenter's screens from the --screen choice, and reads a
 * screen's facts. ChooseScreens starts from the primary screen and replaces it with the single
 * match for a number or a name. It then gives the experimenter the first other screen in the
 * window system's list. A failed match returns a message whose screen list ScreenList builds.
 * FactsOf copies a screen's name, its pixel geometry and its physical size in millimetres.
 */
#include "ui/ScreenChoice.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

// Gives one entry per screen, in the list's order and numbered as --screen counts them, e.g. "0
// (name, 1920 x 1080 at 0,0)", joined with commas.
QString ScreenList(const QList<QScreen*>& screens)
{
    QStringList entries;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect area = screens[i]->geometry();
        entries << QStringLiteral("%1 (%2, %3 x %4 at %5,%6)")
                       .arg(i)
                       .arg(screens[i]->name())
                       .arg(area.width())
                       .arg(area.height())
                       .arg(area.x())
                       .arg(area.y());
    }
    return entries.join(QStringLiteral(", "));
}

} // namespace

std::variant<ChosenScreens, QString> ChooseScreens(const std::optional<std::string>& choice)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ChosenScreens chosen;
    chosen.Participant = QGuiApplication::primaryScreen();
    if (choice) {
        const QString wanted = QString::fromStdString(*choice);
        // One to four digits are read as an index. Anything else, such as "-1" or "1a", is
        // compared with the screens' names. The four-digit limit keeps toInt well inside its
        // range.
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}$"));
        QList<QScreen*> matches;
        if (number.match(wanted).hasMatch()) {
            const qsizetype index = wanted.toInt();
            // Digits alone can never give a negative index. An index past the last screen gives no
            // match and so the "no such screen" message.
            if (index < screens.size())
                matches << screens[index];
        } else {
            for (QScreen* screen : screens)
                if (screen->name() == wanted)
                    matches << screen;
        }
        // An index yields at most one screen, so two or more matches can only come from a name
        // that several screens share.
        if (matches.size() != 1) {
            return QStringLiteral("--screen %1: %2; the screens are %3.")
                .arg(wanted,
                     matches.isEmpty() ? QStringLiteral("there is no such screen")
                                       : QStringLiteral("more than one screen has that name, give its number"),
                     ScreenList(screens));
        }
        chosen.Participant = matches.first();
    }
    // Experimenter stays null when the participant's screen is the only one.
    for (QScreen* screen : screens) {
        if (screen != chosen.Participant) {
            chosen.Experimenter = screen;
            break;
        }
    }
    return chosen;
}

DisplayFacts FactsOf(const QScreen& screen)
{
    DisplayFacts facts;
    facts.Name = screen.name().toStdString();
    facts.WidthPx = screen.geometry().width();
    facts.HeightPx = screen.geometry().height();
    facts.WidthMm = screen.physicalSize().width();
    facts.HeightMm = screen.physicalSize().height();
    return facts;
}
