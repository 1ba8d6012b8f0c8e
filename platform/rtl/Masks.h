#pragma once
// File-name masks: "*" any run, "?" one character, "[abc]" sets, "[a-z]" ranges, "[!a-z]"
// negated sets; letter case ignored.
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

// Raised for a malformed mask: "'<mask>' is an invalid mask at (<position>)".
class EMaskException : public Exception {
public:
    using Exception::Exception;
};

// A compiled mask; the constructor raises EMaskException.
class TMask {
public:
    explicit TMask(const std::string& mask);
    bool Matches(const std::string& fileName) const;

private:
    struct TElement {
        enum TKind { Literal, AnyChar, AnyRun, Set } FKind = Literal;
        char FChar = 0;
        bool FNegated = false;
        std::string FSet;  // 256 flags for a set, indexed by lower-case byte
    };
    std::vector<TElement> FElements;
};

bool MatchesMask(const std::string& fileName, const std::string& mask);
