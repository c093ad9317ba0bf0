#pragma once

#include "core/Sample.h"

struct ExperimentState;

// Appends a run frame's sample to the current data set (Data.Samples at
// SampleCount, then SampleCount and Data.Count move on). Returns true while the run still
// has room for another sample (RunLength - 1 >= SampleCount), false on the
// frame that fills it. Nothing is ever written past the buffer: a full buffer
// records nothing and ends the run, whatever RunLength says.
bool RecordSample(ExperimentState& state, const TSample& sample);
