#pragma once

#include "data/Recording.h"

#include <string>

// The key presses and releases of many runs as one CSV table: a row per event
// with the run's ids in front of it, as the other tables give them.

// "file,participant,session,run,condition,practice,key,kind,time_s,sample" and a LF.
std::string EventsTableHeader();

// The rows of the recording's events, in their order, appended to `text`:
// key, "press" or "release", the time in seconds on the frame times' clock
// (shortest decimal) and the sample whose frame was on the screen. Unknown
// ids are empty cells.
void AppendEventsTableRows(std::string& text, const Recording& recording);
