// Reading INI files: any bytes read without a fault, and the ways of reading one file agree.
#include <fstream>
#include <set>

#include "FuzzSupport.h"
#include "IniFuzzSupport.h"
#include "rtl/SysUtils.h"
#include "win/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = qbrfuzz::ScratchFolder() + "/read.ini";
    qbrfuzz::WriteBytes(file, std::string(reinterpret_cast<const char*>(data), size));

    std::set<std::string> sections;
    for (const std::string& section : GetPrivateProfileSectionNames(file)) {
        FUZZ_CHECK(sections.insert(LowerCase(section)).second, "section \"" + qbrfuzz::Shown(section) + "\" listed twice");
        const std::vector<std::string> keys = GetPrivateProfileKeyNames(section, file);
        const std::vector<std::string> entries = GetPrivateProfileSection(section, file);
        FUZZ_CHECK(keys.size() == entries.size(), "section \"" + qbrfuzz::Shown(section) + "\": " +
                                                      std::to_string(keys.size()) + " keys but " +
                                                      std::to_string(entries.size()) + " entries");
        std::set<std::string> seen;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i];
            FUZZ_CHECK(seen.insert(LowerCase(key)).second, "key \"" + qbrfuzz::Shown(key) + "\" listed twice");
            const std::string value = GetPrivateProfileString(section, key, "\x01none", file);
            FUZZ_CHECK(entries[i] == key + "=" + value, "[" + qbrfuzz::Shown(section) + "] " + qbrfuzz::Shown(key) +
                                                            " reads \"" + qbrfuzz::Shown(value) + "\" but is listed as \"" +
                                                            qbrfuzz::Shown(entries[i]) + "\"");
        }
        TIniFile ini(file);
        FUZZ_CHECK(ini.SectionExists(section) == !keys.empty(), "SectionExists wrong for " + qbrfuzz::Shown(section));
        for (const std::string& key : keys) {
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    return 0;
}
