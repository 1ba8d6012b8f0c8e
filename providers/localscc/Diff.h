#pragma once
// Line differences between two texts, as a unified diff.
#include <string>
#include <vector>

struct TDiffOptions {
    bool IgnoreCase = false;
    bool IgnoreSpace = false;  // runs of blanks compare as one blank; leading and trailing ignored
    int Context = 3;
};

std::vector<std::string> SplitLines(const std::string& text);
// True when the texts are equal under the options.
bool TextsEqual(const std::string& a, const std::string& b, const TDiffOptions& options);
// The unified diff of a (old) to b (new) under the labels; empty when there is no difference.
std::vector<std::string> UnifiedDiff(const std::string& a, const std::string& b, const std::string& labelA,
                                     const std::string& labelB, const TDiffOptions& options);
