#include "Registration.h"

#include "LocalScc.h"
#include "win/Registry.h"

namespace {
constexpr const char* kProvidersKey = "Software\\SourceCodeControlProvider";
constexpr const char* kInstalledKey = "Software\\SourceCodeControlProvider\\InstalledSCCProviders";

void OpenOrFail(TRegistry& reg, const std::string& key) {
    if (!reg.OpenKey(key, true)) throw Exception("Cannot write the registry key HKEY_LOCAL_MACHINE\\" + key);
}
}  // namespace

void RegisterLocalScc(const std::string& libraryPath, bool makeDefault) {
    TRegistry reg(KEY_READ | KEY_WRITE);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    OpenOrFail(reg, kLocalSccRegKey);
    reg.WriteString("SCCServerName", kLocalSccName);
    reg.WriteString("SCCServerPath", libraryPath);
    reg.CloseKey();
    OpenOrFail(reg, kInstalledKey);
    reg.WriteString(kLocalSccName, kLocalSccRegKey);
    reg.CloseKey();
    if (makeDefault) {
        OpenOrFail(reg, kProvidersKey);
        reg.WriteString("ProviderRegKey", kLocalSccRegKey);
        reg.CloseKey();
    }
}

void UnregisterLocalScc() {
    TRegistry reg(KEY_READ | KEY_WRITE);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kProvidersKey, false)) {
        if (SameText(reg.ReadString("ProviderRegKey"), kLocalSccRegKey)) reg.DeleteValue("ProviderRegKey");
        reg.CloseKey();
    }
    if (reg.OpenKey(kInstalledKey, false)) {
        reg.DeleteValue(kLocalSccName);
        reg.CloseKey();
    }
    reg.DeleteKey(kLocalSccRegKey);
}
