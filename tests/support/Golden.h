#pragma once

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Outputs that other programs and people's scripts read byte for byte are
// held to a file checked in beside the tests. After a deliberate change of
// such an output, NECKER_UPDATE_GOLDEN=1 writes the new text over the file,
// which then goes through review with the change.
inline void ExpectSameAsGolden(const std::string& text, const std::filesystem::path& golden)
{
    if (const char* update = std::getenv("NECKER_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        WriteFile(golden.string(), text);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; NECKER_UPDATE_GOLDEN=1 makes it";
    EXPECT_EQ(text, ReadFile(golden.string())) << "differs from " << golden;
}
