#include "core/ProjectFiles.h"

#include <algorithm>
#include <cctype>

#include "core/ProjectSyntax.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ToSlashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string ToBackslashes(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// A name written on Windows, against the project's folder and as the folder spells it.
std::string Resolve(const std::string& projectFileName, const std::string& path) {
    std::string p = ToSlashes(path);
    if (!p.empty() && p[0] == '/') return ExistingFileName(ExpandFileName(p));
    return ExistingFileName(ExpandFileName(ExtractFilePath(projectFileName) + p));
}

std::string Relative(const std::string& projectFileName, const std::string& fileName) {
    return ExtractRelativePath(projectFileName, fileName);
}

std::string DelphiKeyword(TProjectKind kind) { return kind == pkDelphiPackage ? "contains" : "uses"; }

bool IsDelphi(TProjectKind kind) { return kind == pkDelphiProgram || kind == pkDelphiPackage; }

std::string LineEndOf(const std::string& text) { return text.find("\r\n") != std::string::npos ? "\r\n" : "\n"; }

TProjectUnit UnitOfEntry(const std::string& projectFileName, const TClauseEntry& e) {
    TProjectUnit u;
    u.UnitName = e.Name;
    u.FileName = Resolve(projectFileName, e.Path);
    if (!e.Comment.empty()) {
        size_t colon = e.Comment.find(':');
        u.FormName = Trim(e.Comment.substr(0, colon));
        if (colon != std::string::npos) u.FormType = Trim(e.Comment.substr(colon + 1));
    }
    return u;
}

std::string EntryHead(const std::string& projectFileName, const TProjectUnit& u) {
    return u.UnitName + " in '" + ToBackslashes(Relative(projectFileName, u.FileName)) + "'";
}

std::string EntryComment(const TProjectUnit& u) {
    if (u.FormName.empty()) return "";
    return "{" + u.FormName + (u.FormType.empty() ? "" : ": " + u.FormType) + "}";
}

std::string EntryText(const std::string& projectFileName, const TProjectUnit& u) {
    std::string comment = EntryComment(u);
    return EntryHead(projectFileName, u) + (comment.empty() ? "" : " " + comment);
}

// ---------------------------------------------------------------------------------------------
// The C++Builder make file: <FILE .../> entries inside <FILELIST>, or, in the projects of
// C++Builder 5 and the older make files, USEFORM and USEUNIT lines in the main source.

bool IsMainSource(const std::string& projectFileName, const std::string& element) {
    return SameText(UnitNameOf(ElementAttribute(element, "FILENAME")), UnitNameOf(projectFileName));
}

bool IsUnitElement(const std::string& element) {
    std::string ext = Lower(ExtractFileExt(ElementAttribute(element, "FILENAME")));
    return ext == ".cpp" || ext == ".pas" || ext == ".c";
}

std::string FileElement(const std::string& projectFileName, const TProjectUnit& u) {
    return "<FILE FILENAME=\"" + ToBackslashes(Relative(projectFileName, u.FileName)) + "\" FORMNAME=\"" + u.FormName +
           "\" UNITNAME=\"" + u.UnitName + "\" CONTAINERID=\"CCompiler\" DESIGNCLASS=\"" + u.FormType +
           "\" LOCALCOMMAND=\"\"/>";
}

TProjectUnit UnitOfElement(const std::string& projectFileName, const std::string& el) {
    TProjectUnit u;
    u.FileName = Resolve(projectFileName, ElementAttribute(el, "FILENAME"));
    u.UnitName = ElementAttribute(el, "UNITNAME");
    if (u.UnitName.empty()) u.UnitName = UnitNameOf(u.FileName);
    u.FormName = ElementAttribute(el, "FORMNAME");
    u.FormType = ElementAttribute(el, "DESIGNCLASS");
    return u;
}

TProjectUnit UnitOfUseLine(const std::string& projectFileName, const TUseLine& line) {
    TProjectUnit u;
    u.FileName = Resolve(projectFileName, line.Path);
    u.UnitName = UnitNameOf(u.FileName);
    u.FormName = line.FormName;
    if (line.Macro.rfind("USEDATAMODULE", 0) == 0) u.FormType = "TDataModule";
    return u;
}

std::string UseLineText(const std::string& projectFileName, const TProjectUnit& u) {
    const std::string path = ToBackslashes(Relative(projectFileName, u.FileName));
    if (u.FormName.empty()) return "USEUNIT(\"" + path + "\");";
    return std::string(u.FormType == "TDataModule" ? "USEDATAMODULE" : "USEFORM") + "(\"" + path + "\", " + u.FormName + ");";
}

