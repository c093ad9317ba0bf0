/*
 * Computes SHA-256 through OpenSSL's EVP digest calls. The constructor allocates and initialises a
 * context, Add feeds bytes into it, and HexDigest finalises and frees it. A null context therefore
 * marks a digest already taken, so any later Add or HexDigest throws logic_error. Sha256Hex runs
 * all three steps for one buffer.
 */
#include "data/Sha256.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace {

void Check(int result)
{
    // Only running out of memory makes these calls fail for SHA-256.
    if (result != 1)
        throw std::bad_alloc();
}

} // namespace

void Sha256::Free::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    if (!context_)
        throw std::bad_alloc();
    Check(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr));
}

Sha256::~Sha256() = default;

void Sha256::Add(std::string_view bytes)
{
    if (!context_)
        throw std::logic_error("Sha256: bytes added after the digest was taken");
    Check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
}

std::string Sha256::HexDigest()
{
    if (!context_)
        throw std::logic_error("Sha256: the digest was already taken");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(context_.get(), digest, &length));
    // Releasing the context here is what makes any later call throw.
    context_.reset();
    constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0xA3 gives "a" then "3".
        hex += Digits[digest[i] >> 4];
        hex += Digits[digest[i] & 0x0f];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes)
{
    Sha256 digest;
    digest.Add(bytes);
    return digest.HexDigest();
}
