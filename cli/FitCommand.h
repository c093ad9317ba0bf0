#pragma once

#include "cli/Command.h"

// `fit FILE... [--csv] [--fps F] [--max-delay MS]`: the control model fitted to
// each axis of each file, as a table or as CSV. A file whose frame rate is
// unknown is an error; the others are still fitted.
const Command& FitCommand();
