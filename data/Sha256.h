#pragma once

#include "data/ByteSource.h"

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// The SHA-256 digest of bytes that arrive in pieces, by OpenSSL's libcrypto.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(std::string_view bytes);
    // The digest of everything added, as 64 lowercase hexadecimal digits.
    // Nothing can be added afterwards.
    std::string HexDigest();

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

// The digest of `bytes` in one go.
std::string Sha256Hex(std::string_view bytes);

// Passes on another source's pieces and adds each to a digest, so that a file
// is hashed in the same single pass that reads it: the digest is then of the
// very bytes that were read, even if the file changes meanwhile.
class HashingSource : public ByteSource {
public:
    HashingSource(ByteSource& source, Sha256& digest) : source_(source), digest_(digest) {}

    std::string_view Next() override
    {
        const std::string_view piece = source_.Next();
        digest_.Add(piece);
        return piece;
    }

private:
    ByteSource& source_;
    Sha256& digest_;
};
