#include "UiFixture.h"

#include <algorithm>

int TTextDocument::CursorLine() const { return 1 + static_cast<int>(std::count(FText.begin(), FText.begin() + static_cast<long>(FCursor), '\n')); }

namespace {

size_t LineStart(const std::string& text, size_t pos) {
    if (pos == 0) return 0;
    const size_t nl = text.rfind('\n', pos - 1);
    return nl == std::string::npos ? 0 : nl + 1;
}

}  // namespace

int TTextDocument::CursorColumn() const { return static_cast<int>(FCursor - LineStart(FText, FCursor)) + 1; }

void TTextDocument::SetCursorPos(int line, int column) {
    size_t pos = 0;
    for (int l = 1; l < line; ++l) {
        size_t e = FText.find('\n', pos);
        if (e == std::string::npos) break;
        pos = e + 1;
    }
    size_t end = FText.find('\n', pos);
    if (end == std::string::npos) end = FText.size();
    FCursor = std::min(pos + static_cast<size_t>(std::max(column, 1) - 1), end);
}

void TTextDocument::InsertText(const std::string& text) {
    FText.insert(FCursor, text);
    FCursor += text.size();
    FModified = true;
}

void TTextDocument::DeleteText(int count) {
    if (count < 0) {
        const size_t n = std::min(FCursor, static_cast<size_t>(-count));
        FText.erase(FCursor - n, n);
        FCursor -= n;
    } else {
        FText.erase(FCursor, static_cast<size_t>(count));
    }
    FModified = true;
}

void TTextDocument::DeleteLine() {
    const size_t start = LineStart(FText, FCursor);
    size_t end = FText.find('\n', start);
    end = end == std::string::npos ? FText.size() : end + 1;
    FText.erase(start, end - start);
    FCursor = start;
    FModified = true;
}
