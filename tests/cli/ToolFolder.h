#pragma once

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

// A test of the tool with a fresh folder for its files.
class ToolFolder : public ::testing::Test {
protected:
    TemporaryFolder folder;

    // Writes `text` to the file `name` in the folder and gives its path.
    std::string Fixture(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name);
        WriteFile(path, text);
        return path;
    }
};
