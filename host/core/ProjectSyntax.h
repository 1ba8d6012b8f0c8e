#pragma once
// Scanners of the project files' unit lists: where each entry stands in the text, byte by byte,
// so that a reader can list the units and a writer can change one entry and leave every other
// byte as it was. Pure functions of a text; they never touch the disk.
#include <string>
#include <vector>

// One entry of a Delphi "uses" or "contains" clause: Name [in 'Path'] [{Form: Type}] [{...}].
struct TClauseEntry {
    std::string Name;
    std::string Path;     // as written (backslashes), empty for library units
    std::string Comment;  // the first brace comment after it, without the braces, trimmed
    size_t Begin = 0;     // first character of the name
    size_t NameEnd = 0;   // after the name, or after the path's closing quote
    size_t CommentBegin = std::string::npos;  // the first comment's "{" (npos without one)
    size_t CommentEnd = std::string::npos;    // after its "}"
    size_t End = 0;                           // after the last brace comment of the entry
    size_t Comma = std::string::npos;         // the "," after the entry (npos for the last one)
};

struct TUsesClause {
    bool Found = false;
    size_t KeywordBegin = std::string::npos;
    size_t Semicolon = std::string::npos;  // the ";" that ends the clause
    size_t LastTokenEnd = 0;  // after the last entry, comment or directive before the ";"
    std::vector<TClauseEntry> Entries;
};

// The clause of keyword ("uses", "contains") in a program or package text. Compiler directives
// ({$IFDEF}, {$ELSE}, {$ENDIF}) may stand anywhere in the clause, also between two entries of
// alternative branches. Raises EProjectFileError naming fileName when the clause is malformed;
// Found is false when the text has none.
TUsesClause ScanUsesClause(const std::string& fileName, const std::string& text, const std::string& keyword);

// The <FILE .../> elements inside <FILELIST> of a C++Builder XML project.
struct TFileElement {
    std::string Text;  // the element itself
    size_t Begin = 0;
    size_t End = 0;    // after "/>"
};

struct TFileList {
    bool Found = false;
    size_t Start = 0;  // after <FILELIST>
    size_t Close = 0;  // at </FILELIST>
    std::vector<TFileElement> Elements;
};

// Raises EProjectFileError when an element is not closed; Found is false without <FILELIST>.
TFileList ScanFileList(const std::string& fileName, const std::string& text);
// The value of attribute name of an XML element ("" when missing).
std::string ElementAttribute(const std::string& element, const std::string& name);

// A unit line of a C++Builder main source: USEFORM("Unit1.cpp", Form1); USEUNIT("Util.cpp");
// USEDATAMODULE("Data.cpp", DataModule1); USEFORMNS("Unit1.pas", Unit1, Form1);
struct TUseLine {
    std::string Macro;  // USEFORM, USEUNIT, ...
    std::string Path;
    std::string FormName;
    size_t Begin = 0;  // the macro's first letter
    size_t End = 0;    // after the ";" (or the ")")
};

// Every unit line of the source, in order; lines inside comments are not units.
std::vector<TUseLine> ScanUseLines(const std::string& source);

// After the ";" that ends a Delphi text's heading ("program X;"), comments and strings passed
// over; npos when there is none.
size_t HeadingEnd(const std::string& text);

// The start of the line that holds pos when only blanks precede pos on it, else npos.
size_t LineStartBefore(const std::string& text, size_t pos);
// After the blanks and the line break that follow pos, when only blanks follow pos on its line
// (the end of the text when it has no line break), else npos.
size_t LineEndAfter(const std::string& text, size_t pos);

// The parts of a project group (.bpg) the IDE changes: the PROJECTS line (with its "\"
// continuations) and the rule of each project ("Project1.exe: Project1.dpr" and the command lines
// under it).
struct TGroupRule {
    std::string Target;      // Project1.exe
    std::string TargetText;  // the target as written (with its quotes), as PROJECTS lists it
    std::string Source;  // Project1.dpr, as written (without its quotes)
    size_t Begin = 0;    // the rule's first line
    size_t End = 0;      // after its last command line
};

struct TGroupText {
    size_t ProjectsBegin = std::string::npos;  // the value of PROJECTS (after "=")
    size_t ProjectsEnd = std::string::npos;    // before the line end of its last line
    std::vector<TGroupRule> Rules;             // the rules whose source is a project file
};

TGroupText ScanGroupText(const std::string& text);
// A target or source as a group's make rules spell it: in quotes when a blank, ":", "=" or a
// leading "#" or "!" would cut it or hide its rule. Raises EProjectFileError for a name with a
// quote or a line break, which no spelling holds.
std::string GroupMakeName(const std::string& name);