bool IsXmlProject(const std::string& text) {
    size_t p = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) p = 3;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    return text.compare(p, 1, "<") == 0;
}

// ---------------------------------------------------------------------------------------------
// Changing one entry at a time: every edit is made on a fresh scan of the text, so the others
// keep their bytes.

// The units that are new, gone or changed between what the text lists and what it should list.
// A unit that took the place of a gone one (a unit saved under another name) is a change.
struct TUnitChanges {
    std::vector<TProjectUnit> Gone;
    std::vector<std::pair<TProjectUnit, TProjectUnit>> Changed;  // old, new
    std::vector<TProjectUnit> Added;
};

TUnitChanges Compare(const std::vector<TProjectUnit>& old, const std::vector<TProjectUnit>& units) {
    TUnitChanges changes;
    std::vector<bool> used(old.size(), false);
    std::vector<int> match(units.size(), -1);
    for (size_t j = 0; j < units.size(); ++j)
        for (size_t i = 0; i < old.size(); ++i)
            if (!used[i] && SameFileName(old[i].FileName, units[j].FileName)) {
                used[i] = true;
                match[j] = static_cast<int>(i);
                break;
            }
    for (size_t j = 0; j < units.size(); ++j)
        if (match[j] < 0 && j < old.size() && !used[j]) {
            used[j] = true;
            match[j] = static_cast<int>(j);
        }
    for (size_t i = 0; i < old.size(); ++i)
        if (!used[i]) changes.Gone.push_back(old[i]);
    for (size_t j = 0; j < units.size(); ++j) {
        if (match[j] < 0)
            changes.Added.push_back(units[j]);
        else if (!(old[static_cast<size_t>(match[j])] == units[j]))
            changes.Changed.emplace_back(old[static_cast<size_t>(match[j])], units[j]);
    }
    return changes;
}

std::string Erase(const std::string& t, size_t b, size_t e) { return t.substr(0, b) + t.substr(e); }

std::string Replace(const std::string& t, size_t b, size_t e, const std::string& with) {
    return t.substr(0, b) + with + t.substr(e);
}

const TClauseEntry* FindEntry(const std::string& projectFileName, const TUsesClause& clause, const std::string& fileName) {
    for (const auto& e : clause.Entries)
        if (!e.Path.empty() && SameFileName(Resolve(projectFileName, e.Path), fileName)) return &e;
    return nullptr;
}

bool DirectiveBetween(const std::string& t, size_t b, size_t e) {
    const std::string part = b < e ? t.substr(b, e - b) : std::string();
    return part.find("{$") != std::string::npos || part.find("(*$") != std::string::npos;
}

std::string RemoveEntry(const std::string& projectFileName, const std::string& t, const TUsesClause& clause,
                        const TClauseEntry& entry) {
    size_t k = static_cast<size_t>(&entry - clause.Entries.data());
    // Taking an entry out of a conditional part, or the one after it, would need the commas
    // moved across the directives; the clause is left to the person rather than broken.
    const size_t before = k == 0 ? entry.Begin : clause.Entries[k - 1].Comma != std::string::npos ? clause.Entries[k - 1].Comma + 1
                                                                                                : clause.Entries[k - 1].End;
    const bool conditional = entry.Comma != std::string::npos
                                 ? DirectiveBetween(t, entry.End, entry.Comma)
                                 : DirectiveBetween(t, before, entry.Begin) || DirectiveBetween(t, entry.End, clause.Semicolon);
    if (conditional)
        throw EProjectFileError("The unit " + entry.Name + " stands next to a compiler directive in " + projectFileName +
                                "; take it out of the clause by hand");
    if (entry.Comma != std::string::npos) {
        // "  Unit1 in 'Unit1.pas' {Form1},<eol>" goes as a whole line when it has one of its own
        size_t b = LineStartBefore(t, entry.Begin);
        size_t e = entry.Comma + 1;
        if (b != std::string::npos && LineEndAfter(t, e) != std::string::npos) return Erase(t, b, LineEndAfter(t, e));
        while (e < t.size() && (t[e] == ' ' || t[e] == '\t')) ++e;
        return Erase(t, entry.Begin, e);
    }
    if (k > 0 && clause.Entries[k - 1].Comma != std::string::npos) {
        // the last entry takes the "," before it along
        return Erase(t, clause.Entries[k - 1].Comma, entry.End);
    }
    if (clause.Entries.size() == 1) {
        // no units left: the keyword goes with them, and the line it stood on when it was alone
        size_t b = LineStartBefore(t, clause.KeywordBegin);
        size_t e = LineEndAfter(t, clause.Semicolon + 1);
        if (b == std::string::npos || e == std::string::npos) return Erase(t, clause.KeywordBegin, clause.Semicolon + 1);
        return Erase(t, b, e);
    }
    return Erase(t, entry.Begin, entry.End);
}

