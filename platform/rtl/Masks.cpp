#include "rtl/Masks.h"

namespace {

unsigned char Up(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

[[noreturn]] void InvalidMask(const std::string& mask, size_t pos) {
    throw EMaskException("'" + mask + "' is an invalid mask at (" + std::to_string(pos + 1) + ")");
}

}  // namespace

TMask::TMask(const std::string& mask) {
    const size_t n = mask.size();
    size_t p = 0;
    while (p < n) {
        TElement e;
        char c = mask[p];
        if (c == '*') {
            e.FKind = TElement::AnyRun;
            ++p;
            // Consecutive stars match what one star does.
            if (!FElements.empty() && FElements.back().FKind == TElement::AnyRun) continue;
        } else if (c == '?') {
            e.FKind = TElement::AnyChar;
            ++p;
        } else if (c == '[') {
            e.FKind = TElement::Set;
            e.FSet.assign(256, '\0');
            ++p;
            if (p < n && mask[p] == '!') {
                e.FNegated = true;
                ++p;
            }
            bool any = false;
            unsigned char last = 0;
            bool haveLast = false;
            while (p < n && mask[p] != ']') {
                if (mask[p] == '-') {
                    if (!haveLast) InvalidMask(mask, p);
                    ++p;
                    if (p >= n) InvalidMask(mask, p);
                    unsigned char to = Up(mask[p]);
                    for (unsigned ch = last; ch <= to; ++ch) {
                        e.FSet[ch] = 1;
                        any = true;
                    }
                } else {
                    last = Up(mask[p]);
                    haveLast = true;
                    e.FSet[last] = 1;
                    any = true;
                }
                ++p;
            }
            if (p >= n || !any) InvalidMask(mask, p);
            ++p;  // the closing bracket
        } else {
            e.FKind = TElement::Literal;
            e.FChar = static_cast<char>(Up(c));
            ++p;
        }
        FElements.push_back(std::move(e));
    }
}

bool TMask::Matches(const std::string& fileName) const {
    // Greedy matching with one backtrack point: the latest star.
    size_t ni = 0, ei = 0;
    size_t starElem = std::string::npos, starName = 0;
    const size_t n = fileName.size(), m = FElements.size();
    while (ni < n) {
        if (ei < m) {
            const TElement& e = FElements[ei];
            if (e.FKind == TElement::AnyRun) {
                starElem = ++ei;
                starName = ni;
                continue;
            }
            unsigned char c = Up(fileName[ni]);
            bool ok = false;
            switch (e.FKind) {
                case TElement::AnyChar:
                    ok = true;
                    break;
                case TElement::Literal:
                    ok = c == static_cast<unsigned char>(e.FChar);
                    break;
                case TElement::Set:
                    ok = (e.FSet[c] != 0) != e.FNegated;
                    break;
                case TElement::AnyRun:
                    break;
            }
            if (ok) {
                ++ei;
                ++ni;
                continue;
            }
        }
        if (starElem == std::string::npos) return false;
        ei = starElem;
        ni = ++starName;
    }
    while (ei < m && FElements[ei].FKind == TElement::AnyRun) ++ei;
    return ei == m;
}

bool MatchesMask(const std::string& fileName, const std::string& mask) { return TMask(mask).Matches(fileName); }
