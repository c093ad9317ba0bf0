#pragma once

#include <string>
#include <string_view>

// The path made to end in ".nck". Only the last path component counts: a name
// without an extension gets ".nck" appended, another extension is replaced,
// and one already ending in ".nck" (in any case, as the dialogs' filter may
// have shown it) is kept. A leading dot starts a hidden name, not an
// extension, so ".data" becomes ".data.nck".
std::string NckFileName(std::string_view path);