std::string ChangeEntry(const std::string& projectFileName, const std::string& t, const TClauseEntry& entry,
                        const TProjectUnit& u) {
    std::string out = t;
    const std::string comment = EntryComment(u);
    if (entry.CommentBegin == std::string::npos) {
        if (!comment.empty()) out = Replace(out, entry.NameEnd, entry.NameEnd, " " + comment);
    } else if (comment.empty()) {
        out = Erase(out, entry.NameEnd, entry.CommentEnd);
    } else if (!SameText(Trim(t.substr(entry.CommentBegin + 1, entry.CommentEnd - entry.CommentBegin - 2)), Trim(comment.substr(1, comment.size() - 2)))) {
        out = Replace(out, entry.CommentBegin, entry.CommentEnd, comment);
    }
    return Replace(out, entry.Begin, entry.NameEnd, EntryHead(projectFileName, u));
}

std::string AddEntry(const std::string& projectFileName, const std::string& t, const TUsesClause& clause,
                     const TProjectKind kind, const TProjectUnit& u) {
    const std::string eol = LineEndOf(t);
    if (clause.Found && !clause.Entries.empty())
        return Replace(t, clause.LastTokenEnd, clause.LastTokenEnd, "," + eol + "  " + EntryText(projectFileName, u));
    // the clause goes after the heading ("program X;")
    const size_t heading = HeadingEnd(t);
    if (heading == std::string::npos) throw EProjectFileError(projectFileName + " has no heading");
    return Replace(t, heading, heading, eol + eol + DelphiKeyword(kind) + eol + "  " + EntryText(projectFileName, u) + ";");
}

std::string WriteDelphiUnits(const std::string& projectFileName, std::string t, TProjectKind kind,
                             const std::vector<TProjectUnit>& units) {
    const std::string keyword = DelphiKeyword(kind);
    TUnitChanges changes = Compare(ReadProjectUnits(projectFileName, t), units);
    for (const auto& gone : changes.Gone) {
        TUsesClause clause = ScanUsesClause(projectFileName, t, keyword);
        if (const TClauseEntry* e = FindEntry(projectFileName, clause, gone.FileName)) t = RemoveEntry(projectFileName, t, clause, *e);
    }
    for (const auto& [before, after] : changes.Changed) {
        TUsesClause clause = ScanUsesClause(projectFileName, t, keyword);
        if (const TClauseEntry* e = FindEntry(projectFileName, clause, before.FileName)) t = ChangeEntry(projectFileName, t, *e, after);
    }
    for (const auto& u : changes.Added) t = AddEntry(projectFileName, t, ScanUsesClause(projectFileName, t, keyword), kind, u);
    return t;
}

// Removes the element [b, e) of a list, with its line when it stands alone on it.
std::string RemoveListed(const std::string& t, size_t b, size_t e) {
    size_t lb = LineStartBefore(t, b);
    size_t le = LineEndAfter(t, e);
    return lb != std::string::npos && le != std::string::npos ? Erase(t, lb, le) : Erase(t, b, e);
}

// Inserts line before the line that holds pos, indented like the line above pos when pos stands
// alone on its line.
std::string InsertLineBefore(const std::string& t, size_t pos, const std::string& indent, const std::string& line) {
    const std::string eol = LineEndOf(t);
    size_t lb = LineStartBefore(t, pos);
    if (lb != std::string::npos) return Replace(t, lb, lb, indent + line + eol);
    return Replace(t, pos, pos, eol + indent + line + eol);
}

std::string IndentBefore(const std::string& t, size_t pos) {
    size_t lb = LineStartBefore(t, pos);
    return lb == std::string::npos ? std::string() : t.substr(lb, pos - lb);
}

