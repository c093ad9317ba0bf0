#pragma once

#include "experiment/SessionSettings.h"

#include <QSize>
#include <QString>

#include <optional>

class QScreen;

// Why the session's photodiode square cannot be drawn on a stage of this
// size: it would cover the largest cube the session draws. Nothing without a
// square or when it fits.
std::optional<QString> PhotodiodeProblem(const SessionSettings& session, QSize stage);

// The stage a run is shown on, on `screen`: the whole screen in a protocol's
// full-screen view, else what a maximized window leaves (the smallest stage
// a run is shown on).
QSize StageOn(const SessionSettings& session, const QScreen& screen);
