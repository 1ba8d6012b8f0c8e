#include "support/TestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qbrtest {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qbr-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    FPath = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files and folders must not stop the clean-up. A link is removed as a link, so
    // the file it names, which may lie outside the folder, keeps its permissions.
    for (auto it = fs::recursive_directory_iterator(FPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
}

bool IsWritable(const std::string& path) {
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 && (sb.st_mode & S_IWUSR);
}

void WriteFile(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

PrefixTest::PrefixTest() {
    if (const char* old = std::getenv("QBR_PREFIX")) {
        FOldPrefix = old;
        FHadOldPrefix = true;
    }
    setenv("QBR_PREFIX", FPrefix.Path().c_str(), 1);
}

PrefixTest::~PrefixTest() {
    if (FHadOldPrefix)
        setenv("QBR_PREFIX", FOldPrefix.c_str(), 1);
    else
        unsetenv("QBR_PREFIX");
}

}  // namespace qbrtest