std::string WriteFileListUnits(const std::string& projectFileName, std::string t, const std::vector<TProjectUnit>& units) {
    TUnitChanges changes = Compare(ReadProjectUnits(projectFileName, t), units);
    auto find = [&](const TFileList& list, const std::string& fileName) -> const TFileElement* {
        for (const auto& el : list.Elements)
            if (IsUnitElement(el.Text) && !IsMainSource(projectFileName, el.Text) &&
                SameFileName(Resolve(projectFileName, ElementAttribute(el.Text, "FILENAME")), fileName))
                return &el;
        return nullptr;
    };
    for (const auto& gone : changes.Gone) {
        TFileList list = ScanFileList(projectFileName, t);
        if (const TFileElement* el = find(list, gone.FileName)) t = RemoveListed(t, el->Begin, el->End);
    }
    for (const auto& [before, after] : changes.Changed) {
        TFileList list = ScanFileList(projectFileName, t);
        if (const TFileElement* el = find(list, before.FileName)) t = Replace(t, el->Begin, el->End, FileElement(projectFileName, after));
    }
    for (const auto& u : changes.Added) {
        TFileList list = ScanFileList(projectFileName, t);
        std::string indent = list.Elements.empty() ? "      " : IndentBefore(t, list.Elements.back().Begin);
        if (indent.empty()) indent = "      ";
        t = InsertLineBefore(t, list.Close, indent, FileElement(projectFileName, u));
    }
    return t;
}

std::string TargetOf(const std::string& project) {
    std::string ext = Lower(ExtractFileExt(project));
    return ChangeFileExt(ExtractFileName(project), ext == ".dpk" || ext == ".bpk" ? ".bpl" : ".exe");
}

}  // namespace

std::string UnitNameOf(const std::string& fileName) { return ChangeFileExt(ExtractFileName(ToSlashes(fileName)), ""); }

TProjectKind ProjectKindOf(const std::string& fileName) {
    std::string ext = Lower(ExtractFileExt(fileName));
    if (ext == ".dpr") return pkDelphiProgram;
    if (ext == ".dpk") return pkDelphiPackage;
    if (ext == ".bpr") return pkCppProject;
    if (ext == ".bpk") return pkCppPackage;
    throw EProjectFileError(fileName + " is not a project file");
}

bool IsProjectFileName(const std::string& fileName) {
    std::string ext = Lower(ExtractFileExt(fileName));
    return ext == ".dpr" || ext == ".dpk" || ext == ".bpr" || ext == ".bpk";
}

bool IsProjectGroupFileName(const std::string& fileName) { return Lower(ExtractFileExt(fileName)) == ".bpg"; }

TUnitListPlace UnitListPlace(const std::string& projectFileName, const std::string& text) {
    if (IsDelphi(ProjectKindOf(projectFileName))) return ulUsesClause;
    if (IsXmlProject(text) && ScanFileList(projectFileName, text).Found) return ulFileList;
    return ulMainSource;
}

std::vector<TProjectUnit> ReadProjectUnits(const std::string& projectFileName, const std::string& text,
                                           const std::string* mainSource) {
    std::vector<TProjectUnit> units;
    TProjectKind kind = ProjectKindOf(projectFileName);
    if (text.find('\0') != std::string::npos)
        throw EProjectFileError(projectFileName + " is not a text the IDE can read: it holds NUL bytes (UTF-16 without a "
                                "byte-order mark?)");
    if (IsDelphi(kind)) {
        TUsesClause clause = ScanUsesClause(projectFileName, text, DelphiKeyword(kind));
        for (const auto& e : clause.Entries)
            if (!e.Path.empty()) units.push_back(UnitOfEntry(projectFileName, e));
        return units;
    }
    if (UnitListPlace(projectFileName, text) == ulFileList) {
        for (const auto& el : ScanFileList(projectFileName, text).Elements)
            if (IsUnitElement(el.Text) && !IsMainSource(projectFileName, el.Text)) units.push_back(UnitOfElement(projectFileName, el.Text));
        return units;
    }
    // C++Builder 5 and the make files before it list the units in the main source only.
    const std::string kindText = IsXmlProject(text) ? "has no <FILELIST> section" : "is a make file of an older C++Builder";
    if (mainSource == nullptr)
        throw EProjectFileError(projectFileName + " " + kindText + ", and its units are listed in " +
                                ExtractFileName(ChangeFileExt(projectFileName, ".cpp")) + ", which is missing");
    for (const auto& line : ScanUseLines(*mainSource)) units.push_back(UnitOfUseLine(projectFileName, line));
    return units;
}

