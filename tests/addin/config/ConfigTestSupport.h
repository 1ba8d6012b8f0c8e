#pragma once
// Direct registry access for the settings tests: what a section wrote, and values planted
// behind its back.
#include <string>
#include <vector>

#include "config/QBRConfigHelpers.h"
#include "rtl/Classes.h"
#include "support/TestSupport.h"
#include "win/Registry.h"

namespace configtest {

inline std::vector<std::string> ValueNames(HKEY root, const std::string& key) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    std::vector<std::string> out;
    if (!reg.OpenKey("\\" + key, false)) return out;
    TStringList names;
    reg.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) out.push_back(names.Get(i));
    return out;
}


inline void PutInteger(HKEY root, const std::string& key, const std::string& name, int value) {
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey("\\" + key, true));
    reg.WriteInteger(name, value);
}

inline void PutString(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey("\\" + key, true));
    reg.WriteString(name, value);
}

// -1 when absent.
inline int GetInteger(HKEY root, const std::string& key, const std::string& name) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKey("\\" + key, false) || !reg.ValueExists(name)) return -1;
    return reg.ReadInteger(name);
}

inline std::string GetString(HKEY root, const std::string& key, const std::string& name) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKey("\\" + key, false)) return "<no key>";
    if (!reg.ValueExists(name)) return "<absent>";
    return reg.ReadString(name);
}

// Makes the machine root read-only, as for a user without administrator rights.
inline void MakeMachineReadOnly(const std::string& prefix) { qbrtest::WriteFile(prefix + "/registry/HKLM.readonly", ""); }

// A fresh prefix with the product strings of Delphi 6.
class ConfigTest : public qbrtest::PrefixTest {
protected:
    ConfigTest() { InitProductStrings("Software\\Borland\\Delphi\\6.0"); }
    ~ConfigTest() override { ClearProductStrings(); }
};

}  // namespace configtest
