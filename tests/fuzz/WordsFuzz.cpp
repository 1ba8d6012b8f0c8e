// The words of qbr-ide's command lines and scripts: any line splits or raises ECommandError, and
// a word quoted by QuoteWord (as the file names of the command line are) splits back as itself.
#include <vector>

#include "FuzzSupport.h"
#include "Words.h"

namespace {

std::string Story(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& s : words) out += "[" + qbrfuzz::Shown(s) + "]";
    return out;
}

void CheckQuoted(const std::vector<std::string>& words) {
    std::string line = "open";
    for (const std::string& w : words) line += " " + QuoteWord(w);
    std::vector<std::string> back = SplitWords(line);
    FUZZ_CHECK(!back.empty() && back[0] == "open", "the command word was lost in \"" + qbrfuzz::Shown(line) + "\"");
    back.erase(back.begin());
    FUZZ_CHECK(back == words, "words " + Story(words) + " quoted as \"" + qbrfuzz::Shown(line) + "\" split as " + Story(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The whole input as a script: every line it hands out splits or is refused.
    TScriptSource script("fuzz", text);
    std::string line;
    while (script.Next(line, "")) {
        std::vector<std::string> words;
        try {
            words = SplitWords(line);
        } catch (const ECommandError&) {
            continue;
        }
        CheckQuoted(words);
    }
    // The fields as words, the way the command line's file names are passed on.
    qbrfuzz::TFields in(data, size);
    std::vector<std::string> words;
    while (!in.AtEnd()) words.push_back(in.Next());
    CheckQuoted(words);
    return 0;
}