std::string WriteProjectUnits(const std::string& projectFileName, const std::string& text,
                              const std::vector<TProjectUnit>& units) {
    TProjectKind kind = ProjectKindOf(projectFileName);
    if (IsDelphi(kind)) return WriteDelphiUnits(projectFileName, text, kind, units);
    if (UnitListPlace(projectFileName, text) != ulFileList)
        throw EProjectFileError(projectFileName + " keeps its units in its main source");
    return WriteFileListUnits(projectFileName, text, units);
}

std::string WriteMainSourceUnits(const std::string& projectFileName, std::string source,
                                 const std::vector<TProjectUnit>& units) {
    std::vector<TProjectUnit> old;
    for (const auto& line : ScanUseLines(source)) old.push_back(UnitOfUseLine(projectFileName, line));
    TUnitChanges changes = Compare(old, units);
    auto find = [&](const std::vector<TUseLine>& lines, const std::string& fileName) -> const TUseLine* {
        for (const auto& l : lines)
            if (SameFileName(Resolve(projectFileName, l.Path), fileName)) return &l;
        return nullptr;
    };
    for (const auto& gone : changes.Gone) {
        const std::vector<TUseLine> lines = ScanUseLines(source);
        if (const TUseLine* l = find(lines, gone.FileName)) source = RemoveListed(source, l->Begin, l->End);
    }
    for (const auto& [before, after] : changes.Changed) {
        const std::vector<TUseLine> lines = ScanUseLines(source);
        if (const TUseLine* l = find(lines, before.FileName)) source = Replace(source, l->Begin, l->End, UseLineText(projectFileName, after));
    }
    for (const auto& u : changes.Added) {
        std::vector<TUseLine> lines = ScanUseLines(source);
        const std::string eol = LineEndOf(source);
        if (!lines.empty()) {
            size_t after = LineEndAfter(source, lines.back().End);
            if (after == std::string::npos || after == source.size()) {
                after = lines.back().End;
                source = Replace(source, after, after, eol + UseLineText(projectFileName, u));
            } else {
                source = Replace(source, after, after, IndentBefore(source, lines.back().Begin) + UseLineText(projectFileName, u) + eol);
            }
            continue;
        }
        // the first unit line goes after the includes
        size_t pos = 0, lastInclude = std::string::npos;
        while ((pos = source.find("#include", pos)) != std::string::npos) lastInclude = pos++;
        size_t at = lastInclude == std::string::npos ? 0 : source.find('\n', lastInclude);
        at = at == std::string::npos ? source.size() : (lastInclude == std::string::npos ? 0 : at + 1);
        source = Replace(source, at, at, UseLineText(projectFileName, u) + eol);
    }
    return source;
}

std::string NewProjectText(const std::string& projectFileName) {
    const std::string name = UnitNameOf(projectFileName);
    switch (ProjectKindOf(projectFileName)) {
        case pkDelphiProgram:
            return "program " + name + ";\r\n\r\nuses\r\n  Forms;\r\n\r\n{$R *.res}\r\n\r\nbegin\r\n  Application.Initialize;\r\n"
                   "  Application.Run;\r\nend.\r\n";
        case pkDelphiPackage:
            return "package " + name + ";\r\n\r\n{$R *.res}\r\n\r\nrequires\r\n  rtl,\r\n  vcl;\r\n\r\ncontains\r\n  " + name +
                   "Reg;\r\n\r\nend.\r\n";
        case pkCppProject:
        case pkCppPackage:
            return "<?xml version='1.0' encoding='utf-8' ?>\r\n<!-- C++Builder XML Project -->\r\n<PROJECT>\r\n  <MACROS>\r\n"
                   "    <VERSION value=\"BCB.06.00\"/>\r\n    <PROJECT value=\"" + TargetOf(projectFileName) +
                   "\"/>\r\n  </MACROS>\r\n  <FILELIST>\r\n      <FILE FILENAME=\"" + name +
                   ".cpp\" FORMNAME=\"\" UNITNAME=\"" + name +
                   "\" CONTAINERID=\"CCompiler\" DESIGNCLASS=\"\" LOCALCOMMAND=\"\"/>\r\n  </FILELIST>\r\n</PROJECT>\r\n";
    }
    return "";
}

std::vector<std::string> ReadGroupProjects(const std::string& groupFileName, const std::string& text) {
    std::vector<std::string> projects;
    for (const auto& rule : ScanGroupText(text).Rules)
        if (IsProjectFileName(rule.Source)) projects.push_back(Resolve(groupFileName, rule.Source));
    return projects;
}

