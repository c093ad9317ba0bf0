#pragma once

#include "experiment/SessionSettings.h"

// Says on standard error which of a protocol's rows the primary display
// cannot show evenly, and why; the session still runs them. Nothing without
// a protocol or when the display does not say its refresh rate.
void PrintUnevenProtocolRows(const SessionSettings& session);
