#pragma once

#include "cli/Command.h"

// `report FILE... -o REPORT.html [--title TEXT] [--skip S] [--force]`: one
// self-contained HTML page of a study, its figures inline SVG drawn with Qt
// Charts. A file that cannot be read is listed with its message, the others
// reported; the exit code is then 1.
const Command& ReportCommand();
