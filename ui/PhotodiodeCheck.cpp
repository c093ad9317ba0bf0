/*
 * Two start-up checks on the stage. PhotodiodeProblem turns a photodiode square that would cover
 * the cube into a message naming the square's size, its corner and the stage. StageOn gives the
 * size of the stage a run gets on a screen.
 */
#include "ui/PhotodiodeCheck.h"

#include "experiment/CubeSize.h"

#include <QScreen>

std::optional<QString> PhotodiodeProblem(const SessionSettings& session, QSize stage)
{
    // With no square, or with one that leaves the largest cube reach clear on this width and
    // height, there is no message.
    if (!session.Photodiode
        || !PatchCoversCube(*session.Photodiode, stage.width(), stage.height(), LargestCubeReach(session)))
        return std::nullopt;
    return QStringLiteral("--photodiode: a %1-pixel square in the %2 corner would cover the cube on this %3 x %4 "
                          "stage; give a smaller --photodiode-size.")
        .arg(session.Photodiode->Size)
        .arg(QString::fromStdString(PatchCornerName(session.Photodiode->Corner)))
        .arg(stage.width())
        .arg(stage.height());
}

QSize StageOn(const SessionSettings& session, const QScreen& screen)
{
    return session.Protocol ? screen.geometry().size() : screen.availableGeometry().size();
}
