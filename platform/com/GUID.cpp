#include "com/GUID.h"

#include <cstdio>

#include "rtl/SysUtils.h"

std::string GUIDToString(const TGUID& g) {
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.D1), static_cast<unsigned>(g.D2), static_cast<unsigned>(g.D3),
                  g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return buf;
}

TGUID StringToGUID(std::string_view text) {
    TGUID g;
    if (!TGUID::Parse(text, g)) {
        throw EConvertError("'" + std::string(text) + "' is not a valid GUID value");
    }
    return g;
}

bool IsEqualGUID(const TGUID& a, const TGUID& b) { return a == b; }
