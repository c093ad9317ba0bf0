#include "ui/PhotodiodeCheck.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<QString> PhotodiodeProblem(const SessionSettings& session, QSize stage)
{
    if (!session.Photodiode || !PatchCoversCube(*session.Photodiode, stage.width(), stage.height()))
        return std::nullopt;
    return QStringLiteral("--photodiode: a %1-pixel square in the %2 corner would cover the cube on this %3 x %4 "
                          "stage; give a smaller --photodiode-size.")
        .arg(session.Photodiode->Size)
        .arg(QString::fromStdString(PatchCornerName(session.Photodiode->Corner)))
        .arg(stage.width())
        .arg(stage.height());
}

std::optional<QString> PhotodiodeProblemOnDisplay(const SessionSettings& session)
{
    const QScreen* display = QGuiApplication::primaryScreen();
    if (!display)
        return std::nullopt;
    return PhotodiodeProblem(session, display->availableGeometry().size());
}
