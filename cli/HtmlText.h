#pragma once

#include <string>
#include <string_view>

// Text from a file (a label, a condition, an instruction, a file name) as
// HTML that shows it literally and can never be taken for markup: &, <, >,
// " and ' become entities, control bytes and invalid UTF-8 are escaped as
// messages escape them.
std::string HtmlText(std::string_view text);
