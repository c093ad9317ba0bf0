#pragma once

#include "analysis/SeriesStatistics.h"
#include "cli/FileTable.h"
#include "data/Recording.h"

#include <optional>
#include <string>
#include <vector>

// Who ran a recording and under what, on every row that `stats` and `fit`
// print beside the file, so that an analysis needs no join with the sidecars.

// "participant", "session", "run", "condition", "practice", "frame_rate".
const std::vector<std::string>& RunColumnNames();

// The recording's cells under those names, from its sidecar, and `frameRate`
// (the one its figures are worked out with). What is not known is an unknown
// cell of the format.
std::vector<std::string> RunCells(const Recording& recording, std::optional<double> frameRate,
                                  TableFormat format);

// Whether the sidecar says the axis was under mouse control; nothing without
// a sidecar that tells.
std::optional<bool> UnderControl(const Recording& recording, Axis axis);

// "X" or "Y".
std::string AxisName(Axis axis);

// A measure left out because nobody controlled the axis: empty in CSV, a
// word for people.
std::string UncontrolledCell(TableFormat format);
