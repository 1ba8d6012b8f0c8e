#include "core/ProjectSyntax.h"

#include <cctype>

#include "core/ProjectFiles.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Skips white space, "//" and "(* *)" comments from pos.
size_t SkipBlanks(const std::string& t, size_t pos) {
    while (pos < t.size()) {
        if (IsSpace(t[pos])) {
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

std::string TrimCopy(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameWord(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Reads one entry at pos (an identifier): its name and "in 'path'".
TClauseEntry ReadEntry(const std::string& fileName, const std::string& t, size_t& pos) {
    TClauseEntry entry;
    entry.Begin = pos;
    while (pos < t.size() && IsIdentChar(t[pos])) ++pos;
    entry.Name = t.substr(entry.Begin, pos - entry.Begin);
    entry.NameEnd = pos;
    size_t p = SkipBlanks(t, pos);
    if (p + 2 <= t.size() && SameWord(t.substr(p, 2), "in") && (p + 2 == t.size() || !IsIdentChar(t[p + 2]))) {
        p = SkipBlanks(t, p + 2);
        if (p >= t.size() || t[p] != '\'')
            throw EProjectFileError("The path of unit " + entry.Name + " in " + fileName + " is missing");
        size_t e = t.find('\'', p + 1);
        if (e == std::string::npos || t.find('\n', p) < e)
            throw EProjectFileError("The path of unit " + entry.Name + " in " + fileName + " is not closed");
        entry.Path = t.substr(p + 1, e - p - 1);
        pos = entry.NameEnd = e + 1;
    }
    entry.End = entry.NameEnd;
    return entry;
}

}  // namespace

size_t LineStartBefore(const std::string& text, size_t pos) {
    size_t p = pos;
    while (p > 0 && IsBlank(text[p - 1])) --p;
    return p == 0 || text[p - 1] == '\n' ? p : std::string::npos;
}

size_t LineEndAfter(const std::string& text, size_t pos) {
    size_t p = pos;
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') return p + 1;
    return p == text.size() ? p : std::string::npos;
}

TUsesClause ScanUsesClause(const std::string& fileName, const std::string& t, const std::string& keyword) {
    TUsesClause clause;
    size_t pos = 0;
    // The keyword: the first one outside comments and strings.
    while (pos < t.size()) {
        pos = SkipBlanks(t, pos);
        if (pos >= t.size()) return clause;
        char c = t[pos];
        if (c == '{') {
            pos = SkipBrace(t, pos);
        } else if (c == '\'') {
            size_t e = t.find('\'', pos + 1);
            pos = e == std::string::npos ? t.size() : e + 1;
        } else if (IsIdentChar(c)) {
            size_t s = pos;
            while (pos < t.size() && IsIdentChar(t[pos])) ++pos;
            if (SameWord(t.substr(s, pos - s), keyword)) {
                clause.KeywordBegin = s;
                break;
            }
        } else {
            ++pos;
        }
    }
    if (clause.KeywordBegin == std::string::npos) return clause;
    clause.Found = true;
    clause.LastTokenEnd = pos;
    bool needEntry = true;        // after the keyword or a ","
    bool directiveSince = false;  // a directive since the last entry: another branch may follow
    for (;;) {
        pos = SkipBlanks(t, pos);
        if (pos >= t.size()) {
            if (needEntry) throw EProjectFileError("The " + keyword + " clause of " + fileName + " is malformed");
            throw EProjectFileError("The " + keyword + " clause of " + fileName + " is not ended by \";\"");
        }
        char c = t[pos];
        if (c == '{') {
            size_t e = SkipBrace(t, pos);
            if (e == t.size() && t.back() != '}')
                throw EProjectFileError("A comment in the " + keyword + " clause of " + fileName + " is not closed");
            if (pos + 1 < t.size() && t[pos + 1] == '$') {
                directiveSince = true;
            } else if (!needEntry && !directiveSince) {
                // The form of the entry, and any further comments the IDE wrote after it.
                TClauseEntry& entry = clause.Entries.back();
                if (entry.CommentBegin == std::string::npos) {
                    entry.CommentBegin = pos;
                    entry.CommentEnd = e;
                    entry.Comment = TrimCopy(t.substr(pos + 1, e - pos - 2));
                }
                entry.End = e;
            }
            clause.LastTokenEnd = e;
            pos = e;
            continue;
        }
        if (needEntry || (directiveSince && IsIdentChar(c))) {
            if (!IsIdentChar(c) || std::isdigit(static_cast<unsigned char>(c)))
                throw EProjectFileError("The " + keyword + " clause of " + fileName + " is malformed");
            clause.Entries.push_back(ReadEntry(fileName, t, pos));
            clause.LastTokenEnd = pos;
            needEntry = false;
            directiveSince = false;
            continue;
        }
        if (c == ',') {
            clause.Entries.back().Comma = pos;
            clause.LastTokenEnd = ++pos;
            needEntry = true;
            continue;
        }
        if (c == ';') {
            clause.Semicolon = pos;
            return clause;
        }
        throw EProjectFileError("The " + keyword + " clause of " + fileName + " is not ended by \";\"");
    }
}

std::string ElementAttribute(const std::string& element, const std::string& name) {
    size_t p = 0;
    while ((p = element.find(name + "=\"", p)) != std::string::npos) {
        if (p > 0 && IsSpace(element[p - 1])) {
            size_t s = p + name.size() + 2;
            size_t e = element.find('"', s);
            if (e == std::string::npos) return "";
            return element.substr(s, e - s);
        }
        p += name.size();
    }
    return "";
}

TFileList ScanFileList(const std::string& fileName, const std::string& t) {
    TFileList list;
    size_t open = t.find("<FILELIST>");
    size_t close = open == std::string::npos ? std::string::npos : t.find("</FILELIST>", open);
    if (open == std::string::npos || close == std::string::npos) return list;
    list.Found = true;
    list.Start = open + 10;
    list.Close = close;
    size_t p = list.Start;
    while ((p = t.find("<FILE ", p)) != std::string::npos && p < close) {
        size_t e = t.find("/>", p);
        if (e == std::string::npos || e > close) throw EProjectFileError("A <FILE> entry of " + fileName + " is not closed");
        list.Elements.push_back({t.substr(p, e + 2 - p), p, e + 2});
        p = e + 2;
    }
    return list;
}

std::vector<TUseLine> ScanUseLines(const std::string& s) {
    static const char* const macros[] = {"USEFORMNS", "USEFORM", "USEUNIT", "USEDATAMODULENS", "USEDATAMODULE"};
    std::vector<TUseLine> lines;
    size_t pos = 0;
    while (pos < s.size()) {
        char c = s[pos];
        if (s.compare(pos, 2, "//") == 0) {
            while (pos < s.size() && s[pos] != '\n') ++pos;
            continue;
        }
        if (s.compare(pos, 2, "/*") == 0) {
            size_t e = s.find("*/", pos + 2);
            pos = e == std::string::npos ? s.size() : e + 2;
            continue;
        }
        if (c == '"') {
            size_t e = pos + 1;
            while (e < s.size() && s[e] != '"' && s[e] != '\n') e += s[e] == '\\' ? 2 : 1;
            pos = e + 1;
            continue;
        }
        if (!IsIdentChar(c)) {
            ++pos;
            continue;
        }
        size_t b = pos;
        while (pos < s.size() && IsIdentChar(s[pos])) ++pos;
        const std::string word = s.substr(b, pos - b);
        bool macro = false;
        for (const char* m : macros) macro = macro || word == m;
        if (!macro) continue;
        size_t p = SkipBlanks(s, pos);
        if (p >= s.size() || s[p] != '(') continue;
        size_t close = s.find(')', p);
        if (close == std::string::npos) break;
        // ("path", Name) or ("path", Namespace, Name)
        std::string args = s.substr(p + 1, close - p - 1);
        size_t q1 = args.find('"');
        size_t q2 = q1 == std::string::npos ? q1 : args.find('"', q1 + 1);
        if (q2 == std::string::npos) {
            pos = close + 1;
            continue;
        }
        TUseLine line;
        line.Macro = word;
        line.Path = args.substr(q1 + 1, q2 - q1 - 1);
        std::string rest = args.substr(q2 + 1);
        size_t comma = rest.rfind(',');
        if (word != "USEUNIT" && comma != std::string::npos) line.FormName = TrimCopy(rest.substr(comma + 1));
        line.Begin = b;
        size_t end = SkipBlanks(s, close + 1);
        line.End = end < s.size() && s[end] == ';' ? end + 1 : close + 1;
        lines.push_back(line);
        pos = line.End;
    }
    return lines;
}

TGroupText ScanGroupText(const std::string& text) {
    TGroupText group;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t lineBegin = pos;
        size_t e = text.find('\n', pos);
        size_t next = e == std::string::npos ? text.size() : e + 1;
        size_t lineEnd = e == std::string::npos ? text.size() : (e > pos && text[e - 1] == '\r' ? e - 1 : e);
        const std::string line = text.substr(lineBegin, lineEnd - lineBegin);
        pos = next;
        if (line.empty() || IsSpace(line[0]) || line[0] == '#' || line[0] == '!') continue;
        size_t eq = line.find('=');
        size_t colon = line.find(':');
        if (eq != std::string::npos && (colon == std::string::npos || eq < colon) && SameWord(TrimCopy(line.substr(0, eq)), "PROJECTS")) {
            group.ProjectsBegin = lineBegin + eq + 1;
            group.ProjectsEnd = lineEnd;
            // "\" at the end of a line goes on with the next
            while (group.ProjectsEnd > group.ProjectsBegin && text[group.ProjectsEnd - 1] == '\\' && pos < text.size()) {
                e = text.find('\n', pos);
                group.ProjectsEnd = e == std::string::npos ? text.size() : (e > pos && text[e - 1] == '\r' ? e - 1 : e);
                pos = e == std::string::npos ? text.size() : e + 1;
            }
            continue;
        }
        TGroupRule rule;
        if (line[0] == '"') {
            // a quoted target: its ":" and blanks are its own
            size_t close = line.find('"', 1);
            if (close == std::string::npos) continue;
            rule.Target = line.substr(1, close - 1);
            rule.TargetText = line.substr(0, close + 1);
            colon = line.find_first_not_of(" \t", close + 1);
            if (colon == std::string::npos || line[colon] != ':') continue;
        } else {
            if (colon == std::string::npos) continue;
            rule.Target = rule.TargetText = TrimCopy(line.substr(0, colon));
        }
        rule.Source = TrimCopy(line.substr(colon + 1));
        if (rule.Source.size() >= 2 && rule.Source.front() == '"' && rule.Source.back() == '"')
            rule.Source = rule.Source.substr(1, rule.Source.size() - 2);
        rule.Begin = lineBegin;
        // the command lines under the rule begin with blanks
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            e = text.find('\n', pos);
            pos = e == std::string::npos ? text.size() : e + 1;
        }
        rule.End = pos;
        group.Rules.push_back(rule);
    }
    return group;
}

std::string GroupMakeName(const std::string& name) {
    if (name.find_first_of("\"\r\n") != std::string::npos)
        throw EProjectFileError("The name " + name + " cannot be written in a project group");
    bool plain = !name.empty() && name.find_first_of(":=") == std::string::npos && name[0] != '#' && name[0] != '!';
    for (char c : name) plain = plain && !IsSpace(c) && static_cast<unsigned char>(c) >= 0x20;
    return plain ? name : "\"" + name + "\"";
}

size_t HeadingEnd(const std::string& text) {
    size_t pos = 0;
    while ((pos = SkipBlanks(text, pos)) < text.size()) {
        if (text[pos] == ';') return pos + 1;
        if (text[pos] == '{') {
            pos = SkipBrace(text, pos);
        } else if (text[pos] == '\'') {
            size_t e = text.find('\'', pos + 1);
            pos = e == std::string::npos ? text.size() : e + 1;
        } else {
            ++pos;
        }
    }
    return std::string::npos;
}
