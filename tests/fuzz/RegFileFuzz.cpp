// .reg import: any bytes parse or raise ERegFileError naming a line; what parses is applied to a
// registry (or fails as ERegFileError), and the keys it made export to a text that imports as the
// same keys and values again.
#include <set>
#include <utility>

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
    std::set<std::pair<HKEY, std::string>> tops;
    for (const TRegChange& c : changes)
        if (c.Kind == TRegChange::CreateKey && !c.Path.empty()) tops.insert({c.Root, c.Path.substr(0, c.Path.find('\\'))});
    for (const auto& [root, top] : tops) {
        // What was imported exports to a text that imports as the same keys and values.
        std::string first;
        try {
            first = RegFileHeader() + ExportRegKey(root, top);
        } catch (const ERegFileError&) {
            RegDeleteTree(root, top.c_str());  // gone meanwhile, or a name no .reg file can hold
            continue;
        }
        RegDeleteTree(root, top.c_str());
        try {
            ApplyRegChanges(ParseRegFile(first, "export.reg"), "export.reg");
        } catch (const ERegFileError& e) {
            qbrfuzz::Fail(__FILE__, __LINE__, std::string("the export does not import (") + e.what() + "):\n" +
                                                  qbrfuzz::Shown(first));
        }
        const std::string second = RegFileHeader() + ExportRegKey(root, top);
        FUZZ_CHECK(second == first, "imported\n" + qbrfuzz::Shown(first) + "\nexports again as\n" + qbrfuzz::Shown(second));
        // Keep the registry small.
        RegDeleteTree(root, top.c_str());
    }
    return 0;
}
