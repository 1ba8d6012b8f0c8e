#pragma once
// Strings across the SCC API: an input string may be at most a given length, an output buffer
// has a fixed capacity that the caller allocated.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

// A zero-terminated input string of at most max characters (null counts as empty), or false.
inline bool InString(const char* s, std::size_t max, std::string& out) {
    if (!s) {
        out.clear();
        return true;
    }
    const std::size_t len = strnlen(s, max + 1);
    if (len > max) return false;
    out.assign(s, len);
    return true;
}

// Copies s into buf, whose capacity cap counts the terminating zero, cut to fit; nothing for a
// null buffer.
inline void CopyOut(char* buf, std::size_t cap, std::string_view s) {
    if (!buf || cap == 0) return;
    const std::size_t n = std::min(s.size(), cap - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
}
