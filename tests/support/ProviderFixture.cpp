#include "support/ProviderFixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "win/Prefix.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace qbrtest {

std::string TestSccLibraryPath() {
    if (const char* path = std::getenv("QBR_TESTSCC_LIBRARY"); path && *path) return path;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the running test binary");
    return (exe.parent_path() / "libtestscc.so").string();
}

TestSccProviders::~TestSccProviders() {
    for (auto& h : FHandles)
        if (h.second) ::dlclose(h.second);
}

std::string TestSccProviders::ProviderKey(const std::string& name) { return "Software\\TestScc\\" + name; }

std::string TestSccProviders::Install(const std::string& name, bool makeDefault) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        throw std::invalid_argument("not a usable provider name: '" + name + "'");
    // Tests never touch the user's own environment.
    if (const char* prefix = std::getenv("QBR_PREFIX"); !prefix || !*prefix)
        throw std::logic_error("installing a scripted provider needs a test prefix (QBR_PREFIX)");
    std::string source = TestSccLibraryPath();
    if (!fs::is_regular_file(source)) throw std::runtime_error("the scripted provider is not built: " + source);
    fs::path folder = fs::path(EnvironmentPrefix()) / "providers" / name;
    fs::create_directories(folder);
    fs::path target = folder / ("lib" + name + ".so");
    // Replaced by rename, never rewritten in place: a copy may be loaded and running.
    fs::path temp = target;
    temp += ".new";
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing);
    fs::rename(temp, target);
    FPaths[name] = target.string();

    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(std::string("\\") + SccInstalledProvidersKey, true))
        throw std::runtime_error("cannot create the provider registry");
    reg.WriteString(name, ProviderKey(name));
    if (!reg.OpenKey("\\" + ProviderKey(name), true)) throw std::runtime_error("cannot create the provider's key");
    reg.WriteString("SCCServerName", name);
    reg.WriteString("SCCServerPath", target.string());
    reg.CloseKey();
    if (makeDefault) MakeDefault(name);
    return target.string();
}

void TestSccProviders::MakeDefault(const std::string& name) {
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(std::string("\\") + SccProviderRootKey, true))
        throw std::runtime_error("cannot create the provider registry");
    reg.WriteString("ProviderRegKey", ProviderKey(name));
}

std::string TestSccProviders::LibraryPath(const std::string& name) const {
    auto p = FPaths.find(name);
    if (p == FPaths.end()) throw std::invalid_argument("no scripted provider installed as '" + name + "'");
    return p->second;
}

TestSccControl& TestSccProviders::Control(const std::string& name) {
    std::string path = LibraryPath(name);
    void*& handle = FHandles[name];
    if (!handle) {
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::string error = ::dlerror();
            FHandles.erase(name);
            throw std::runtime_error("cannot load the scripted provider: " + error);
        }
    }
    auto controlFor = reinterpret_cast<TestSccControlForProc>(::dlsym(handle, "TestSccControlFor"));
    TestSccControl* control = controlFor ? controlFor(name.c_str()) : nullptr;
    if (!control) throw std::runtime_error("the library of '" + name + "' has no control for that name");
    return *control;
}

}  // namespace qbrtest
