#include "core/ProjectFiles.h"

#include <cctype>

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

std::string Resolve(const std::string& projectFileName, const std::string& path) {
    std::string p = ToSlashes(path);
    if (!p.empty() && p[0] == '/') return ExpandFileName(p);
    return ExpandFileName(ExtractFilePath(projectFileName) + p);
}

std::string Relative(const std::string& projectFileName, const std::string& fileName) {
    return ExtractRelativePath(projectFileName, fileName);
}

// ---------------------------------------------------------------------------------------------
// The Delphi clause: "uses" in programs, "contains" in packages.

struct TDelphiEntry {
    std::string Name;
    std::string Path;     // as written, empty for library units
    std::string Comment;  // the text inside { } after the entry
};

struct TDelphiClause {
    size_t Start = 0;  // first character after the keyword
    size_t End = 0;    // the terminating ";"
    std::vector<TDelphiEntry> Entries;
};

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Skips blanks and comments other than braces from pos; "//" and "(* *)" comments are skipped.
size_t SkipBlanks(const std::string& t, size_t pos) {
    while (pos < t.size()) {
        if (std::isspace(static_cast<unsigned char>(t[pos]))) {
            ++pos;
        } else if (t.compare(pos, 2, "//") == 0) {
            while (pos < t.size() && t[pos] != '\n') ++pos;
        } else if (t.compare(pos, 2, "(*") == 0) {
            size_t e = t.find("*)", pos + 2);
            pos = e == std::string::npos ? t.size() : e + 2;
        } else {
            break;
        }
    }
    return pos;
}

size_t SkipBrace(const std::string& t, size_t pos) {
    size_t e = t.find('}', pos);
    return e == std::string::npos ? t.size() : e + 1;
}

TDelphiClause FindClause(const std::string& fileName, const std::string& t, const std::string& keyword) {
    size_t pos = 0;
    while (pos < t.size()) {
        pos = SkipBlanks(t, pos);
        if (pos >= t.size()) break;
        char c = t[pos];
        if (c == '{') {
            pos = SkipBrace(t, pos);
        } else if (c == '\'') {
            size_t e = t.find('\'', pos + 1);
            pos = e == std::string::npos ? t.size() : e + 1;
        } else if (IsIdentChar(c)) {
            size_t s = pos;
            while (pos < t.size() && IsIdentChar(t[pos])) ++pos;
            if (SameText(t.substr(s, pos - s), keyword)) {
                TDelphiClause clause;
                clause.Start = pos;
                // entries: Name [in 'path'] [{comment}] separated by "," up to ";"
                while (true) {
                    pos = SkipBlanks(t, pos);
                    while (pos < t.size() && t[pos] == '{') pos = SkipBlanks(t, SkipBrace(t, pos));
                    if (pos >= t.size() || !IsIdentChar(t[pos]))
                        throw EProjectFileError("The " + keyword + " clause of " + fileName + " is malformed");
                    TDelphiEntry entry;
                    size_t ns = pos;
                    while (pos < t.size() && IsIdentChar(t[pos])) ++pos;
                    entry.Name = t.substr(ns, pos - ns);
                    pos = SkipBlanks(t, pos);
                    if (pos + 2 <= t.size() && SameText(t.substr(pos, 2), "in") &&
                        (pos + 2 == t.size() || !IsIdentChar(t[pos + 2]))) {
                        pos = SkipBlanks(t, pos + 2);
                        if (pos >= t.size() || t[pos] != '\'')
                            throw EProjectFileError("The path of unit " + entry.Name + " in " + fileName + " is missing");
                        size_t e = t.find('\'', pos + 1);
                        if (e == std::string::npos)
                            throw EProjectFileError("The path of unit " + entry.Name + " in " + fileName + " is not closed");
                        entry.Path = t.substr(pos + 1, e - pos - 1);
                        pos = SkipBlanks(t, e + 1);
                    }
                    if (pos < t.size() && t[pos] == '{') {
                        size_t e = SkipBrace(t, pos);
                        entry.Comment = Trim(t.substr(pos + 1, e - pos - 2));
                        pos = SkipBlanks(t, e);
                    }
                    clause.Entries.push_back(entry);
                    if (pos < t.size() && t[pos] == ',') {
                        ++pos;
                        continue;
                    }
                    if (pos < t.size() && t[pos] == ';') {
                        clause.End = pos;
                        return clause;
                    }
                    throw EProjectFileError("The " + keyword + " clause of " + fileName + " is not ended by \";\"");
                }
            }
        } else {
            ++pos;
        }
    }
    TDelphiClause none;
    none.Start = none.End = std::string::npos;  // a program may do without the clause
    return none;
}

