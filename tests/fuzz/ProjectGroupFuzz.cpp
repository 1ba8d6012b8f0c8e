// Project groups (.bpg): any text lists its projects; a list of any names written into it, or
// into a new group, reads back as that list.
#include <vector>

#include "FuzzSupport.h"
#include "core/ProjectFiles.h"

namespace {

const std::string Group = "/g/ProjectGroup1.bpg";

std::string Story(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& s : names) out += "[" + qbrfuzz::Shown(s) + "]";
    return out;
}

void CheckReadsBack(const std::string& text, const std::vector<std::string>& projects, const std::string& how) {
    std::vector<std::string> back;
    try {
        back = ReadGroupProjects(Group, text);
    } catch (const EProjectFileError& e) {
        qbrfuzz::Fail(__FILE__, __LINE__, how + " " + Story(projects) + " does not read: " + e.what());
    }
    // file names compare as the IDE compares them (a folder's letter case is its own)
    bool same = back.size() == projects.size();
    for (size_t i = 0; same && i < back.size(); ++i) same = SameFileName(back[i], projects[i]);
    FUZZ_CHECK(same, how + " " + Story(projects) + " read back " + Story(back) + " from\n" + qbrfuzz::Shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const std::string text = in.Next();
    std::vector<std::string> had;
    try {
        had = ReadGroupProjects(Group, text);
    } catch (const EProjectFileError&) {
        return 0;
    }
    // Project names as a user may give them: a file of a project kind in a folder, no line breaks
    // and no zero bytes (which no file name holds).
    std::vector<std::string> projects;
    while (!in.AtEnd()) {
        std::string name = in.Next();
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos || name.back() == '/' ||
            name.find("//") != std::string::npos || name.find("/.") != std::string::npos || name.find('\\') != std::string::npos)
            continue;  // (names the folder rules spell otherwise)
        static const char* const Ext[] = {".dpr", ".dpk", ".bpr", ".bpk"};
        std::string full = (name[0] == '/' ? "" : "/g/") + name + Ext[name.size() % 4];
        if (!IsProjectFileName(full) || full.find("//") != std::string::npos || full.find("/.") != std::string::npos) continue;
        bool dup = false;
        for (const std::string& p : projects) dup = dup || p == full;
        if (!dup) projects.push_back(full);
    }
    bool quote = false;  // a name with a quote or a line break is refused
    for (const auto* list : {&projects, &had})
        for (const std::string& p : *list) quote = quote || p.find_first_of("\"\r\n") != std::string::npos;
    try {
        CheckReadsBack(WriteGroupProjects(Group, projects), projects, "a new group of");
        CheckReadsBack(WriteGroupProjects(Group, text, projects), projects, "the group changed to");
        // and back to what it had
        if (!quote) CheckReadsBack(WriteGroupProjects(Group, WriteGroupProjects(Group, text, projects), had), had,
                                   "the group changed back to");
    } catch (const EProjectFileError& e) {
        FUZZ_CHECK(quote, std::string("a group of names without quotes was refused: ") + e.what());
    }
    return 0;
}
