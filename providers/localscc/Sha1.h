#pragma once
// SHA-1 of file contents: the repository's checksum and the key of its content store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TSha1 {
public:
    TSha1();
    void Update(const void* data, std::size_t size);
    // The 40 lower-case hex digits; the object is spent afterwards.
    std::string HexDigest();

private:
    void Block(const unsigned char* p);
    std::uint32_t FState[5];
    std::uint64_t FLength = 0;
    unsigned char FBuffer[64];
    std::size_t FFill = 0;
};

std::string Sha1Hex(std::string_view data);
