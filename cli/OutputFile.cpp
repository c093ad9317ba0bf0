#include "cli/OutputFile.h"

#include "data/FileSystem.h"
#include "data/SaveFileSafely.h"

#include <sys/stat.h>

void WriteOutputFile(const std::string& path, std::string_view contents)
{
    PosixFileSystem fileSystem;
    SaveFileSafely(path, contents, fileSystem);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}
