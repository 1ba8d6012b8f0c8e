#include "Diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::size_t cut = end > pos && text[end - 1] == '\r' ? end - 1 : end;
        lines.emplace_back(text, pos, cut - pos);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

namespace {

std::string Key(const std::string& line, const TDiffOptions& o) {
    std::string k;
    k.reserve(line.size());
    bool blank = false;
    for (char c : line) {
        if (o.IgnoreSpace && (c == ' ' || c == '\t')) {
            blank = true;
            continue;
        }
        if (blank && !k.empty()) k += ' ';
        blank = false;
        k += o.IgnoreCase ? char(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return k;
}

std::vector<std::string> Keys(const std::vector<std::string>& lines, const TDiffOptions& o) {
    if (!o.IgnoreCase && !o.IgnoreSpace) return lines;
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (auto& l : lines) out.push_back(Key(l, o));
    return out;
}

enum class TOp : char { Same, Del, Add };

// The edit script of the maintained O(ND) implementation; within each changed run the removed
// lines come first, as a unified diff shows them.
std::vector<TOp> Script(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.compose();
    std::vector<TOp> ops;
    ops.reserve(a.size() + b.size());
    std::size_t dels = 0, adds = 0;
    auto flush = [&] {
        ops.insert(ops.end(), dels, TOp::Del);
        ops.insert(ops.end(), adds, TOp::Add);
        dels = adds = 0;
    };
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        (void)line;
        switch (info.type) {
            case dtl::SES_DELETE: ++dels; break;
            case dtl::SES_ADD: ++adds; break;
            default:
                flush();
                ops.push_back(TOp::Same);
                break;
        }
    }
    flush();
    return ops;
}

std::string Range(std::size_t start, std::size_t count) {
    // Unified diff ranges are 1-based; an empty range names the line before it.
    if (count == 1) return std::to_string(start + 1);
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

bool TextsEqual(const std::string& a, const std::string& b, const TDiffOptions& options) {
    if (!options.IgnoreCase && !options.IgnoreSpace) return a == b;
    return Keys(SplitLines(a), options) == Keys(SplitLines(b), options);
}

std::vector<std::string> UnifiedDiff(const std::string& a, const std::string& b, const std::string& labelA,
                                     const std::string& labelB, const TDiffOptions& options) {
    std::vector<std::string> out;
    std::vector<std::string> la = SplitLines(a), lb = SplitLines(b);
    std::vector<TOp> ops = Script(Keys(la, options), Keys(lb, options));
    if (std::all_of(ops.begin(), ops.end(), [](TOp o) { return o == TOp::Same; })) return out;
    out.push_back("--- " + labelA);
    out.push_back("+++ " + labelB);
    const std::size_t ctx = std::size_t(std::max(0, options.Context));
    std::size_t k = 0;
    // Positions in a and b of ops[k].
    std::vector<std::size_t> posA(ops.size() + 1), posB(ops.size() + 1);
    for (std::size_t i = 0, pa = 0, pb = 0; i <= ops.size(); ++i) {
        posA[i] = pa;
        posB[i] = pb;
        if (i < ops.size()) {
            if (ops[i] != TOp::Add) ++pa;
            if (ops[i] != TOp::Del) ++pb;
        }
    }
    while (k < ops.size()) {
        while (k < ops.size() && ops[k] == TOp::Same) ++k;
        if (k == ops.size()) break;
        std::size_t start = k >= ctx ? k - ctx : 0;
        std::size_t end = k;
        // Extend the hunk while the next change is within twice the context.
        while (true) {
            while (end < ops.size() && ops[end] != TOp::Same) ++end;
            std::size_t same = end;
            while (same < ops.size() && ops[same] == TOp::Same) ++same;
            if (same < ops.size() && same - end <= 2 * ctx) {
                end = same;
                continue;
            }
            end = std::min(ops.size(), end + ctx);
            break;
        }
        std::size_t countA = posA[end] - posA[start], countB = posB[end] - posB[start];
        out.push_back("@@ -" + Range(posA[start], countA) + " +" + Range(posB[start], countB) + " @@");
        for (std::size_t i = start; i < end; ++i) {
            switch (ops[i]) {
                case TOp::Same: out.push_back(" " + la[posA[i]]); break;
                case TOp::Del: out.push_back("-" + la[posA[i]]); break;
                case TOp::Add: out.push_back("+" + lb[posB[i]]); break;
            }
        }
        k = end;
    }
    return out;
}