std::string WriteGroupProjects(const std::string& groupFileName, std::string text, const std::vector<std::string>& projects) {
    if (ScanGroupText(text).ProjectsBegin == std::string::npos) return WriteGroupProjects(groupFileName, projects);
    const std::vector<std::string> old = ReadGroupProjects(groupFileName, text);
    auto listed = [](const std::vector<std::string>& list, const std::string& p) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& q) { return SameFileName(q, p); });
    };
    for (const auto& gone : old) {
        if (listed(projects, gone)) continue;
        TGroupText group = ScanGroupText(text);
        for (const auto& rule : group.Rules) {
            if (!IsProjectFileName(rule.Source) || !SameFileName(Resolve(groupFileName, rule.Source), gone)) continue;
            // the rule goes with the blank line before it; its target leaves the PROJECTS line
            size_t b = rule.Begin;
            if (b >= 2 && text.compare(b - 2, 2, "\r\n") == 0 && (b == 2 || text[b - 3] == '\n')) b -= 2;
            else if (b >= 1 && text[b - 1] == '\n' && (b == 1 || text[b - 2] == '\n')) b -= 1;
            text = Erase(text, b, rule.End);
            // a rule above the PROJECTS line moves it
            const TGroupText now = ScanGroupText(text);
            if (now.ProjectsBegin == std::string::npos) break;
            std::string value = text.substr(now.ProjectsBegin, now.ProjectsEnd - now.ProjectsBegin);
            size_t at = 0;
            const std::string& target = rule.TargetText;
            // (a rule without a target, ": Project1.dpr", has none to look for)
            while (!target.empty() && (at = Lower(value).find(Lower(target), at)) != std::string::npos) {
                size_t end = at + target.size();
                bool whole = (at == 0 || std::isspace(static_cast<unsigned char>(value[at - 1]))) &&
                             (end == value.size() || std::isspace(static_cast<unsigned char>(value[end])));
                if (!whole) {
                    at = end;
                    continue;
                }
                size_t from = at;
                while (from > 0 && value[from - 1] == ' ') --from;
                value.erase(from, end - from);
                break;
            }
            text.replace(now.ProjectsBegin, now.ProjectsEnd - now.ProjectsBegin, value);
            break;
        }
    }
    const std::string eol = LineEndOf(text);
    for (const auto& p : projects) {
        if (listed(old, p)) continue;
        TGroupText group = ScanGroupText(text);
        const std::string ext = Lower(ExtractFileExt(p));
        const std::string target = GroupMakeName(TargetOf(p));
        const std::string source = GroupMakeName(ToBackslashes(Relative(groupFileName, p)));
        text.insert(group.ProjectsEnd, " " + target);
        if (!text.empty() && text.back() != '\n') text += eol;
        text += eol + target + ": " + source + eol + "  " + (ext == ".bpr" || ext == ".bpk" ? "$(MAKE)" : "$(DCC)") + eol;
    }
    return text;
}

std::string WriteGroupProjects(const std::string& groupFileName, const std::vector<std::string>& projects) {
    const std::string rule = "#------------------------------------------------------------------------------\r\n";
    std::string targets;
    for (const auto& p : projects) targets += (targets.empty() ? "" : " ") + GroupMakeName(TargetOf(p));
    std::string t = rule + "VERSION = BWS.01\r\n" + rule + "!ifndef ROOT\r\nROOT = $(MAKEDIR)\\..\r\n!endif\r\n" + rule +
                    "MAKE = $(ROOT)\\bin\\make.exe -$(MAKEFLAGS) -f$**\r\nDCC = $(ROOT)\\bin\\dcc32.exe $**\r\n"
                    "BRCC = $(ROOT)\\bin\\brcc32.exe $**\r\n" + rule + "PROJECTS = " + targets + "\r\n" + rule +
                    "default: $(PROJECTS)\r\n" + rule;
    for (const auto& p : projects) {
        std::string ext = Lower(ExtractFileExt(p));
        t += "\r\n" + GroupMakeName(TargetOf(p)) + ": " + GroupMakeName(ToBackslashes(Relative(groupFileName, p))) + "\r\n  " +
             (ext == ".bpr" || ext == ".bpk" ? "$(MAKE)" : "$(DCC)") + "\r\n";
    }
    return t;
}
