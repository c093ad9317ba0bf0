#pragma once

#include "data/Recording.h"
#include "data/SampleLines.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

// One tidy table of many recordings for R or pandas: a row per sample with the
// run's description repeated in front of it.

// "file,participant,session,run,condition,practice,control_x,control_y,
// disturb_x,disturb_y,set_x,set_y,stopped_early,frame_rate,sample,time_s,
// AngleX,AngleY,DistX,DistY,MouseX,MouseY" and a LF.
std::string LongTableHeader();

// The rows of one recording from the sample `first` on, appended to `text`,
// each keeping its sample number and time. Unknown cells are empty: the
// description without a sidecar, time_s without `times`, frame_rate without
// `frameRate`. Conditions, practice and stopped_early are flags as every CSV
// of the tool writes them (TableFlag), numbers as the shortest decimal that reads back to the same double.
// The samples' values are copied from `lines`, the file's text, where it
// holds them in that form already.
void AppendLongTableRows(std::string& text, const Recording& recording, const SampleLines& lines,
                         std::optional<std::span<const double>> times,
                         std::optional<double> frameRate, std::size_t first);
