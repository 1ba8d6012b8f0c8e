// The host's project files (.dpr, .dpk, .bpr, .bpk): any text lists its units or raises
// EProjectFileError; writing a list into the text and reading it back gives that list, and
// rewriting the same list changes no byte.
#include <vector>

#include "FuzzSupport.h"
#include "core/ProjectFiles.h"

namespace {

const char* const Projects[] = {"/p/Project1.dpr", "/p/Package1.dpk", "/p/Project1.bpr", "/p/Package1.bpk"};

std::string Story(const std::vector<TProjectUnit>& units) {
    std::string out;
    for (const TProjectUnit& u : units)
        out += "[" + qbrfuzz::Shown(u.UnitName) + " " + qbrfuzz::Shown(u.FileName) + " " + qbrfuzz::Shown(u.FormName) + "]";
    return out;
}

// A unit the IDE would add: a name a unit can have, a file beside the project.
TProjectUnit NewUnit(std::string name, const std::string& form) {
    std::string clean;
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !clean.empty()) || c == '_')
            clean += c;
    if (clean.empty()) clean = "Unit9";
    std::string formName;
    for (char c : form)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') formName += c;
    return TProjectUnit{clean, "/p/" + clean + ".pas", formName, ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    std::string project = Projects[in.Byte() % 4];
    const std::string text = in.Next();
    std::vector<TProjectUnit> units;
    try {
        if (UnitListPlace(project, text) == ulMainSource) return 0;  // the lines of a main .cpp are not tried here
        units = ReadProjectUnits(project, text);
    } catch (const EProjectFileError&) {
        return 0;
    }
    // The same list rewritten leaves the text as it was.
    std::string same;
    try {
        same = WriteProjectUnits(project, text, units);
    } catch (const EProjectFileError& e) {
        qbrfuzz::Fail(__FILE__, __LINE__, "rewriting the units read raised: " + std::string(e.what()));
    }
    FUZZ_CHECK(same == text, "rewriting " + Story(units) + " changed the text\n" + qbrfuzz::Shown(text) +
                                 "\ninto\n" + qbrfuzz::Shown(same));
    // A unit added (a C++Builder project's unit is a .cpp) reads back with the others.
    TProjectUnit added = NewUnit(in.Next(), in.Next());
    if (project.ends_with(".bpr") || project.ends_with(".bpk")) added.FileName = "/p/" + added.UnitName + ".cpp";
    for (const TProjectUnit& u : units)
        if (u.UnitName == added.UnitName) return 0;
    std::vector<TProjectUnit> more = units;
    more.push_back(added);
    std::string written;
    try {
        written = WriteProjectUnits(project, text, more);
    } catch (const EProjectFileError&) {
        return 0;  // refused with a reason (no heading to put a clause after), the text untouched
    }
    std::vector<TProjectUnit> back;
    try {
        back = ReadProjectUnits(project, written);
    } catch (const EProjectFileError& e) {
        qbrfuzz::Fail(__FILE__, __LINE__, "the text with " + Story({added}) + " added does not read: " + e.what() +
                                              "\n" + qbrfuzz::Shown(written));
    }
    FUZZ_CHECK(back == more, "wrote " + Story(more) + " into\n" + qbrfuzz::Shown(text) + "\nread back " + Story(back) +
                                 " from\n" + qbrfuzz::Shown(written));
    // And taken out again, the others stay.
    std::vector<TProjectUnit> fewer;
    try {
        fewer = ReadProjectUnits(project, WriteProjectUnits(project, written, units));
    } catch (const EProjectFileError& e) {
        qbrfuzz::Fail(__FILE__, __LINE__, "taking " + Story({added}) + " out again raised: " + e.what() + "\n" +
                                              qbrfuzz::Shown(written));
    }
    FUZZ_CHECK(fewer == units, "taking " + Story({added}) + " out again left " + Story(fewer));
    return 0;
}
