#include "data/ByteSource.h"
#include "data/Sha256.h"
#include "support/MadeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published test vectors of FIPS 180-2, and a million a's fed in pieces.
struct DigestCase {
    const char* name;
    MadeText bytes;
    const char* digest;
};

void PrintTo(const DigestCase& c, std::ostream* os)
{
    *os << c.name;
}

class Digest : public testing::TestWithParam<DigestCase> {};

TEST_P(Digest, MatchesThePublishedVector)
{
    EXPECT_EQ(Sha256Hex(GetParam().bytes.Make()), GetParam().digest);
}

// However the bytes arrive, the digest is of all of them, and every byte is
// still passed on to the reader.
TEST_P(Digest, IsTheSameThroughASourceReadInPieces)
{
    const std::string bytes = GetParam().bytes.Make();
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{63}, std::string::npos}) {
        SCOPED_TRACE(pieceSize);
        TextSource text(bytes, pieceSize);
        Sha256 digest;
        HashingSource source(text, digest);
        std::string passedOn;
        for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
            passedOn += piece;
        EXPECT_EQ(passedOn, bytes);
        EXPECT_EQ(digest.HexDigest(), GetParam().digest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Digest,
    testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"MillionAs", {"", 1'000'000, "", 'a'},
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

} // namespace
