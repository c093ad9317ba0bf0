/*
 * Table test for NckFileName. The last extension of the file name is replaced by ".nck", or ".nck"
 * is added when the name has none. An existing ".nck" in any letter case is kept. Dots in folder
 * names and a leading dot of a hidden name are not treated as extensions. A trailing dot counts as
 * an empty extension to replace, and a 600-character path is handled like a short one.
 */
#include "data/NckFileName.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Each parameter pairs an input path with the name NckFileName must return.
class NckFileNameTable : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(NckFileNameTable, EndsInNck)
{
    // "/data/run1.tar.gz" becomes "/data/run1.tar.nck": only the part after the last dot of the
    // file name is replaced.
    EXPECT_EQ(NckFileName(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NckFileNameTable,
    testing::Values(std::pair<std::string, std::string>{"/data/run1", "/data/run1.nck"},
                    std::pair<std::string, std::string>{"/data/run1.nck", "/data/run1.nck"},
                    std::pair<std::string, std::string>{"/data/RUN1.NCK", "/data/RUN1.NCK"},
                    std::pair<std::string, std::string>{"/data/run1.txt", "/data/run1.nck"},
                    std::pair<std::string, std::string>{"/data/run1.tar.gz", "/data/run1.tar.nck"},
                    std::pair<std::string, std::string>{"/data/run1.", "/data/run1.nck"},
                    std::pair<std::string, std::string>{"/my.data/run1", "/my.data/run1.nck"},
                    std::pair<std::string, std::string>{"/my.data/run1.csv", "/my.data/run1.nck"},
                    std::pair<std::string, std::string>{"/data/.hidden", "/data/.hidden.nck"},
                    std::pair<std::string, std::string>{"run1", "run1.nck"},
                    std::pair<std::string, std::string>{std::string(300, 'a') + "/" + std::string(300, 'b'),
                                                        std::string(300, 'a') + "/" + std::string(300, 'b') + ".nck"}),
    [](const testing::TestParamInfo<std::pair<std::string, std::string>>& info) {
        // Test names are spelled from the input path by SpelledName, so each case is reported
        // under its own path.
        return SpelledName(info.param.first);
    });

} // namespace
