#pragma once

#include "cli/Command.h"

// `info FILE...`: checks every file and summarises it: its description when it
// has a sidecar, and its series. All files are looked at even when one is bad.
const Command& InfoCommand();
