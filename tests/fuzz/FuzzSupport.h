#pragma once
// What every harness shares: the entry point libFuzzer calls, a check that stops the run with a
// readable story of the input, a reader that cuts one input into fields, and a scratch folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace qbrfuzz {

// Prints what went wrong and aborts, so both libFuzzer and the replay test see a crash.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

// The bytes with everything outside printable ASCII written as \xNN, for messages.
std::string Shown(std::string_view bytes);

// Fields of one input, separated by zero bytes; past the end every field is empty.
class TFields {
public:
    TFields(const std::uint8_t* data, std::size_t size) : FRest(reinterpret_cast<const char*>(data), size) {}
    std::string Next();
    // The first byte of the next field (0 when there is none), the field consumed.
    unsigned char Byte();
    bool AtEnd() const { return FRest.empty() && !FPending; }

private:
    std::string_view FRest;
    bool FPending = true;
};

// A folder of this process's own (removed at exit), also made the environment prefix, so that
// registry hives and INI lock files never touch the user's.
const std::string& ScratchFolder();

}  // namespace qbrfuzz

#define FUZZ_CHECK(cond, what)                                          \
    do {                                                                \
        if (!(cond)) ::qbrfuzz::Fail(__FILE__, __LINE__, (what));       \
    } while (0)
