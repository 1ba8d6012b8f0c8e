#include "rtl/FastStrings.h"

#include "rtl/SysUtils.h"

std::string FastReplace(const std::string& source, const std::string& find, const std::string& replace,
                        bool caseSensitive) {
    return StringReplace(source, find, replace, rfReplaceAll | (caseSensitive ? 0u : unsigned(rfIgnoreCase)));
}
