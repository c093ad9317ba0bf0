#pragma once

#include "data/FileSystem.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

// The real file system as the owner of its files meets it when that owner is
// not root: a file or folder without the owner's read or write bit refuses
// with EACCES. Root passes every permission check, so without this the tests
// of what a refusal does would prove nothing where CI runs them, as root.
class OwnerPermissions : public PosixFileSystem {
public:
    int OpenToRead(const std::string& path, int& handle) override
    {
        return Lacks(path, S_IRUSR) ? EACCES : PosixFileSystem::OpenToRead(path, handle);
    }
    int CheckWritable(const std::string& path) override
    {
        return Lacks(path, S_IWUSR) ? EACCES : PosixFileSystem::CheckWritable(path);
    }
    int OpenInPlace(const std::string& path, int& handle) override
    {
        return Lacks(path, S_IWUSR) ? EACCES : PosixFileSystem::OpenInPlace(path, handle);
    }
    // Making, naming and removing a file writes its folder.
    int CreateUnnamed(const std::string& folder, int& handle) override
    {
        return Lacks(folder, S_IWUSR) ? EACCES : PosixFileSystem::CreateUnnamed(folder, handle);
    }
    int Create(const std::string& path, int& handle) override
    {
        return FolderLocked(path) ? EACCES : PosixFileSystem::Create(path, handle);
    }
    int Link(int handle, const std::string& path) override
    {
        return FolderLocked(path) ? EACCES : PosixFileSystem::Link(handle, path);
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        return FolderLocked(from) || FolderLocked(to) ? EACCES : PosixFileSystem::Rename(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        return FolderLocked(from) || FolderLocked(to) ? EACCES : PosixFileSystem::RenameNoReplace(from, to);
    }
    int Remove(const std::string& path) override { return FolderLocked(path) ? EACCES : PosixFileSystem::Remove(path); }

private:
    // Something is at `path` and its owner may not do what `bit` allows.
    static bool Lacks(const std::string& path, mode_t bit)
    {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && (status.st_mode & bit) == 0;
    }
    static bool FolderLocked(const std::string& path)
    {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        return Lacks(folder.empty() ? "." : folder, S_IWUSR);
    }
};
