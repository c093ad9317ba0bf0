// Standard output written through its file descriptor: every byte arrives in
// order however the pieces fall against the buffer, and a failed write is
// seen by the stream.
#include "cli/DescriptorStreamBuffer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One parameter case: a name that labels the test, and the lengths of the pieces written one after
// another, in order.
struct Pieces {
    const char* name;
    std::vector<std::size_t> sizes;
};

void PrintTo(const Pieces& p, std::ostream* os)
{
    *os << p.name;
}

// Piece sizes are given relative to the buffer's capacity, so the cases stay on the same edges
// whatever that capacity is.
constexpr std::size_t Buffer = DescriptorStreamBuffer::BufferSize;

class WrittenInPieces : public ::testing::TestWithParam<Pieces> {};

TEST_P(WrittenInPieces, ArriveWholeAndInOrder)
{
    TemporaryFolder folder;
    const std::string path = folder.file("out");
    std::string expected;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        DescriptorStreamBuffer buffer(fd);
        std::ostream out(&buffer);
        // Each piece uses the next letter, wrapping from 'z' back to 'a', so neighbouring pieces
        // differ and a dropped, repeated or swapped piece changes the file.
        char next = 'a';
        for (const std::size_t size : GetParam().sizes) {
            std::string piece(size, next);
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            // One-byte pieces go through the single-character inserter, so the character path is
            // tested as well as the string path.
            if (size == 1)
                out << piece[0];
            else
                out << piece;
            expected += piece;
        }
        // The flush must come before close(fd), or bytes still held in the buffer would never
        // reach the file; good() then shows that no write failed.
        out.flush();
        EXPECT_TRUE(out.good());
        close(fd);
    }
    EXPECT_EQ(ReadFile(path), expected);
}

// For example, Buffer - 10, 10, 5 fills the buffer exactly and then starts a new one, and Buffer -
// 10, 11 goes one byte past it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WrittenInPieces,
    ::testing::Values(Pieces{"Nothing", {}}, Pieces{"SingleCharacters", std::vector<std::size_t>(3000, 1)},
                      Pieces{"FillingTheBufferExactly", {Buffer - 10, 10, 5}},
                      Pieces{"OneByteOverTheBuffer", {Buffer - 10, 11}},
                      Pieces{"PiecesLargerThanTheBuffer", {7, 3 * Buffer + 1, 5, 2 * Buffer}},
                      Pieces{"HalfBufferPieces", {Buffer / 2 - 1, Buffer / 2, Buffer / 2 + 1, 1, Buffer / 2}}),
    [](const ::testing::TestParamInfo<Pieces>& info) { return std::string(info.param.name); });

TEST(DescriptorStreamBuffer, AFailedWriteMakesTheStreamBad)
{
    // Opening /dev/full for writing succeeds, but every write to it fails, so the failure only
    // shows when the flush writes the line.
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full here";
    DescriptorStreamBuffer buffer(fd);
    std::ostream out(&buffer);
    out << "a line\n";
    out.flush();
    EXPECT_TRUE(out.bad());
    close(fd);
}

} // namespace
