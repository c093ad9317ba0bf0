#pragma once

#include <string>
#include <string_view>

// The dataset's README: what the task is, what each table holds and in which
// units, how the frames were timed and how the runs were recorded, for a
// reader who has never seen the program.
std::string BidsReadme(std::string_view name, std::string_view task);
