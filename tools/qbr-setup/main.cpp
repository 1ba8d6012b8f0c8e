// qbr-setup: prepares an environment prefix so that the IDE loads the add-in and the add-in
// finds the providers.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Setup.h"
#include "win/Prefix.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage = "usage: qbr-setup [options]   (qbr-setup --help for more)\n";

const char* const Help =
    "Prepares an environment prefix for the reference IDE: registers the add-in library with the\n"
    "IDE (HKEY_CURRENT_USER\\<IDE key>\\Experts), writes the add-in's \"DllName\" value\n"
    "(HKEY_CURRENT_USER\\Software\\Brenwick\\Quillbridge\\1.0\\<IDE>), and registers the providers\n"
    "in the machine's provider registry (HKEY_LOCAL_MACHINE\\Software\\SourceCodeControlProvider),\n"
    "making the local repository provider the default. Running it again changes nothing more.\n"
    "\n"
    "  --prefix DIR       the environment prefix (default $QBR_PREFIX, else the user's data\n"
    "                     folder + /quillbridge)\n"
    "  --ide NAME         delphi, cbuilder or all (default all); may be repeated\n"
    "  --addin FILE       the add-in library (default libquillbridge.so beside qbr-setup)\n"
    "  --no-addin         do not register the add-in\n"
    "  --localscc FILE    the local repository provider (default liblocalscc.so beside qbr-setup)\n"
    "  --no-localscc      do not register it\n"
    "  --svnscc FILE      the Subversion provider (default libsvnscc.so beside qbr-setup); it is\n"
    "                     never made the default\n"
    "  --no-svnscc        do not register it\n"
    "  --testscc [FILE]   also register the scripted test provider (default libtestscc.so)\n"
    "  --no-default       leave the default provider as it is\n"
    "  --quiet-start      the add-in starts as after its first start: the mailing-list tip counts\n"
    "                     as shown and the automatic update check as made today (for scripted\n"
    "                     sessions)\n"
    "  --remove           remove what the same options would register\n"
    "  --help             this text\n"
    "\n"
    "A library named on the command line must exist; a default one that is not built yet is\n"
    "skipped with a warning.\n"
    "\n"
    "Exit status: 0 on success, 1 when a library is missing or the registry refuses a write,\n"
    "2 for a wrong command line.\n";

fs::path BinaryFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

struct TLibraryChoice {
    bool Wanted = true;
    bool Explicit = false;
    std::string Path;
};

// The path to register, or "" (with a warning) for a default library that is not there.
std::string Resolve(const TLibraryChoice& c, const std::string& defaultName, const char* what, bool removing) {
    if (!c.Wanted) return {};
    if (c.Explicit) return c.Path;
    fs::path p = BinaryFolder() / defaultName;
    if (removing || fs::is_regular_file(p)) return p.string();
    std::cerr << "qbr-setup: warning: " << what << " " << p.string() << " is not built; skipped\n";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TSetupOptions options;
    TLibraryChoice addIn, local, svn, test;
    test.Wanted = false;
    bool remove = false;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw ESetupError(a + " needs a value");
                return args[++i];
            };
            if (a == "--help" || a == "-h") {
                std::cout << Help;
                return 0;
            } else if (a == "--prefix") {
                setenv("QBR_PREFIX", value().c_str(), 1);
            } else if (a == "--ide") {
                std::string name = value();
                if (name != "all") {
                    SetupIdeByName(name);
                    options.Ides.push_back(name);
                }
            } else if (a == "--addin") {
                addIn = {true, true, value()};
            } else if (a == "--no-addin") {
                addIn.Wanted = false;
            } else if (a == "--localscc") {
                local = {true, true, value()};
            } else if (a == "--no-localscc") {
                local.Wanted = false;
            } else if (a == "--svnscc") {
                svn = {true, true, value()};
            } else if (a == "--no-svnscc") {
                svn.Wanted = false;
            } else if (a == "--testscc") {
                test.Wanted = true;
                if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) test = {true, true, args[++i]};
            } else if (a == "--no-default") {
                options.MakeDefault = false;
            } else if (a == "--quiet-start") {
                options.QuietStart = true;
            } else if (a == "--remove") {
                remove = true;
            } else {
                throw ESetupError("unknown argument " + a);
            }
        }
    } catch (const ESetupError& e) {
        std::cerr << "qbr-setup: " << e.what() << "\n" << Usage;
        return 2;
    }
    try {
        options.AddInPath = Resolve(addIn, "libquillbridge.so", "add-in", remove);
        options.LocalSccPath = Resolve(local, "liblocalscc.so", "provider", remove);
        options.SvnSccPath = Resolve(svn, "libsvnscc.so", "provider", remove);
        options.TestSccPath = Resolve(test, "libtestscc.so", "provider", remove);
        options.RequireFiles = !remove;
        std::cout << "prefix: " << EnvironmentPrefix() << "\n";
        for (const std::string& line : remove ? RemoveSetup(options) : RunSetup(options)) std::cout << line << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qbr-setup: " << e.what() << "\n";
        return 1;
    }
}
