#include "rtl/FileCtrl.h"

#include <vector>

#include "rtl/SysUtils.h"

std::string MinimizeName(const std::string& fileName, int maxWidth, const TTextMeasure& measure) {
    if (measure(fileName) <= maxWidth) return fileName;
    const std::string name = ExtractFileName(fileName);
    const std::string dir = ExtractFilePath(fileName);
    if (!dir.empty()) {
        const bool root = dir[0] == PathDelim;
        std::vector<std::string> folders;
        size_t start = root ? 1 : 0;
        for (size_t i = start; i < dir.size(); ++i) {
            if (dir[i] == PathDelim) {
                folders.push_back(dir.substr(start, i - start));
                start = i + 1;
            }
        }
        // Leading folders give way to "..." one at a time.
        for (size_t cut = 1; cut <= folders.size(); ++cut) {
            std::string r = root ? "/..." : "...";
            for (size_t i = cut; i < folders.size(); ++i) r += "/" + folders[i];
            r += "/" + name;
            if (measure(r) <= maxWidth) return r;
        }
        if (root && !folders.empty()) {
            std::string r = ".../" + name;
            if (measure(r) <= maxWidth) return r;
        }
    }
    if (measure(name) <= maxWidth) return name;
    // Even the bare name is too wide: keep as much of its start as fits before "...".
    for (size_t keep = name.size(); keep-- > 0;) {
        std::string r = name.substr(0, keep) + "...";
        if (measure(r) <= maxWidth || keep == 0) return r;
    }
    return name;
}
