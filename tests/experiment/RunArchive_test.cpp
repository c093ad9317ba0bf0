/*
 * Checks that when the sidecar cannot be written, the run archive keeps neither file and gives the
 * failure as a message containing "Disk full".
 */
#include "data/FileSystem.h"
#include "experiment/RunArchive.h"

#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// A disk that fills up after the run file's bytes: the sidecar cannot be written.
class FullAfterTheFirstWrite : public PosixFileSystem {
public:
    // The first call writes through to the real file system; each later call writes nothing and
    // returns ENOSPC.
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        return writes_++ == 0 ? PosixFileSystem::Write(handle, bytes, written) : ENOSPC;
    }

private:
    int writes_ = 0;
};

TEST(RunArchive, ARunWhoseSidecarCannotBeWrittenIsNotSavedAndSaysWhy)
{
    const TemporaryFolder folder;
    FullAfterTheFirstWrite fileSystem;
    RunArchive archive(folder.path().string(), std::string("P07"), std::string("2"), fileSystem);
    const std::vector<TSample> samples(10);
    const RunSidecar sidecar = SparseRunSidecar(10);

    // Ten default samples and a matching sidecar, so only the failing write can stop the save.
    const ArchivedRun archived = archive.Save(samples, sidecar);

    EXPECT_EQ(archived.FileName, "");
    ASSERT_TRUE(archived.Error.has_value());
    EXPECT_THAT(*archived.Error, ::testing::HasSubstr("Disk full"));
    // Nothing is left in the folder, not even the run file whose bytes were written first.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

} // namespace
