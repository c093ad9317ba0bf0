#pragma once

#include "experiment/SessionSettings.h"

#include <QString>

#include <optional>

class QScreen;

// Before the application is made: where the display is to pace the frames,
// every OpenGL surface asks for buffer swaps that wait for the refresh.
void AskForPacedSwaps(const SessionSettings& session);

// Why the display cannot pace the session's frames on `screen` (nothing when
// it can, or the session does not ask for it): the screen does not say its
// refresh rate, a rate the session needs is uneven there, or its swaps do not
// wait for the refresh, measured by swapping a small window's buffer
// PacingProbeSwaps times. The measurement is printed either way.
std::optional<QString> DisplayPacingProblem(const SessionSettings& session, QScreen* screen);
