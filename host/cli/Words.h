#pragma once
// The words of one command line: separated by blanks; "double quotes" keep blanks, with a
// backslash before a quote or a backslash inside them; a "#" that starts a word begins a comment.
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

class ECommandError : public Exception {
public:
    using Exception::Exception;
};

// Raises ECommandError for an unclosed quote.
std::vector<std::string> SplitWords(const std::string& line);
// The words from index on, joined by blanks.
std::string JoinWords(const std::vector<std::string>& words, size_t from);
// A word quoted when it needs it, for echoing.
std::string QuoteWord(const std::string& word);

// Where commands come from: a script's lines or the person at the prompt.
class TCommandSource {
public:
    virtual ~TCommandSource() = default;
    // The next line that is not empty or a comment; false at the end. The prompt is shown to a
    // person only.
    virtual bool Next(std::string& line, const std::string& prompt) = 0;
    // "demo.qbr:12" or "input:3": where the last line came from.
    virtual std::string Where() const = 0;
    virtual bool Interactive() const = 0;
};

class TScriptSource : public TCommandSource {
public:
    TScriptSource(std::string name, const std::string& text);
    bool Next(std::string& line, const std::string& prompt) override;
    std::string Where() const override;
    bool Interactive() const override { return false; }

private:
    std::string FName;
    std::vector<std::string> FLines;
    size_t FNext = 0;
};

// Reads standard input; shows prompts when it is a terminal.
class TPromptSource : public TCommandSource {
public:
    TPromptSource();
    bool Next(std::string& line, const std::string& prompt) override;
    std::string Where() const override;
    bool Interactive() const override { return FTerminal; }

private:
    bool FTerminal;
    int FLine = 0;
};
