#pragma once

#include "core/Sample.h"

#include <bitset>

// The series selected for plotting, by plot number 1..6; bit 0 is unused.
using TPlotSet = std::bitset<SeriesCount + 1>;
