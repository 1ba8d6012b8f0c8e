// .reg export and import: a key exported, deleted and imported from that text holds the same
// values, byte for byte and type for type, and exports to the same text.
#include "FuzzSupport.h"
#include "RegFile.h"

namespace {

const DWORD Types[] = {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_QWORD, REG_NONE};
const char* const Key = "Software\\QbrFuzz";

std::string Exported() { return RegFileHeader() + ExportRegKey(HKEY_CURRENT_USER, Key); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::ScratchFolder();
    qbrfuzz::TFields in(data, size);
    const unsigned char how = in.Byte();
    const DWORD type = how < 0xF0 ? Types[how % (sizeof Types / sizeof Types[0])] : how - 0xF0u + 12;
    const std::string name = in.Next();
    std::string value = in.Next();
    const std::string subKey = in.Next();
    if (type == REG_SZ || type == REG_EXPAND_SZ) value += '\0';

    RegDeleteTree(HKEY_CURRENT_USER, Key);
    HKEY key = nullptr;
    const std::string path = subKey.empty() ? Key : std::string(Key) + "\\" + subKey;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return 0;
    const LONG set = RegSetValueEx(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.data()),
                                   static_cast<DWORD>(value.size()));
    RegCloseKey(key);
    if (set != ERROR_SUCCESS) return 0;

    std::string first;
    try {
        first = Exported();
    } catch (const ERegFileError&) {
        // Refused only for what a .reg file cannot hold.
        FUZZ_CHECK((name + subKey).find('\n') != std::string::npos, "export refused \"" + qbrfuzz::Shown(name) + "\"");
        return 0;
    }
    const std::string story = "type " + std::to_string(type) + " \"" + qbrfuzz::Shown(name) + "\"=\"" +
                              qbrfuzz::Shown(value) + "\" exported as\n" + qbrfuzz::Shown(first);
    RegDeleteTree(HKEY_CURRENT_USER, Key);
    try {
        ApplyRegChanges(ParseRegFile(first, "export.reg"), "export.reg");
    } catch (const ERegFileError& e) {
        qbrfuzz::Fail(__FILE__, __LINE__, std::string("the export does not import (") + e.what() + "): " + story);
    }
    FUZZ_CHECK(RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS, "key lost: " + story);
    DWORD gotType = 0, gotSize = 0;
    RegQueryValueEx(key, name.c_str(), nullptr, &gotType, nullptr, &gotSize);
    std::string got(gotSize, '\0');
    BYTE dummy = 0;
    const LONG read = RegQueryValueEx(key, name.c_str(), nullptr, &gotType,
                                      gotSize ? reinterpret_cast<BYTE*>(got.data()) : &dummy, &gotSize);
    RegCloseKey(key);
    FUZZ_CHECK(read == ERROR_SUCCESS, "value lost: " + story);
    got.resize(gotSize);
    FUZZ_CHECK(gotType == type && got == value, "imported as type " + std::to_string(gotType) + " \"" +
                                                    qbrfuzz::Shown(got) + "\": " + story);
    const std::string second = Exported();
    FUZZ_CHECK(second == first, "exports again as\n" + qbrfuzz::Shown(second) + "\n: " + story);
    return 0;
}
