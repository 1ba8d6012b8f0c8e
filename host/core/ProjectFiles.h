#pragma once
// Reading and rewriting the IDE's project files: Delphi programs and packages (.dpr, .dpk), the
// C++Builder make files (.bpr, .bpk) and project groups (.bpg). Only the parts the IDE needs are
// understood: the list of units (with their form names) and the list of projects; everything else
// in the text is kept as it stands when a list is rewritten.
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

class EProjectFileError : public Exception {
public:
    using Exception::Exception;
};

enum TProjectKind { pkDelphiProgram, pkDelphiPackage, pkCppProject, pkCppPackage };

// One unit of a project. FileName is absolute; FormName is empty for a unit without a form.
struct TProjectUnit {
    std::string UnitName;
    std::string FileName;
    std::string FormName;
    std::string FormType;  // "TDataModule" for "{DataModule1: TDataModule}", else empty
    bool operator==(const TProjectUnit&) const = default;
};

// The kind a project file name stands for; raises EProjectFileError for other extensions.
TProjectKind ProjectKindOf(const std::string& fileName);
bool IsProjectFileName(const std::string& fileName);
bool IsProjectGroupFileName(const std::string& fileName);

// Where a project keeps its list of units: the uses or contains clause of a Delphi project, the
// <FILELIST> of a C++Builder 6 project, or the USEFORM and USEUNIT lines of the main .cpp
// (C++Builder 5 projects and the make files before them).
// Raises EProjectFileError when the <FILELIST> of an XML project is malformed.
enum TUnitListPlace { ulUsesClause, ulFileList, ulMainSource };
TUnitListPlace UnitListPlace(const std::string& projectFileName, const std::string& text);

// The units a project lists, with their names resolved against the project's folder (as the
// folder spells them). Units of a Delphi text without an "in" path are library units and are
// left out. mainSource is the text of the main .cpp, for projects of ulMainSource. Raises
// EProjectFileError with a readable reason when the list cannot be found or is malformed.
std::vector<TProjectUnit> ReadProjectUnits(const std::string& projectFileName, const std::string& text,
                                           const std::string* mainSource = nullptr);
// The text with its unit list changed to units: an entry that is gone is taken out, a changed one
// is rewritten in its place, a new one is added at the end of the list (paths relative to the
// project); every other byte stays as it was. Raises EProjectFileError for a ulMainSource project.
std::string WriteProjectUnits(const std::string& projectFileName, const std::string& text,
                              const std::vector<TProjectUnit>& units);
// The same for the unit lines of a main .cpp.
std::string WriteMainSourceUnits(const std::string& projectFileName, std::string source,
                                 const std::vector<TProjectUnit>& units);
// A new project file text of the kind, with no units.
std::string NewProjectText(const std::string& projectFileName);

// The projects of a group, absolute, in their order.
std::vector<std::string> ReadGroupProjects(const std::string& groupFileName, const std::string& text);
std::string WriteGroupProjects(const std::string& groupFileName, const std::vector<std::string>& projects);
// The group text with its projects changed to projects: a project that is gone takes its rule and
// its target in PROJECTS along, a new one is added at the end; every other byte stays. A text
// without a PROJECTS line is written anew.
std::string WriteGroupProjects(const std::string& groupFileName, std::string text, const std::vector<std::string>& projects);

// The name of a unit as the language sees it: the file name without folder and extension.
std::string UnitNameOf(const std::string& fileName);
