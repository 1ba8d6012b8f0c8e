#include "Keys.h"

#include <cctype>

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"

namespace {

constexpr WORD kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE, kOem2 = 0xBF,
               kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE;

struct TCharKey {
    char Plain, Shifted;
    WORD Key;
};
const TCharKey CharKeys[] = {
    {';', ':', kOem1},   {'=', '+', kOemPlus},  {',', '<', kOemComma}, {'-', '_', kOemMinus},
    {'.', '>', kOemPeriod}, {'/', '?', kOem2}, {'`', '~', kOem3},     {'[', '{', kOem4},
    {'\\', '|', kOem5},  {']', '}', kOem6},     {'\'', '"', kOem7},
};

struct TNamedKey {
    const char* Name;
    WORD Key;
};
const TNamedKey NamedKeys[] = {
    {"Enter", VK_RETURN}, {"Tab", VK_TAB},     {"Esc", VK_ESCAPE},  {"Space", VK_SPACE}, {"BS", VK_BACK},
    {"Backspace", VK_BACK}, {"Del", VK_DELETE}, {"Delete", VK_DELETE}, {"Ins", VK_INSERT}, {"Insert", VK_INSERT},
    {"Left", VK_LEFT},    {"Right", VK_RIGHT}, {"Up", VK_UP},       {"Down", VK_DOWN},   {"Home", VK_HOME},
    {"End", VK_END},      {"PgUp", VK_PRIOR},  {"PgDn", VK_NEXT},
};

// The key (and whether Shift is needed) of a character; false for one no key gives.
bool CharToKey(char c, TKeyStroke& k) {
    if (c >= 'a' && c <= 'z') return k.Key = static_cast<WORD>(std::toupper(c)), true;
    if (c >= 'A' && c <= 'Z') return k.Key = static_cast<WORD>(c), k.Shift = true, true;
    if (c >= '0' && c <= '9') return k.Key = static_cast<WORD>(c), true;
    const std::string shiftedDigits = ")!@#$%^&*(";
    if (auto p = shiftedDigits.find(c); p != std::string::npos)
        return k.Key = static_cast<WORD>('0' + p), k.Shift = true, true;
    if (c == ' ') return k.Key = VK_SPACE, true;
    for (const TCharKey& ck : CharKeys) {
        if (ck.Plain == c) return k.Key = ck.Key, true;
        if (ck.Shifted == c) return k.Key = ck.Key, k.Shift = true, true;
    }
    return false;
}

WORD NamedKey(const std::string& name) {
    for (const TNamedKey& n : NamedKeys)
        if (SameText(n.Name, name)) return n.Key;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<WORD>(VK_F1 + n - 1);
    }
    if (name.size() == 4 && SameText(name.substr(0, 3), "Num") && std::isdigit(static_cast<unsigned char>(name[3])))
        return static_cast<WORD>(VK_NUMPAD0 + (name[3] - '0'));
    return 0;
}

}  // namespace

std::vector<TKeyStroke> ParseKeys(const std::string& keys) {
    std::vector<TKeyStroke> out;
    TKeyStroke pending;
    bool hasModifier = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        if (c == '^' || c == '+' || c == '%') {
            (c == '^' ? pending.Ctrl : c == '+' ? pending.Shift : pending.Alt) = true;
            hasModifier = true;
            continue;
        }
        TKeyStroke k = pending;
        if (c == '{') {
            // "{}}" names the closing brace itself.
            size_t end = keys.find('}', i + 2);
            if (end == std::string::npos) throw Exception("unclosed { in keys: " + keys);
            const std::string name = keys.substr(i + 1, end - i - 1);
            i = end;
            if (name.size() == 1 && !std::isalnum(static_cast<unsigned char>(name[0]))) {
                if (!CharToKey(name[0], k)) throw Exception("no key gives " + name);
            } else if (WORD vk = NamedKey(name)) {
                k.Key = vk;
            } else {
                throw Exception("unknown key {" + name + "}");
            }
        } else if (!CharToKey(c, k)) {
            throw Exception(std::string("no key gives the character '") + c + "'");
        }
        out.push_back(k);
        pending = {};
        hasModifier = false;
    }
    if (hasModifier) throw Exception("a modifier sign at the end of keys: " + keys);
    return out;
}

std::string DescribeKeyStroke(const TKeyStroke& k) {
    std::string s;
    if (k.Ctrl) s += "Ctrl+";
    if (k.Alt) s += "Alt+";
    if (k.Shift) s += "Shift+";
    for (const TNamedKey& n : NamedKeys)
        if (n.Key == k.Key) return s + n.Name;
    if (k.Key >= VK_F1 && k.Key <= VK_F12) return s + "F" + std::to_string(k.Key - VK_F1 + 1);
    if (k.Key >= VK_NUMPAD0 && k.Key <= VK_NUMPAD0 + 9) return s + "Num" + std::to_string(k.Key - VK_NUMPAD0);
    if ((k.Key >= 'A' && k.Key <= 'Z') || (k.Key >= '0' && k.Key <= '9')) return s + static_cast<char>(k.Key);
    for (const TCharKey& ck : CharKeys)
        if (ck.Key == k.Key) return s + ck.Plain;
    return s + Format("#%d", k.Key);
}

void TypeKey(HWND target, const TKeyStroke& k) {
    if (k.Ctrl) SetKeyDown(VK_CONTROL, true);
    if (k.Alt) SetKeyDown(VK_MENU, true);
    if (k.Shift) SetKeyDown(VK_SHIFT, true);
    SetKeyDown(k.Key, true);
    const UINT down = k.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = k.Alt ? WM_SYSKEYUP : WM_KEYUP;
    // Alt keys carry the context bit (29); key-ups the previous-state and transition bits.
    const LPARAM altBit = k.Alt ? (LPARAM{1} << 29) : 0;
    PostMessage(target, down, k.Key, 1 | altBit);
    Application->ProcessMessages();
    SetKeyDown(k.Key, false);
    PostMessage(target, up, k.Key, static_cast<LPARAM>(0xC0000001u) | altBit);
    Application->ProcessMessages();
    if (k.Shift) SetKeyDown(VK_SHIFT, false);
    if (k.Alt) SetKeyDown(VK_MENU, false);
    if (k.Ctrl) SetKeyDown(VK_CONTROL, false);
}

void TypeKeys(HWND target, const std::string& keys) {
    for (const TKeyStroke& k : ParseKeys(keys)) TypeKey(target, k);
}
