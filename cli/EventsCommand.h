#pragma once

#include "cli/Command.h"

// `events FILE... [-o OUT] [--force]`: the key presses and releases that the
// runs' sidecars recorded, as one CSV table (see EventsTable.h).
const Command& EventsCommand();
