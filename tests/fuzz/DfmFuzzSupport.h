#pragma once
// What the form harnesses check of any bytes read as a form file.
#include <string>

#include "FuzzSupport.h"
#include "vcl/Classes.h"
#include "vcl/FormResource.h"

namespace qbrfuzz {

inline void CheckDfmBytes(const std::string& bytes) {
    TDfmObject tree;
    try {
        tree = ParseDfm(bytes);
    } catch (const EReadError&) {
        return;
    }
    // Saved as text, the form opens again as it was.
    const std::string text = WriteDfm(tree);
    TDfmObject back;
    try {
        back = ParseDfm(text);
    } catch (const EReadError& e) {
        Fail(__FILE__, __LINE__, "the text written does not read: " + std::string(e.what()) + "\n" + Shown(text));
    }
    // (the same tree but for non-finite numbers, which the text spells as finite ones)
    FUZZ_CHECK(WriteDfm(back) == text, "the text written reads as another tree:\n" + Shown(text));
    // Kept as read, written back unchanged.
    TDfmDocument doc;
    try {
        doc = ReadDfmDocument(bytes);
    } catch (const EReadError& e) {
        Fail(__FILE__, __LINE__, "ParseDfm reads what ReadDfmDocument refuses: " + std::string(e.what()));
    }
    FUZZ_CHECK(WriteDfm(doc.Tree) == text, "ReadDfmDocument and ParseDfm read other trees");
    const std::string again = WriteDfmDocument(doc, doc.Tree);
    FUZZ_CHECK(again == bytes, "an unchanged document is written with other bytes:\n" + Shown(bytes) + "\n" + Shown(again));
}

}  // namespace qbrfuzz
