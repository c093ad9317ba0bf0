#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Commands that write one output per input into a folder (`csv -d`,
// `plot -d`) name and check their outputs alike.

// The name a file's output gets in the folder: its base name with the
// extension replaced by `extension` ("data/p01.nck" and ".csv" give
// "p01.csv").
std::string OutputFileName(const std::string& file, std::string_view extension);

// `folder`/OutputFileName(file, extension).
std::string FileInFolder(const std::string& folder, const std::string& file,
                         std::string_view extension);

// Throws UsageError when two of `files` would be written under one name, one
// over the other.
void RefuseSharedOutputNames(const std::vector<std::string>& files, std::string_view extension);

// False after saying once on `err` that `folder` is missing or not a folder,
// rather than once per file by every failed write.
bool IsExistingFolder(const std::string& folder, std::ostream& err);
