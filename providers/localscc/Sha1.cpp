#include "Sha1.h"

#include <algorithm>
#include <cstring>

namespace {
inline std::uint32_t Rol(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
}  // namespace

TSha1::TSha1() : FState{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u}, FBuffer{} {}

void TSha1::Block(const unsigned char* p) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
               (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        std::uint32_t t = Rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
    FState[4] += e;
}

void TSha1::Update(const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
    FLength += size;
    if (FFill) {
        std::size_t take = std::min(size, sizeof FBuffer - FFill);
        std::memcpy(FBuffer + FFill, p, take);
        FFill += take;
        p += take;
        size -= take;
        if (FFill < sizeof FBuffer) return;
        Block(FBuffer);
        FFill = 0;
    }
    for (; size >= 64; p += 64, size -= 64) Block(p);
    if (size) {
        std::memcpy(FBuffer, p, size);
        FFill = size;
    }
}

std::string TSha1::HexDigest() {
    std::uint64_t bits = FLength * 8;
    unsigned char pad = 0x80;
    Update(&pad, 1);
    unsigned char zero = 0;
    while (FFill != 56) Update(&zero, 1);
    unsigned char len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Update(len, 8);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(40);
    for (std::uint32_t v : FState)
        for (int s = 28; s >= 0; s -= 4) out += hex[(v >> s) & 0xF];
    return out;
}

std::string Sha1Hex(std::string_view data) {
    TSha1 h;
    h.Update(data.data(), data.size());
    return h.HexDigest();
}
