#include "rtl/SysUtils.h"

#include <cstring>

EAssertionFailed::EAssertionFailed(const std::string& text, const std::string& unit, int line)
    : Exception(text + " (" + unit + ", line " + std::to_string(line) + ")"), FText(text), FUnit(unit),
      FLine(line) {}

void Assert(bool cond, const std::string& text, const char* unit, int line) {
    if (!cond) throw EAssertionFailed(text, unit, line);
}

const char* qbr_unit_name(const char* file) {
    // Keep the extension off by returning a pointer into a small per-thread copy.
    thread_local std::string name;
    const char* slash = std::strrchr(file, '/');
    name = slash ? slash + 1 : file;
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name.c_str();
}
