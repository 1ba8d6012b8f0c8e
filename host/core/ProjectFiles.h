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

// The units a project lists, with their names resolved against the project's folder. Units of a
// Delphi text without an "in" path are library units and are left out. Raises
// EProjectFileError with a readable reason when the list cannot be found or is malformed.
std::vector<TProjectUnit> ReadProjectUnits(const std::string& projectFileName, const std::string& text);
// The text with its unit list replaced by units (paths written relative to the project).
std::string WriteProjectUnits(const std::string& projectFileName, const std::string& text,
                              const std::vector<TProjectUnit>& units);
// A new project file text of the kind, with no units.
std::string NewProjectText(const std::string& projectFileName);

// The projects of a group, absolute, in their order.
std::vector<std::string> ReadGroupProjects(const std::string& groupFileName, const std::string& text);
std::string WriteGroupProjects(const std::string& groupFileName, const std::vector<std::string>& projects);

// The name of a unit as the language sees it: the file name without folder and extension.
std::string UnitNameOf(const std::string& fileName);