std::string DelphiKeyword(TProjectKind kind) { return kind == pkDelphiPackage ? "contains" : "uses"; }

TProjectUnit UnitOfEntry(const std::string& projectFileName, const TDelphiEntry& e) {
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

std::string EntryText(const std::string& projectFileName, const TProjectUnit& u) {
    std::string s = u.UnitName + " in '" + ToBackslashes(Relative(projectFileName, u.FileName)) + "'";
    if (!u.FormName.empty()) {
        s += " {" + u.FormName;
        if (!u.FormType.empty()) s += ": " + u.FormType;
        s += "}";
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// The C++Builder make file: <FILE .../> entries inside <FILELIST>.

std::string Attribute(const std::string& element, const std::string& name) {
    size_t p = 0;
    while ((p = element.find(name + "=\"", p)) != std::string::npos) {
        if (p == 0 || std::isspace(static_cast<unsigned char>(element[p - 1]))) {
            size_t s = p + name.size() + 2;
            size_t e = element.find('"', s);
            if (e == std::string::npos) return "";
            return element.substr(s, e - s);
        }
        p += name.size();
    }
    return "";
}

struct TFileList {
    size_t Start = 0;  // after <FILELIST>
    size_t End = 0;    // at </FILELIST>
    std::vector<std::string> Elements;
};

TFileList FindFileList(const std::string& fileName, const std::string& t) {
    TFileList list;
    size_t open = t.find("<FILELIST>");
    size_t close = t.find("</FILELIST>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw EProjectFileError(fileName + " has no <FILELIST> section");
    list.Start = open + 10;
    list.End = close;
    size_t p = list.Start;
    while ((p = t.find("<FILE ", p)) != std::string::npos && p < close) {
        size_t e = t.find("/>", p);
        if (e == std::string::npos || e > close) throw EProjectFileError("A <FILE> entry of " + fileName + " is not closed");
        list.Elements.push_back(t.substr(p, e + 2 - p));
        p = e + 2;
    }
    return list;
}

bool IsMainSource(const std::string& projectFileName, const std::string& element) {
    return SameText(UnitNameOf(Attribute(element, "FILENAME")), UnitNameOf(projectFileName));
}

bool IsUnitElement(const std::string& element) {
    std::string ext = Lower(ExtractFileExt(Attribute(element, "FILENAME")));
    return ext == ".cpp" || ext == ".pas" || ext == ".c";
}

std::string FileElement(const std::string& projectFileName, const TProjectUnit& u) {
    return "<FILE FILENAME=\"" + ToBackslashes(Relative(projectFileName, u.FileName)) + "\" FORMNAME=\"" + u.FormName +
           "\" UNITNAME=\"" + u.UnitName + "\" CONTAINERID=\"CCompiler\" DESIGNCLASS=\"" + u.FormType +
           "\" LOCALCOMMAND=\"\"/>";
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

std::vector<TProjectUnit> ReadProjectUnits(const std::string& projectFileName, const std::string& text) {
    std::vector<TProjectUnit> units;
    TProjectKind kind = ProjectKindOf(projectFileName);
    if (kind == pkDelphiProgram || kind == pkDelphiPackage) {
        TDelphiClause clause = FindClause(projectFileName, text, DelphiKeyword(kind));
        for (const auto& e : clause.Entries)
            if (!e.Path.empty()) units.push_back(UnitOfEntry(projectFileName, e));
        return units;
    }
    TFileList list = FindFileList(projectFileName, text);
    for (const auto& el : list.Elements) {
        if (!IsUnitElement(el) || IsMainSource(projectFileName, el)) continue;
        TProjectUnit u;
        u.FileName = Resolve(projectFileName, Attribute(el, "FILENAME"));
        u.UnitName = Attribute(el, "UNITNAME");
        if (u.UnitName.empty()) u.UnitName = UnitNameOf(u.FileName);
        u.FormName = Attribute(el, "FORMNAME");
        u.FormType = Attribute(el, "DESIGNCLASS");
        units.push_back(u);
    }
    return units;
}

std::string WriteProjectUnits(const std::string& projectFileName, const std::string& text,
                              const std::vector<TProjectUnit>& units) {
    TProjectKind kind = ProjectKindOf(projectFileName);
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (kind == pkDelphiProgram || kind == pkDelphiPackage) {
        TDelphiClause clause = FindClause(projectFileName, text, DelphiKeyword(kind));
        std::vector<std::string> entries;
        for (const auto& e : clause.Entries)
            if (e.Path.empty()) entries.push_back(e.Name);
        for (const auto& u : units) entries.push_back(EntryText(projectFileName, u));
        if (clause.Start == std::string::npos) {
            if (entries.empty()) return text;
            // the clause goes after the heading ("program X;")
            size_t heading = text.find(';');
            if (heading == std::string::npos) throw EProjectFileError(projectFileName + " has no heading");
            std::string clauseText = eol + eol + DelphiKeyword(kind);
            for (size_t i = 0; i < entries.size(); ++i)
                clauseText += eol + "  " + entries[i] + (i + 1 < entries.size() ? "," : ";");
            return text.substr(0, heading + 1) + clauseText + text.substr(heading + 1);
        }
        if (entries.empty()) {
            // no units left: the keyword goes with them
            size_t keywordStart = clause.Start - DelphiKeyword(kind).size();
            return text.substr(0, keywordStart) + text.substr(clause.End + 1);
        }
        std::string body;
        for (size_t i = 0; i < entries.size(); ++i) body += eol + "  " + entries[i] + (i + 1 < entries.size() ? "," : "");
        return text.substr(0, clause.Start) + body + text.substr(clause.End);
    }
    TFileList list = FindFileList(projectFileName, text);
    std::string body;
    for (const auto& el : list.Elements)
        if (!IsUnitElement(el) || IsMainSource(projectFileName, el)) body += eol + "      " + el;
    for (const auto& u : units) body += eol + "      " + FileElement(projectFileName, u);
    return text.substr(0, list.Start) + body + eol + "  " + text.substr(list.End);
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
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        std::string line = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        pos = e == std::string::npos ? text.size() : e + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '#' || line[0] == '!') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string source = Trim(line.substr(colon + 1));
        if (IsProjectFileName(source)) projects.push_back(Resolve(groupFileName, source));
    }
    return projects;
}

std::string WriteGroupProjects(const std::string& groupFileName, const std::vector<std::string>& projects) {
    const std::string rule = "#------------------------------------------------------------------------------\r\n";
    std::string targets;
    for (const auto& p : projects) targets += (targets.empty() ? "" : " ") + TargetOf(p);
    std::string t = rule + "VERSION = BWS.01\r\n" + rule + "!ifndef ROOT\r\nROOT = $(MAKEDIR)\\..\r\n!endif\r\n" + rule +
                    "MAKE = $(ROOT)\\bin\\make.exe -$(MAKEFLAGS) -f$**\r\nDCC = $(ROOT)\\bin\\dcc32.exe $**\r\n"
                    "BRCC = $(ROOT)\\bin\\brcc32.exe $**\r\n" + rule + "PROJECTS = " + targets + "\r\n" + rule +
                    "default: $(PROJECTS)\r\n" + rule;
    for (const auto& p : projects) {
        std::string ext = Lower(ExtractFileExt(p));
        t += "\r\n" + TargetOf(p) + ": " + ToBackslashes(Relative(groupFileName, p)) + "\r\n  " +
             (ext == ".bpr" || ext == ".bpk" ? "$(MAKE)" : "$(DCC)") + "\r\n";
    }
    return t;
}
