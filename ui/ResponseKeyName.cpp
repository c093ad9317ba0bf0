/*
 * Maps a Qt key code to the experiment's key name: arithmetic on Qt's consecutive letter and digit
 * codes, then a switch for the arrows and space.
 */
#include "ui/ResponseKeyName.h"

#include <Qt>

std::optional<std::string> ResponseKeyName(int qtKey)
{
    // Key_A to Key_Z are consecutive, so Key_C, two past Key_A, gives "c": names are always lower
    // case.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::string(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
    switch (qtKey) {
    case Qt::Key_Left:
        return "left";
    case Qt::Key_Right:
        return "right";
    case Qt::Key_Up:
        return "up";
    case Qt::Key_Down:
        return "down";
    case Qt::Key_Space:
        return "space";
    default:
        return std::nullopt;
    }
}
