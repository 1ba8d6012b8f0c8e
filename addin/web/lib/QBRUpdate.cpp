// qbr-update: tells whether a newer Quillbridge exists and where to get it. It downloads and
// runs nothing. The IDE starts it without waiting and without a console of its own, so it tells
// by printing on the output it inherits (the terminal of qbr-ide), one line:
//   "Quillbridge 1.2 is available (this is 1.0): get it from <address>"
//   "Quillbridge 1.0 is up to date"          (not in quiet mode)
// A failure is printed on the error output, except in quiet mode. Exit codes: 0 checked, 1 the
// check failed, 2 a wrong command line.
//
// Command line: <IdeNameAndVersion> QBR<IdeTag> [Quiet] <Product>\<version>
// The settings come from HKEY_CURRENT_USER\Software\Brenwick\<Product>\<version>\Web:
// UpdateAddress (the version document) and TrustedCAFile.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "QBRHttps.h"
#include "QBRWebPost.h"
#include "rtl/SysUtils.h"
#include "win/Registry.h"

namespace {

struct TArguments {
    std::string Product;  // "Quillbridge"
    std::string Version;  // "1.0"
    bool Quiet = false;
};

bool ParseArguments(int argc, char** argv, TArguments& out) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args.size() > 4 || args[1].rfind("QBR", 0) != 0) return false;
    if (args.size() == 4) {
        if (!SameText(args[2], "Quiet")) return false;
        out.Quiet = true;
    }
    const std::string& product = args.back();
    const auto slash = product.find('\\');
    if (slash == std::string::npos || slash == 0 || slash + 1 == product.size()) return false;
    out.Product = product.substr(0, slash);
    out.Version = product.substr(slash + 1);
    return true;
}

std::string ReadSetting(const std::string& key, const std::string& name, const std::string& fallback) {
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(key, false) && reg.ValueExists(name)) return reg.ReadString(name);
    } catch (const std::exception&) {
        // An unreadable setting counts as absent.
    }
    return fallback;
}

// Dotted numbers compared part by part; a missing part counts as 0.
int CompareVersions(const std::string& a, const std::string& b) {
    auto parts = [](const std::string& v) {
        std::vector<long> out;
        std::stringstream in(v);
        std::string part;
        while (std::getline(in, part, '.')) out.push_back(std::strtol(part.c_str(), nullptr, 10));
        return out;
    };
    const auto pa = parts(a), pb = parts(b);
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The version document: lines "Version=<dotted number>" and "Address=<https address>".
void ReadDocument(const std::string& body, std::string& version, std::string& address) {
    std::stringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (SameText(name, "Version")) version = value;
        if (SameText(name, "Address")) address = value;
    }
    if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos)
        throw std::runtime_error("the version document names no version");
    // The address is printed on the IDE's terminal: visible characters only, so that no escape
    // sequence in the document reaches it and no blank makes it look like two.
    const bool printable = std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7F; });
    if (address.rfind("https://", 0) != 0 || !printable)
        throw std::runtime_error("the version document names no https:// address");
}

}  // namespace

int main(int argc, char** argv) {
    TArguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: qbr-update <IdeNameAndVersion> QBR<IdeTag> [Quiet] <Product>\\<version>\n");
        return 2;
    }
    const std::string key = "\\Software\\Brenwick\\" + args.Product + "\\" + args.Version + "\\Web";
    try {
        THttpsRequest request;
        request.Url = ReadSetting(key, "UpdateAddress", DefaultUpdateAddress);
        request.TrustedCAFile = ReadSetting(key, "TrustedCAFile", "");
        std::string version, address;
        ReadDocument(HttpsRequest(request).Body, version, address);
        if (CompareVersions(version, args.Version) > 0)
            std::printf("%s %s is available (this is %s): get it from %s\n", args.Product.c_str(), version.c_str(),
                        args.Version.c_str(), address.c_str());
        else if (!args.Quiet)
            std::printf("%s %s is up to date\n", args.Product.c_str(), args.Version.c_str());
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        if (!args.Quiet) std::fprintf(stderr, "%s could not check for updates: %s\n", args.Product.c_str(), e.what());
        return 1;
    }
}
