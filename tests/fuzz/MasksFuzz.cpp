// File masks: any mask either compiles or raises EMaskException, matching never fails, and a mask
// of only "*", "?" and literals matches what a plain wildcard matcher says.
#include <cctype>
#include <vector>

#include "FuzzSupport.h"
#include "rtl/Masks.h"

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Dynamic programming over (mask position, name position); no recursion, no backtracking.
bool Wildcard(const std::string& mask, const std::string& name) {
    std::vector<char> row(name.size() + 1, 0), next(name.size() + 1, 0);
    row[0] = 1;
    for (char m : mask) {
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (m == '*') {
                next[j] = row[j] || (j > 0 && next[j - 1]);
            } else if (j > 0 && row[j - 1] && (m == '?' || SameLetter(m, name[j - 1]))) {
                next[j] = 1;
            }
        }
        row.swap(next);
    }
    return row[name.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const std::string mask = in.Next();
    std::vector<std::string> names;
    while (!in.AtEnd()) names.push_back(in.Next());
    try {
        TMask compiled(mask);
        for (const std::string& name : names) {
            const bool got = compiled.Matches(name);
            FUZZ_CHECK(got == MatchesMask(name, mask), "TMask and MatchesMask differ on " + qbrfuzz::Shown(name));
            if (mask.find('[') == std::string::npos)
                FUZZ_CHECK(got == Wildcard(mask, name), "mask \"" + qbrfuzz::Shown(mask) + "\" on \"" +
                                                            qbrfuzz::Shown(name) + "\" answered " +
                                                            (got ? "match" : "no match"));
        }
    } catch (const EMaskException&) {
        FUZZ_CHECK(mask.find('[') != std::string::npos, "mask without a set refused: " + qbrfuzz::Shown(mask));
    }
    return 0;
}
