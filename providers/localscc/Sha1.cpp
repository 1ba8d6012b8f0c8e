#include "Sha1.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {

const EVP_MD* Sha1() {
    // Fetched once: an implicit fetch on every digest costs more than hashing a small file.
    // Freed when the library is unloaded (the add-in unloads its providers).
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, "SHA1", nullptr),
                                                                     EVP_MD_free);
    if (!md) throw std::runtime_error("SHA-1 is not available from libcrypto");
    return md.get();
}

std::string Hex(const unsigned char* digest, unsigned int size) {
    static const char* digits = "0123456789abcdef";
    std::string out(std::size_t(size) * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string Sha1Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, Sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 digest failed");
    return Hex(digest, size);
}
