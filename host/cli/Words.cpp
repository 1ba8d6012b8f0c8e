#include "Words.h"

#include <unistd.h>

#include <iostream>

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) throw ECommandError("unclosed quote in: " + line);
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string JoinWords(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

std::string QuoteWord(const std::string& word) {
    // Everything SplitWords takes for a blank must be quoted, the carriage return too.
    if (!word.empty() && word.find_first_of(" \t\r\"#") == std::string::npos) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

TScriptSource::TScriptSource(std::string name, const std::string& text) : FName(std::move(name)) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(pos, e - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines.push_back(line);
        pos = e + 1;
    }
}

bool TScriptSource::Next(std::string& line, const std::string&) {
    while (FNext < FLines.size()) {
        const std::string& l = FLines[FNext++];
        const std::string t = Trim(l);
        if (t.empty() || t[0] == '#') continue;
        line = t;
        return true;
    }
    return false;
}

std::string TScriptSource::Where() const { return FName + ":" + std::to_string(FNext); }

TPromptSource::TPromptSource() : FTerminal(isatty(0) != 0) {}

bool TPromptSource::Next(std::string& line, const std::string& prompt) {
    for (;;) {
        if (FTerminal) std::cout << prompt << std::flush;
        std::string l;
        if (!std::getline(std::cin, l)) {
            if (FTerminal) std::cout << "\n";
            return false;
        }
        ++FLine;
        const std::string t = Trim(l);
        if (t.empty() || t[0] == '#') continue;
        line = t;
        return true;
    }
}

std::string TPromptSource::Where() const { return "input:" + std::to_string(FLine); }
