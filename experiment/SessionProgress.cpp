/*
 * Turns a SessionProgress into the experimenter's status text: one line when the session is
 * complete, otherwise the row and what is under way, and in every case the last saved name.
 */
#include "experiment/SessionProgress.h"

#include <algorithm>
#include <cmath>

std::string SessionProgressText(const SessionProgress& progress)
{
    std::string text;
    if (progress.Complete) {
        text = "Session complete: all " + std::to_string(progress.Rows) + " rows done.";
    } else {
        text = (progress.Practice ? "Practice row " : "Row ") + std::to_string(progress.Position) + " of "
            + std::to_string(progress.Rows) + ", condition " + progress.Condition + "\n";
        if (progress.Running) {
            // 2.1 s left shows as 3, a negative time as 0, and a missing time also as 0.
            const long left = progress.SecondsLeft ? std::lround(std::ceil(std::max(*progress.SecondsLeft, 0.0))) : 0;
            text += "Running: " + std::to_string(left) + " s left";
        } else {
            text += "Instructions on the participant's screen";
        }
    }
    text += "\nLast run saved as: " + progress.LastSaved.value_or("none yet");
    return text;
}
