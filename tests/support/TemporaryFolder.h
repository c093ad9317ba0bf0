/*
 * Gives each test its own folder under the system temp directory, made on construction and deleted
 * with its contents on destruction. Copying is deleted, so only one object removes a given folder.
 * The free functions write and read whole files as raw bytes.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // Two random numbers in the name keep tests that run at the same time out of each other's
        // folders.
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path()
                / ("necker-data-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        // This throwing overload makes a folder that cannot be created fail the test at once.
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // Owner permissions go back on first, so that a test which made the folder read-only
        // cannot stop remove_all. Errors are swallowed because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Names of everything in the folder, sorted.
    std::vector<std::string> entries() const { return EntriesOf(path_); }

    // Names of everything in `folder`, sorted; none when it does not exist.
    static std::vector<std::string> EntriesOf(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overloads end the loop on a missing folder or a failed step, keeping the
        // names found so far instead of throwing.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    // trunc replaces anything a file held before; binary keeps line endings byte for byte.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file fails to open, and then the iterators meet at once, giving an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
