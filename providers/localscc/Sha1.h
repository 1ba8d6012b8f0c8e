#pragma once
// SHA-1 of file contents: the repository's checksum and the key of its content store
// (libcrypto's digest, so stored repositories keep their keys).
#include <string>
#include <string_view>

// The 40 lower-case hex digits.
std::string Sha1Hex(std::string_view data);
