// The local repository's name checks: file names passed in against the project's folder, names
// read back from a repository file, names through symbolic links, and project paths. Whatever a
// name holds, one that is taken as inside the folder lies inside it, and the normal forms are normal.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "FuzzSupport.h"
#include "Repository.h"
#include "sccapi/SccApi.h"
#include "WorkingCopy.h"

namespace {

bool HasDotPart(const std::string& rel) {
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        std::size_t next = rel.find('/', pos);
        if (next == std::string::npos) next = rel.size();
        const std::string part = rel.substr(pos, next - pos);
        if (part.empty() || part == "." || part == "..") return true;
        pos = next + 1;
    }
    return false;
}

// A working folder with links of every kind: inside, out of it, up, in a loop, dangling, and
// a link inside that leads back out.
const std::string& LinkedFolder() {
    static const std::string folder = [] {
        const std::string base = qbrfuzz::ScratchFolder() + "/links";
        const std::string w = base + "/w";
        std::filesystem::create_directories(w + "/sub/deeper");
        std::filesystem::create_directories(base + "/outside/x");
        std::ofstream(w + "/sub/file.pas") << "unit";
        std::ofstream(base + "/outside/secret") << "secret";
        const std::pair<const char*, const char*> links[] = {
            {"in", "sub"},           {"out", "../outside"}, {"up", ".."},         {"loop", "loop"},
            {"dangling", "none"},    {"abs", "/"},          {"sub/back", "../out"}, {"sub/self", "."},
            {"sub/deeper/top", "../.."}, {"file", "sub/file.pas"}, {"secret", "../outside/secret"},
        };
        for (const auto& [name, target] : links) std::filesystem::create_symlink(target, w + "/" + name);
        return w;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const std::string folderText = in.Next();
    const std::string name = in.Next();
    const std::string stored = in.Next();

    const std::string folder = NormalFolder("/" + folderText);
    FUZZ_CHECK(NormalFolder(folder) == folder, "folder \"" + qbrfuzz::Shown(folder) + "\" is not normal");
    FUZZ_CHECK(!folder.empty() && folder[0] == '/', "folder \"" + qbrfuzz::Shown(folder) + "\" is not absolute");

    std::string rel;
    const TNameCheck check = ResolveName(folder, name.c_str(), rel);
    const std::string story = "\"" + qbrfuzz::Shown(name) + "\" in \"" + qbrfuzz::Shown(folder) + "\"";
    if (check == TNameCheck::Inside) {
        FUZZ_CHECK(!HasDotPart(rel), story + " gave the relative name \"" + qbrfuzz::Shown(rel) + "\"");
        FUZZ_CHECK(std::strlen(name.c_str()) <= SCC_MAX_PATH, story + " is longer than the limit");
        const std::string prefix = folder == "/" ? "/" : folder + "/";
        FUZZ_CHECK(NormalFolder(name.c_str()) == prefix + rel, story + " does not lie at \"" + qbrfuzz::Shown(rel) + "\"");
    } else {
        FUZZ_CHECK(rel.empty(), story + " was refused but named \"" + qbrfuzz::Shown(rel) + "\"");
    }

    // A name read from the repository is placed only when it resolves to itself.
    std::string storedRel;
    const std::string full = (folder == "/" ? "/" : folder + "/") + stored;
    if (ResolveName(folder, full.c_str(), storedRel) == TNameCheck::Inside && storedRel == stored) {
        FUZZ_CHECK(!HasDotPart(stored), "stored name \"" + qbrfuzz::Shown(stored) + "\" was taken");
        FUZZ_CHECK(stored.find('\0') == std::string::npos, "stored name with a zero byte was taken");
    }

    // A name that passes the link check and exists lies inside the folder, whatever links it
    // goes through.
    const std::string linked = in.Next();
    const std::string& w = LinkedFolder();
    std::string linkedRel;
    if (ResolveName(w, (w + "/" + linked).c_str(), linkedRel) == TNameCheck::Inside && !LinkLeadsOut(w, linkedRel)) {
        char real[PATH_MAX], root[PATH_MAX];
        if (::realpath((w + "/" + linkedRel).c_str(), real) && ::realpath(w.c_str(), root)) {
            const std::string r = real, inside = std::string(root) + "/";
            FUZZ_CHECK(r == root || r.compare(0, inside.size(), inside) == 0,
                       "\"" + qbrfuzz::Shown(linkedRel) + "\" passed the link check but is " + r);
        }
    }

    // Project paths: the normal form is "$" and parts, and stays as it is.
    const std::string project = NormalProjectPath(name);
    if (!project.empty()) {
        FUZZ_CHECK(project.compare(0, 2, "$/") == 0 && !HasDotPart(project.substr(2)),
                   "project path \"" + qbrfuzz::Shown(name) + "\" became \"" + qbrfuzz::Shown(project) + "\"");
        FUZZ_CHECK(NormalProjectPath(project) == project, "\"" + qbrfuzz::Shown(project) + "\" is not normal");
    }
    return 0;
}
