/*
 * Checks that RunArchive::Save, on a file system that takes only the first of the run's two files,
 * returns no file name, gives an error naming the full disk and leaves the folder empty.
 */
#include "data/FileSystem.h"
#include "runs/RunArchive.h"

#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"
#include "support/DiskFullAfterFirstWrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

TEST(RunArchive, ARunWhoseSidecarCannotBeWrittenIsNotSavedAndSaysWhy)
{
    const TemporaryFolder folder;
    DiskFullAfterFirstWrite fileSystem; // the first of the pair lands, the second does not
    RunArchive archive(folder.path().string(), std::string("P07"), std::string("2"), fileSystem);
    const std::vector<TSample> samples(10);
    const RunSidecar sidecar = SparseRunSidecar(10);

    const ArchivedRun archived = archive.Save(samples, sidecar);

    EXPECT_EQ(archived.FileName, "");
    ASSERT_TRUE(archived.Error.has_value());
    EXPECT_THAT(*archived.Error, ::testing::HasSubstr("Disk full"));
    // Nothing is left behind, not even the one file whose write went through.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

} // namespace
