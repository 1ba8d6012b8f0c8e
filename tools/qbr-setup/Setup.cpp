#include "Setup.h"

#include <cmath>
#include <filesystem>

#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ProviderRootKey = "Software\\SourceCodeControlProvider";
constexpr const char* InstalledProvidersKey = "Software\\SourceCodeControlProvider\\InstalledSCCProviders";

std::string FullPath(const std::string& path) { return fs::absolute(fs::path(path)).lexically_normal().string(); }

void CheckLibrary(const std::string& what, const std::string& path, bool required) {
    if (required && !fs::is_regular_file(path)) throw ESetupError(what + " not found: " + path);
}

// Opens (creating) a key of the root for writing or raises naming it.
void OpenForWrite(TRegistry& reg, HKEY root, const std::string& key) {
    reg.CloseKey();
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, true))
        throw ESetupError("cannot write " + RegRootName(root) + "\\" + key + " (access denied?)");
}

std::vector<const TSetupIde*> ChosenIdes(const TSetupOptions& options) {
    std::vector<const TSetupIde*> out;
    if (options.Ides.empty()) {
        for (const TSetupIde& ide : SetupIdes()) out.push_back(&ide);
    } else {
        for (const std::string& name : options.Ides) out.push_back(&SetupIdeByName(name));
    }
    return out;
}

std::vector<TSetupProvider> ChosenProviders(const TSetupOptions& options) {
    std::vector<TSetupProvider> out;
    if (!options.LocalSccPath.empty())
        out.push_back({LocalSccDisplayName, LocalSccKeyPath, FullPath(options.LocalSccPath)});
    if (!options.SvnSccPath.empty())
        out.push_back({SvnSccDisplayName, SvnSccKeyPath, FullPath(options.SvnSccPath)});
    if (!options.TestSccPath.empty())
        out.push_back({TestSccDisplayName, TestSccKeyPath, FullPath(options.TestSccPath)});
    return out;
}

}  // namespace

const std::vector<TSetupIde>& SetupIdes() {
    static const std::vector<TSetupIde> ides = {
        {"delphi", "Software\\Borland\\Delphi\\6.0", "Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0"},
        {"cbuilder", "Software\\Borland\\C++Builder\\6.0", "Software\\Brenwick\\Quillbridge\\1.0\\C++Builder\\6.0"},
    };
    return ides;
}

const TSetupIde& SetupIdeByName(const std::string& name) {
    for (const TSetupIde& ide : SetupIdes())
        if (SameText(ide.Name, name)) return ide;
    throw ESetupError("unknown IDE \"" + name + "\" (delphi or cbuilder)");
}

std::vector<std::string> RunSetup(const TSetupOptions& options) {
    // Everything is checked before the first write, so a mistake leaves the prefix as it was.
    const auto ides = ChosenIdes(options);
    const std::string addIn = options.AddInPath.empty() ? std::string() : FullPath(options.AddInPath);
    if (!addIn.empty()) CheckLibrary("add-in library", addIn, options.RequireFiles);
    const auto providers = ChosenProviders(options);
    for (const TSetupProvider& p : providers) CheckLibrary("provider library", p.LibraryPath, options.RequireFiles);

    std::vector<std::string> report;
    TRegistry reg;
    if (!addIn.empty()) {
        for (const TSetupIde* ide : ides) {
            OpenForWrite(reg, HKEY_CURRENT_USER, ide->BaseKey + "\\Experts");
            reg.WriteString(ExpertValueName, addIn);
            report.push_back("HKEY_CURRENT_USER\\" + ide->BaseKey + "\\Experts: " + ExpertValueName + " = " + addIn);
            OpenForWrite(reg, HKEY_CURRENT_USER, ide->ProductKey);
            reg.WriteString("DllName", addIn);
            report.push_back("HKEY_CURRENT_USER\\" + ide->ProductKey + ": DllName = " + addIn);
            reg.CloseKey();
        }
    }
    if (options.QuietStart) {
        for (const TSetupIde* ide : ides) {
            OpenForWrite(reg, HKEY_CURRENT_USER, ide->ProductKey + "\\Tips");
            reg.WriteBool("JoinList", false);
            OpenForWrite(reg, HKEY_CURRENT_USER, ide->ProductKey + "\\Options");
            // As if the automatic check had run today: it is not due again for its interval, and
            // the options keep their defaults.
            reg.WriteInteger("LastUpdateCheck", static_cast<int>(std::trunc(static_cast<double>(Now()))));
            report.push_back("HKEY_CURRENT_USER\\" + ide->ProductKey +
                             ": the first-start tip shown, the automatic update check made today");
            reg.CloseKey();
        }
    }
    for (const TSetupProvider& p : providers) {
        OpenForWrite(reg, HKEY_LOCAL_MACHINE, p.KeyPath);
        reg.WriteString("SCCServerName", p.DisplayName);
        reg.WriteString("SCCServerPath", p.LibraryPath);
        OpenForWrite(reg, HKEY_LOCAL_MACHINE, InstalledProvidersKey);
        reg.WriteString(p.DisplayName, p.KeyPath);
        report.push_back("provider \"" + p.DisplayName + "\": " + p.LibraryPath);
        reg.CloseKey();
    }
    if (options.MakeDefault && !options.LocalSccPath.empty()) {
        OpenForWrite(reg, HKEY_LOCAL_MACHINE, ProviderRootKey);
        reg.WriteString("ProviderRegKey", LocalSccKeyPath);
        report.push_back(std::string("default provider: ") + LocalSccDisplayName);
        reg.CloseKey();
    }
    return report;
}

std::vector<std::string> RemoveSetup(const TSetupOptions& options) {
    const auto ides = ChosenIdes(options);
    std::vector<std::string> report;
    TRegistry reg;
    if (!options.AddInPath.empty()) {
        for (const TSetupIde* ide : ides) {
            reg.SetRootKey(HKEY_CURRENT_USER);
            if (reg.OpenKey(ide->BaseKey + "\\Experts", false) && reg.DeleteValue(ExpertValueName))
                report.push_back("removed " + ide->BaseKey + "\\Experts: " + ExpertValueName);
            reg.CloseKey();
            if (reg.OpenKey(ide->ProductKey, false) && reg.DeleteValue("DllName"))
                report.push_back("removed " + ide->ProductKey + ": DllName");
            reg.CloseKey();
        }
    }
    for (const TSetupProvider& p : ChosenProviders(options)) {
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(InstalledProvidersKey, false) && reg.DeleteValue(p.DisplayName))
            report.push_back("removed provider \"" + p.DisplayName + "\"");
        reg.CloseKey();
        if (reg.KeyExists(p.KeyPath)) reg.DeleteKey(p.KeyPath);
        if (reg.OpenKey(ProviderRootKey, false) && SameText(reg.ReadString("ProviderRegKey"), p.KeyPath)) {
            reg.DeleteValue("ProviderRegKey");
            report.push_back("removed default provider");
        }
        reg.CloseKey();
    }
    return report;
}
