#pragma once

#include "experiment/SessionSettings.h"

#include <QSize>
#include <QString>

#include <optional>

// Why the session's photodiode square cannot be drawn on a stage of this
// size: it would cover the cube. Nothing without a square or when it fits.
std::optional<QString> PhotodiodeProblem(const SessionSettings& session, QSize stage);

// The same for the stage the primary display leaves a maximized window (the
// smallest stage a run is shown on).
std::optional<QString> PhotodiodeProblemOnDisplay(const SessionSettings& session);
