// .reg import: any bytes parse or raise ERegFileError naming a line, and what parses can be
// applied to a registry (or fails as ERegFileError).
#include "FuzzSupport.h"
#include "RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::ScratchFolder();  // the registry lives in the scratch prefix
    std::vector<TRegChange> changes;
    try {
        changes = ParseRegFile(std::string(reinterpret_cast<const char*>(data), size), "fuzz.reg");
    } catch (const ERegFileError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("fuzz.reg:", 0) == 0, std::string("error without a place: ") + e.what());
        return 0;
    }
    // Any type may hold any bytes (hex(4) of ten bytes is a legal value), so only roots are checked.
    for (const TRegChange& c : changes) FUZZ_CHECK(c.Root != nullptr, "change without a root");
    try {
        ApplyRegChanges(changes, "fuzz.reg");
    } catch (const ERegFileError&) {
    }
    // Keep the registry small: take away the top keys the file made.
    for (const TRegChange& c : changes) {
        if (c.Kind != TRegChange::CreateKey || c.Path.empty()) continue;
        RegDeleteTree(c.Root, c.Path.substr(0, c.Path.find('\\')).c_str());
    }
    return 0;
}
