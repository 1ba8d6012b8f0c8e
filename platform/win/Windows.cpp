#include "win/Windows.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rtl/SysUtils.h"
#include "win/Keyboard.h"

namespace {

struct TWindow {
    HWND Handle = nullptr;
    std::string ClassName;
    std::string Text;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    // Internal parent: the desktop for top-level windows, nullptr for message-only windows.
    HWND Parent = nullptr;
    HWND Owner = nullptr;
    std::vector<HWND> Children;  // z-order, topmost first
    int X = 0, Y = 0, Width = 0, Height = 0;
    LONG_PTR Id = 0;
    LONG_PTR UserData = 0;
    TWindowProc Proc;
    std::map<std::string, void*> Props;
    bool Destroying = false;
    bool Minimized = false;
    bool Maximized = false;
    bool NeedsPaint = false;
    bool Erase = false;
    RECT UpdateRect;
    bool MessageOnly = false;
    // A top-level window's focused descendant when disabling the window took the focus.
    HWND FocusSave = nullptr;
};

struct THook {
    int Type = 0;
    THookProc Proc;
    bool Removed = false;
};

struct THookCall {
    std::vector<std::shared_ptr<THook>> Chain;
    size_t Index = 0;  // the hook that runs now
};

struct TTimer {
    HWND Wnd = nullptr;
    UINT_PTR Id = 0;
    UINT Elapse = 0;
    std::uint64_t Due = 0;
    TIMERPROC Proc = nullptr;
};

struct TState {
    std::thread::id Owner = std::this_thread::get_id();
    std::unordered_map<std::uintptr_t, std::unique_ptr<TWindow>> Windows;
    std::vector<HWND> MessageWindows;
    std::uintptr_t NextHandle = 0x10000;
    HWND Desktop = nullptr;
    std::map<std::string, WNDCLASS> Classes;  // by lower-case name
    std::deque<MSG> Queue;
    bool QuitPosted = false;
    int QuitCode = 0;
    std::vector<std::shared_ptr<THook>> Hooks;  // newest first
    std::vector<THookCall*> HookCalls;
    HWND Active = nullptr;
    HWND PendingActive = nullptr;  // to activate when the application comes back
    bool AppActive = true;
    HWND Focus = nullptr;
    HWND Capture = nullptr;
    HWND Locked = nullptr;
    std::vector<TTimer> Timers;
    UINT_PTR NextTimerId = 0x7F00;
    bool RealClock = false;
    std::uint64_t TestNow = 0;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::function<void(DWORD)> Waiter;
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
};

HWND NewHandle(TState& s)
{
    HWND h = reinterpret_cast<HWND>(s.NextHandle);
    s.NextHandle += 4;
    return h;
}

TState& CreateState()
{
    // Never destroyed: procedures may hold objects whose libraries are gone at exit.
    static TState* state = new TState;
    auto w = std::make_unique<TWindow>();
    w->Handle = NewHandle(*state);
    w->ClassName = "#32769";
    w->Style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
    state->Desktop = w->Handle;
    state->Windows[reinterpret_cast<std::uintptr_t>(w->Handle)] = std::move(w);
    return *state;
}

// Every entry point comes through here: the window table belongs to one thread.
TState& S()
{
    static TState& state = CreateState();
    QBR_ASSERT(std::this_thread::get_id() == state.Owner, "Windows are used from a thread that does not own them");
    return state;
}

TWindow* Find(HWND h)
{
    if (!h) return nullptr;
    TState& s = S();
    auto it = s.Windows.find(reinterpret_cast<std::uintptr_t>(h));
    return it == s.Windows.end() ? nullptr : it->second.get();
}

bool IsDesktop(HWND h) { return h && h == S().Desktop; }

std::uint64_t ClockNow()
{
    TState& s = S();
    if (s.RealClock)
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.Start).count());
    return s.TestNow;
}

bool IsTopLevel(const TWindow* w) { return w && w->Parent && w->Parent == S().Desktop; }

// The top-level window that contains h (h itself when it is one).
HWND RootOf(HWND h)
{
    TWindow* w = Find(h);
    while (w && w->Parent && !IsDesktop(w->Parent)) w = Find(w->Parent);
    return w ? w->Handle : nullptr;
}

// h is a or lies inside a.
bool Within(HWND h, HWND a)
{
    if (!a) return false;
    for (TWindow* w = Find(h); w; w = Find(w->Parent)) {
        if (w->Handle == a) return true;
        if (IsDesktop(w->Parent)) return IsDesktop(a);
    }
    return false;
}

std::vector<HWND>& SiblingList(TWindow* w)
{
    TState& s = S();
    if (w->MessageOnly) return s.MessageWindows;
    return Find(w->Parent)->Children;
}

void Unlink(TWindow* w)
{
    std::vector<HWND>& list = SiblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w->Handle), list.end());
}

std::vector<HWND> TopLevelWindows() { return Find(S().Desktop)->Children; }

bool IsLive(HWND h)
{
    TWindow* w = Find(h);
    return w && !w->Destroying;
}

bool CanActivate(HWND h)
{
    TWindow* w = Find(h);
    return w && !w->Destroying && IsTopLevel(w) && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED);
}

// The window to activate when `leaving` stops being active: its owner when it can be, else the
// topmost window that can.
HWND NextActiveCandidate(HWND leaving)
{
    TWindow* w = Find(leaving);
    if (w && w->Owner && w->Owner != leaving && CanActivate(w->Owner)) return w->Owner;
    for (HWND t : TopLevelWindows())
        if (t != leaving && CanActivate(t)) return t;
    return nullptr;
}

LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TWindow* w = Find(h);
    if (!w) return 0;
    // A copy: the procedure may replace itself or destroy its window while it runs.
    TWindowProc proc = w->Proc;
    if (proc) return proc(h, msg, wp, lp);
    return DefWindowProc(h, msg, wp, lp);
}

bool HasHooks(int type)
{
    for (auto& hk : S().Hooks)
        if (hk->Type == type && !hk->Removed) return true;
    return false;
}

LRESULT CallHooks(int type, int code, WPARAM wp, LPARAM lp)
{
    TState& s = S();
    THookCall call;
    for (auto& hk : s.Hooks)
        if (hk->Type == type && !hk->Removed) call.Chain.push_back(hk);
    if (call.Chain.empty()) return 0;
    s.HookCalls.push_back(&call);
    struct TPop {
        TState& S;
        ~TPop() { S.HookCalls.pop_back(); }
    } pop{s};
    return call.Chain.front()->Proc(code, wp, lp);
}

void SetFocusInternal(HWND h);
void ActivateInternal(HWND h, WORD how);

// The application becomes active again, with `target` (or the best candidate) as active window.
void ReturnToApplication(HWND target, WORD how)
{
    TState& s = S();
    s.AppActive = true;
    s.PendingActive = nullptr;
    for (HWND t : TopLevelWindows())
        if (IsWindow(t)) SendMessage(t, WM_ACTIVATEAPP, TRUE, GetCurrentThreadId());
    if (!target || !IsWindow(target)) target = NextActiveCandidate(nullptr);
    if (target && !s.Active) ActivateInternal(target, how);
}

void ActivateInternal(HWND h, WORD how)
{
    TState& s = S();
    HWND target = h ? RootOf(h) : nullptr;
    if (target && (!Find(target) || Find(target)->MessageOnly || Find(target)->Destroying)) return;
    if (!s.AppActive) {
        s.PendingActive = target;
        return;
    }
    HWND old = s.Active;
    if (old == target) return;
    s.Active = target;
    if (TWindow* t = Find(target)) {
        std::vector<HWND>& list = SiblingList(t);
        list.erase(std::remove(list.begin(), list.end(), target), list.end());
        list.insert(list.begin(), target);
    }
    if (old && IsWindow(old))
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(target));
    if (target && s.Active == target) {
        SendMessage(target, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(target) ? 1 : 0), reinterpret_cast<LPARAM>(old));
        // The focus always lies inside the active window (or nowhere).
        if (s.Active == target && s.Focus && !Within(s.Focus, target)) SetFocusInternal(nullptr);
    } else if (!target && s.Focus) {
        SetFocusInternal(nullptr);
    }
}

void SetFocusInternal(HWND h)
{
    TState& s = S();
    HWND old = s.Focus;
    if (old == h) return;
    s.Focus = h;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h && s.Focus == h && IsWindow(h)) SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// The window stops being active or focused (hidden, disabled, destroyed).
void LeaveActivation(HWND h, bool includeActive)
{
    TState& s = S();
    if (s.Focus && Within(s.Focus, h)) SetFocusInternal(nullptr);
    if (includeActive && s.Active == h) {
        HWND next = NextActiveCandidate(h);
        if (next) {
            ActivateInternal(next, WA_ACTIVE);
        } else {
            s.Active = nullptr;
            if (IsWindow(h)) SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
    }
    if (s.PendingActive == h) s.PendingActive = nullptr;
}

void KillTimersOf(HWND h)
{
    auto& t = S().Timers;
    t.erase(std::remove_if(t.begin(), t.end(), [h](const TTimer& x) { return x.Wnd == h; }), t.end());
}

void DestroyTree(HWND h)
{
    TState& s = S();
    SendMessage(h, WM_DESTROY, 0, 0);
    // Children may still be created or destroyed by the handlers: take them until none is left.
    for (;;) {
        TWindow* w = Find(h);
        if (!w) return;
        HWND next = nullptr;
        for (HWND c : w->Children)
            if (TWindow* cw = Find(c); cw && !cw->Destroying) {
                next = c;
                break;
            }
        if (!next) break;
        Find(next)->Destroying = true;
        DestroyTree(next);
    }
    SendMessage(h, WM_NCDESTROY, 0, 0);
    TWindow* w = Find(h);
    if (!w) return;
    // Children still linked (being destroyed further up the stack) are orphaned with it.
    for (HWND c : w->Children)
        if (TWindow* cw = Find(c)) cw->Parent = nullptr, cw->MessageOnly = true, s.MessageWindows.push_back(c);
    Unlink(w);
    KillTimersOf(h);
    if (s.Locked == h) s.Locked = nullptr;
    if (s.Capture == h) s.Capture = nullptr;
    if (s.Focus == h) s.Focus = nullptr;
    if (s.Active == h) s.Active = nullptr;
    if (s.PendingActive == h) s.PendingActive = nullptr;
    for (auto& [k, other] : s.Windows)
        if (other->Owner == h) other->Owner = nullptr;
    s.Windows.erase(reinterpret_cast<std::uintptr_t>(h));
}

bool Matches(const TWindow* w, const char* className, const char* windowName)
{
    if (className && !SameText(w->ClassName, className)) return false;
    if (windowName && !SameText(w->Text, windowName)) return false;
    return true;
}

POINT Origin(HWND h)
{
    POINT p;
    for (TWindow* w = Find(h); w && !IsDesktop(w->Handle); w = Find(w->Parent)) {
        p.x += w->X;
        p.y += w->Y;
    }
    return p;
}

bool EnumList(const std::vector<HWND>& list, const std::function<bool(HWND)>& proc)
{
    for (HWND h : list)
        if (IsLive(h) && !proc(h)) return false;
    return true;
}

void CollectDescendants(HWND h, std::vector<HWND>& out)
{
    TWindow* w = Find(h);
    if (!w) return;
    for (HWND c : w->Children) {
        out.push_back(c);
        CollectDescendants(c, out);
    }
}

bool FilterMatches(const MSG& m, HWND hWnd, UINT lo, UINT hi)
{
    if (hWnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        if (m.hwnd) return false;
    } else if (hWnd && !(m.hwnd == hWnd || IsChild(hWnd, m.hwnd))) {
        return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// The first window (depth first, topmost first) that wants painting and may paint.
HWND FindPaintable(HWND root)
{
    TWindow* w = Find(root);
    if (!w || !(w->Style & WS_VISIBLE)) return nullptr;
    if (w->NeedsPaint && !IsWindowUpdateLocked(root) && !IsDesktop(root)) return root;
    for (HWND c : w->Children)
        if (HWND p = FindPaintable(c)) return p;
    return nullptr;
}

TTimer* FindTimer(HWND h, UINT_PTR id)
{
    for (auto& t : S().Timers)
        if (t.Wnd == h && t.Id == id) return &t;
    return nullptr;
}

void ApplyShowState(TWindow* w, int cmd)
{
    switch (cmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->Minimized = true;
        w->Maximized = false;
        break;
    case SW_SHOWMAXIMIZED:
        w->Maximized = true;
        w->Minimized = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        w->Minimized = w->Maximized = false;
        break;
    default:
        break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Classes

BOOL RegisterClass(const WNDCLASS& wc)
{
    TState& s = S();
    if (wc.lpszClassName.empty()) return FALSE;
    std::string key = LowerCase(wc.lpszClassName);
    if (s.Classes.count(key)) return FALSE;
    s.Classes[key] = wc;
    return TRUE;
}

BOOL UnregisterClass(const std::string& className)
{
    return S().Classes.erase(LowerCase(className)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                    int x, int y, int width, int height, HWND hWndParent, LONG_PTR menuOrId, void* hInstance,
                    void* lpParam)
{
    TState& s = S();
    TWindowProc proc;
    std::string cls = className;
    if (auto it = s.Classes.find(LowerCase(className)); it != s.Classes.end()) {
        proc = it->second.lpfnWndProc;
        cls = it->second.lpszClassName;
    }
    (void)hInstance;
    return CreateWindowEx(exStyle, cls, windowName, style, x, y, width, height, hWndParent, menuOrId, proc, lpParam);
}

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                    int x, int y, int width, int height, HWND hWndParent, LONG_PTR menuOrId, TWindowProc proc,
                    void* lpParam)
{
    TState& s = S();
    auto w = std::make_unique<TWindow>();
    if (className.empty()) return nullptr;
    w->ClassName = className;
    if (auto it = s.Classes.find(LowerCase(className)); it != s.Classes.end()) w->ClassName = it->second.lpszClassName;
    w->Text = windowName;
    w->ExStyle = exStyle;
    w->Style = style & ~WS_VISIBLE;
    w->Minimized = (style & WS_MINIMIZE) != 0;
    w->Maximized = (style & WS_MAXIMIZE) != 0;
    w->X = x == CW_USEDEFAULT ? 0 : x;
    w->Y = x == CW_USEDEFAULT ? 0 : y;
    w->Width = width == CW_USEDEFAULT ? 640 : std::max(0, width);
    w->Height = width == CW_USEDEFAULT ? 480 : std::max(0, height);
    w->Proc = std::move(proc);
    if (style & WS_CHILD) {
        if (!Find(hWndParent) || hWndParent == HWND_MESSAGE) return nullptr;
        w->Parent = IsDesktop(hWndParent) ? s.Desktop : hWndParent;
        if (IsDesktop(hWndParent)) w->Style &= ~WS_CHILD;
        w->Id = menuOrId;
    } else if (hWndParent == HWND_MESSAGE) {
        w->MessageOnly = true;
    } else {
        if (hWndParent && !Find(hWndParent)) return nullptr;
        w->Parent = s.Desktop;
        // Only top-level windows own others.
        w->Owner = hWndParent && !IsDesktop(hWndParent) ? RootOf(hWndParent) : nullptr;
    }
    HWND h = NewHandle(s);
    w->Handle = h;
    TWindow* raw = w.get();
    s.Windows[reinterpret_cast<std::uintptr_t>(h)] = std::move(w);
    SiblingList(raw).insert(SiblingList(raw).begin(), h);

    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hMenu = menuOrId;
    cs.hwndParent = hWndParent;
    cs.cx = raw->Width;
    cs.cy = raw->Height;
    cs.x = raw->X;
    cs.y = raw->Y;
    cs.style = style;
    cs.dwExStyle = exStyle;
    // Copies: the handlers may change the window's text.
    std::string name = raw->Text, clsName = raw->ClassName;
    cs.lpszName = name.c_str();
    cs.lpszClass = clsName.c_str();
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    if ((style & WS_VISIBLE) && !(Find(h)->MessageOnly)) {
        ShowWindow(h, raw->Minimized ? SW_SHOWMINIMIZED : raw->Maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hWnd)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd) || w->Destroying) return FALSE;
    w->Destroying = true;
    // Owned windows go first.
    if (IsTopLevel(w)) {
        for (HWND t : TopLevelWindows())
            if (TWindow* tw = Find(t); tw && tw->Owner == hWnd && !tw->Destroying) DestroyWindow(t);
    }
    if (!Find(hWnd)) return TRUE;
    if (s.Capture && Within(s.Capture, hWnd)) {
        HWND old = s.Capture;
        s.Capture = nullptr;
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    bool wasActive = s.Active == hWnd;
    HWND next = wasActive ? NextActiveCandidate(hWnd) : nullptr;
    if (wasActive) {
        s.Active = nullptr;
        SendMessage(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
    }
    if (s.Focus && Within(s.Focus, hWnd)) SetFocusInternal(nullptr);
    if (TWindow* again = Find(hWnd)) again->Style &= ~WS_VISIBLE;
    DestroyTree(hWnd);
    if (wasActive && next && CanActivate(next) && !S().Active) ActivateInternal(next, WA_ACTIVE);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// Class name, text, relations

std::string GetClassName(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w ? w->ClassName : std::string();
}

int GetClassName(HWND hWnd, char* buffer, int maxCount)
{
    TWindow* w = Find(hWnd);
    if (!w || !buffer || maxCount <= 0) return 0;
    int n = std::min<int>(static_cast<int>(w->ClassName.size()), maxCount - 1);
    std::memcpy(buffer, w->ClassName.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

std::string GetWindowText(HWND hWnd)
{
    if (!IsWindow(hWnd)) return {};
    LRESULT len = SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0);
    if (len <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(len) + 1, 0);
    LRESULT got = SendMessage(hWnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    got = std::clamp<LRESULT>(got, 0, len);
    return std::string(buf.data(), static_cast<size_t>(got));
}

int GetWindowText(HWND hWnd, char* buffer, int maxCount)
{
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = 0;
    if (!IsWindow(hWnd)) return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hWnd)
{
    return IsWindow(hWnd) ? static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetWindowText(HWND hWnd, const std::string& text)
{
    if (!IsWindow(hWnd)) return FALSE;
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    if (!w) return nullptr;
    if ((w->Style & WS_CHILD) && w->Parent && !IsDesktop(w->Parent)) return w->Parent;
    if (w->Style & WS_POPUP) return w->Owner;
    return nullptr;
}

HWND SetParent(HWND hWnd, HWND newParent)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd)) return nullptr;
    if (newParent && (!Find(newParent) || Within(newParent, hWnd))) return nullptr;
    HWND old = w->Parent && !IsDesktop(w->Parent) ? w->Parent : nullptr;
    if (w->MessageOnly && !newParent) old = HWND_MESSAGE;
    Unlink(w);
    if (!newParent || IsDesktop(newParent)) {
        w->MessageOnly = false;
        w->Parent = s.Desktop;
        w->Style &= ~WS_CHILD;
    } else {
        w->MessageOnly = false;
        w->Parent = newParent;
        w->Style |= WS_CHILD;
        w->Owner = nullptr;
        if (s.Active == hWnd) s.Active = nullptr;
    }
    SiblingList(w).insert(SiblingList(w).begin(), hWnd);
    return old;
}

HWND GetWindow(HWND hWnd, UINT relation)
{
    TWindow* w = Find(hWnd);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->Owner;
    if (relation == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front();
    if (!w->Parent && !w->MessageOnly) return nullptr;
    const std::vector<HWND>& list = SiblingList(w);
    auto it = std::find(list.begin(), list.end(), hWnd);
    switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != list.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetAncestor(HWND hWnd, UINT flags)
{
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd)) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->Parent;
    case GA_ROOT: return RootOf(hWnd);
    case GA_ROOTOWNER: {
        HWND r = RootOf(hWnd);
        while (TWindow* rw = Find(r)) {
            if (!rw->Owner) break;
            r = rw->Owner;
        }
        return r;
    }
    default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hWnd)
{
    TWindow* w = Find(hWnd);
    if (!w || !parent) return FALSE;
    while (w && (w->Style & WS_CHILD)) {
        if (w->Parent == parent) return TRUE;
        w = Find(w->Parent);
    }
    return FALSE;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int index)
{
    TWindow* w = Find(hWnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return w->Style;
    case GWL_EXSTYLE: return w->ExStyle;
    case GWL_ID: return w->Id;
    case GWL_USERDATA: return w->UserData;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value)
{
    TWindow* w = Find(hWnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hWnd, index);
    switch (index) {
    case GWL_STYLE: w->Style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->ExStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->Id = value; break;
    case GWL_USERDATA: w->UserData = value; break;
    default: return 0;
    }
    return old;
}

BOOL SetProp(HWND hWnd, const std::string& name, void* data)
{
    TWindow* w = Find(hWnd);
    if (!w || name.empty()) return FALSE;
    w->Props[LowerCase(name)] = data;
    return TRUE;
}

void* GetProp(HWND hWnd, const std::string& name)
{
    TWindow* w = Find(hWnd);
    if (!w) return nullptr;
    auto it = w->Props.find(LowerCase(name));
    return it == w->Props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hWnd, const std::string& name)
{
    TWindow* w = Find(hWnd);
    if (!w) return nullptr;
    auto it = w->Props.find(LowerCase(name));
    if (it == w->Props.end()) return nullptr;
    void* d = it->second;
    w->Props.erase(it);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Procedures and messages

TWindowProc GetWindowProc(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w ? w->Proc : TWindowProc();
}

TWindowProc SetWindowProc(HWND hWnd, TWindowProc proc)
{
    TWindow* w = Find(hWnd);
    if (!w) return {};
    TWindowProc old = std::move(w->Proc);
    w->Proc = std::move(proc);
    return old;
}

LRESULT CallWindowProc(const TWindowProc& prev, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (prev) return prev(hWnd, msg, wParam, lParam);
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
        w->Text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        char* buf = reinterpret_cast<char*>(lParam);
        size_t n = std::min<size_t>(w->Text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buf, w->Text.data(), n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->Text.size());
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !(s.Focus && Within(s.Focus, hWnd))) SetFocus(hWnd);
        return 0;
    case WM_CANCELMODE:
        if (s.Capture == hWnd) ReleaseCapture();
        return 0;
    case WM_PAINT:
        w->NeedsPaint = false;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGING: {
        // Resizable top-level windows keep to the track sizes they answer.
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp || (wp->flags & SWP_NOSIZE) || (w->Style & WS_CHILD) || !(w->Style & WS_THICKFRAME)) return 0;
        MINMAXINFO mmi;
        mmi.ptMaxSize = POINT{s.ScreenWidth, s.ScreenHeight};
        mmi.ptMaxTrackSize = POINT{1 << 20, 1 << 20};
        SendMessage(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        wp->cx = std::clamp(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        wp->cy = std::clamp(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOMOVE)) SendMessage(hWnd, WM_MOVE, 0, MAKEPOINTLPARAM(wp->x, wp->y));
        if (!(wp->flags & SWP_NOSIZE))
            SendMessage(hWnd, WM_SIZE, w->Minimized ? SIZE_MINIMIZED : w->Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(static_cast<WORD>(wp->cx), static_cast<WORD>(wp->cy)));
        return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        if ((w->Style & WS_CHILD) && w->Parent && !IsDesktop(w->Parent)) return SendMessage(w->Parent, msg, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hWnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hWnd)) return 0;
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp;
        cwp.lParam = lParam;
        cwp.wParam = wParam;
        cwp.message = msg;
        cwp.hwnd = hWnd;
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
        if (!IsWindow(hWnd)) return 0;
    }
    LRESULT r = CallProc(hWnd, msg, wParam, lParam);
    if (HasHooks(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret;
        ret.lResult = r;
        ret.lParam = lParam;
        ret.wParam = wParam;
        ret.message = msg;
        ret.hwnd = hWnd;
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret));
    }
    return r;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TState& s = S();
    if (hWnd && !IsWindow(hWnd)) return FALSE;
    MSG m;
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    s.Queue.push_back(m);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (threadId != GetCurrentThreadId()) return FALSE;
    return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    TState& s = S();
    s.QuitPosted = true;
    s.QuitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hWnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg)
{
    TState& s = S();
    if (!msg) return FALSE;
    bool remove = (removeMsg & PM_REMOVE) != 0;
    for (auto it = s.Queue.begin(); it != s.Queue.end();) {
        if (it->hwnd && !IsWindow(it->hwnd)) {
            it = s.Queue.erase(it);  // its window is gone
            continue;
        }
        if (!FilterMatches(*it, hWnd, msgFilterMin, msgFilterMax)) {
            ++it;
            continue;
        }
        *msg = *it;
        if (remove) {
            s.Queue.erase(it);
            if (HasHooks(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
        }
        return TRUE;
    }
    if (s.QuitPosted) {
        *msg = MSG();
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(s.QuitCode);
        msg->time = GetTickCount();
        if (remove) s.QuitPosted = false;
        return TRUE;
    }
    if (FilterMatches(MSG{nullptr, WM_PAINT, 0, 0, 0, {}}, nullptr, msgFilterMin, msgFilterMax)) {
        std::vector<HWND> roots = TopLevelWindows();
        for (HWND r : roots) {
            HWND p = FindPaintable(r);
            if (!p) continue;
            MSG m;
            m.hwnd = p;
            m.message = WM_PAINT;
            m.time = GetTickCount();
            if (!FilterMatches(m, hWnd, msgFilterMin, msgFilterMax)) continue;
            *msg = m;
            return TRUE;
        }
    }
    std::uint64_t now = ClockNow();
    TTimer* due = nullptr;
    for (auto& t : s.Timers) {
        if (t.Due > now) continue;
        MSG m;
        m.hwnd = t.Wnd;
        m.message = WM_TIMER;
        if (!FilterMatches(m, hWnd, msgFilterMin, msgFilterMax)) continue;
        if (!due || t.Due < due->Due) due = &t;
    }
    if (due) {
        MSG m;
        m.hwnd = due->Wnd;
        m.message = WM_TIMER;
        m.wParam = due->Id;
        m.lParam = reinterpret_cast<LPARAM>(due->Proc);
        m.time = static_cast<DWORD>(now);
        if (remove) due->Due = now + due->Elapse;
        *msg = m;
        if (remove && HasHooks(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hWnd, UINT msgFilterMin, UINT msgFilterMax)
{
    TState& s = S();
    for (;;) {
        if (PeekMessage(msg, hWnd, msgFilterMin, msgFilterMax, PM_REMOVE)) return msg->message != WM_QUIT;
        const TTimer* next = nullptr;
        for (const auto& t : s.Timers) {
            MSG m;
            m.hwnd = t.Wnd;
            m.message = WM_TIMER;
            if (FilterMatches(m, hWnd, msgFilterMin, msgFilterMax) && (!next || t.Due < next->Due)) next = &t;
        }
        if (s.Waiter) {
            std::uint64_t now = ClockNow();
            DWORD wait = 0xFFFFFFFF;
            if (next) wait = static_cast<DWORD>(next->Due > now ? std::min<std::uint64_t>(next->Due - now, 0xFFFFFFFE) : 0);
            // A copy: the waiter may replace itself.
            std::function<void(DWORD)> waiter = s.Waiter;
            waiter(wait);
            if (PeekMessage(msg, hWnd, msgFilterMin, msgFilterMax, PM_NOREMOVE)) continue;
            if (!next) continue;
            // Timers may have been set or killed by the waiter.
            next = nullptr;
            for (const auto& t : s.Timers) {
                MSG m;
                m.hwnd = t.Wnd;
                m.message = WM_TIMER;
                if (FilterMatches(m, hWnd, msgFilterMin, msgFilterMax) && (!next || t.Due < next->Due)) next = &t;
            }
            if (!next) continue;
        }
        if (!next)
            throw Exception("GetMessage would wait for ever: no message is queued and no timer is set");
        std::uint64_t due = next->Due;
        if (s.RealClock) {
            std::uint64_t now = ClockNow();
            if (due > now) std::this_thread::sleep_for(std::chrono::milliseconds(due - now));
        } else if (due > s.TestNow) {
            s.TestNow = due;
        }
    }
}

namespace {

// The punctuation keys of a US keyboard.
constexpr UINT kOem1 = 0xBA;
constexpr UINT kOemPlus = 0xBB;
constexpr UINT kOemComma = 0xBC;
constexpr UINT kOemMinus = 0xBD;
constexpr UINT kOemPeriod = 0xBE;
constexpr UINT kOem2 = 0xBF;
constexpr UINT kOem3 = 0xC0;
constexpr UINT kOem4 = 0xDB;
constexpr UINT kOem5 = 0xDC;
constexpr UINT kOem6 = 0xDD;
constexpr UINT kOem7 = 0xDE;

// The character a key gives on a US keyboard with the current Shift, Ctrl and Caps Lock state;
// 0 for none.
int KeyCharacter(UINT vk, bool shift, bool ctrl, bool caps)
{
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
        switch (vk) {
        case kOem4: return 27;
        case kOem5: return 28;
        case kOem6: return 29;
        case VK_BACK: return 127;
        case VK_RETURN: return 10;
        default: return 0;
        }
    }
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>((shift != caps) ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<int>('0' + vk - VK_NUMPAD0);
    struct TPair {
        UINT Vk;
        char Plain, Shifted;
    };
    static const TPair pairs[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, 13, 13},       {VK_TAB, 9, 9},           {VK_BACK, 8, 8},
        {VK_ESCAPE, 27, 27},       {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},
        {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},     {kOem1, ';', ':'},     {kOemPlus, '=', '+'},
        {kOemComma, ',', '<'},  {kOemMinus, '-', '_'},  {kOemPeriod, '.', '>'}, {kOem2, '/', '?'},
        {kOem3, '`', '~'},      {kOem4, '[', '{'},      {kOem5, '\\', '|'},    {kOem6, ']', '}'},
        {kOem7, '\'', '"'},
    };
    for (const TPair& p : pairs)
        if (p.Vk == vk) return shift ? p.Shifted : p.Plain;
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg) return FALSE;
    switch (msg->message) {
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        break;
    default:
        return FALSE;
    }
    bool sys = msg->message == WM_SYSKEYDOWN;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0 && !sys;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    int ch = KeyCharacter(static_cast<UINT>(msg->wParam), shift, ctrl, caps);
    if (ch && (!msg->hwnd || IsWindow(msg->hwnd))) {
        MSG m = *msg;
        m.message = sys ? WM_SYSCHAR : WM_CHAR;
        m.wParam = static_cast<WPARAM>(ch);
        // Read next, before any key that is already waiting, as Windows reads input after posts.
        S().Queue.push_front(m);
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure of a live timer is called: a posted WM_TIMER cannot name any address.
        TTimer* t = FindTimer(msg->hwnd, msg->wParam);
        if (!t || reinterpret_cast<LPARAM>(t->Proc) != msg->lParam) return 0;
        TIMERPROC proc = t->Proc;
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd || !IsWindow(msg->hwnd)) return 0;
    LRESULT r = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A procedure that does not validate would otherwise be sent WM_PAINT for ever.
    if (msg->message == WM_PAINT)
        if (TWindow* w = Find(msg->hwnd)) w->NeedsPaint = false;
    return r;
}

void SetMessageWaiter(std::function<void(DWORD maxWaitMs)> waiter) { S().Waiter = std::move(waiter); }

bool ProcessPendingMessages()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) return false;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

int RunMessageLoop()
{
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return static_cast<int>(m.wParam);
}

int PendingMessageCount()
{
    int n = 0;
    for (const MSG& m : S().Queue)
        if (!m.hwnd || IsWindow(m.hwnd)) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookEx(int idHook, THookProc proc, void* hMod, DWORD threadId)
{
    (void)hMod;
    TState& s = S();
    if (idHook != WH_CALLWNDPROC && idHook != WH_CALLWNDPROCRET && idHook != WH_GETMESSAGE) return nullptr;
    if (!proc || (threadId != 0 && threadId != GetCurrentThreadId())) return nullptr;
    auto hk = std::make_shared<THook>();
    hk->Type = idHook;
    hk->Proc = std::move(proc);
    s.Hooks.insert(s.Hooks.begin(), hk);
    return reinterpret_cast<HHOOK>(hk.get());
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam)
{
    // As on Windows the handle is not needed: the running call knows which hook comes next.
    TState& s = S();
    if (s.HookCalls.empty()) return 0;
    THookCall* call = s.HookCalls.back();
    size_t current = call->Index;
    for (size_t i = current + 1; i < call->Chain.size(); ++i) {
        if (call->Chain[i]->Removed) continue;
        // The chain's reference keeps the hook alive while it runs, even if it unhooks itself.
        call->Index = i;
        struct TRestore {
            THookCall* Call;
            size_t Index;
            ~TRestore() { Call->Index = Index; }
        } restore{call, current};
        return call->Chain[i]->Proc(code, wParam, lParam);
    }
    return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    TState& s = S();
    auto it = std::find_if(s.Hooks.begin(), s.Hooks.end(),
                           [hook](const std::shared_ptr<THook>& h) { return reinterpret_cast<HHOOK>(h.get()) == hook; });
    if (it == s.Hooks.end()) return FALSE;
    (*it)->Removed = true;
    s.Hooks.erase(it);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// States

BOOL ShowWindow(HWND hWnd, int cmdShow)
{
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd)) return FALSE;
    bool wasVisible = (w->Style & WS_VISIBLE) != 0;
    bool show = cmdShow != SW_HIDE;
    ApplyShowState(w, cmdShow);
    if (show != wasVisible) {
        SendMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        w = Find(hWnd);
        if (!w) return wasVisible ? TRUE : FALSE;
        if (show) {
            w->Style |= WS_VISIBLE;
            InvalidateRect(hWnd, nullptr, TRUE);
        } else {
            w->Style &= ~WS_VISIBLE;
        }
    }
    if (!show) {
        LeaveActivation(hWnd, true);
    } else if (IsTopLevel(w) && !w->MessageOnly) {
        switch (cmdShow) {
        case SW_SHOWNORMAL:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMAXIMIZED:
        case SW_SHOW:
        case SW_RESTORE:
            ActivateInternal(hWnd, WA_ACTIVE);
            break;
        case SW_MINIMIZE:
            if (S().Active == hWnd) LeaveActivation(hWnd, true);
            break;
        default:
            break;
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    for (; w && !IsDesktop(w->Handle); w = Find(w->Parent))
        if (!(w->Style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w && w->Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w && w->Maximized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->Style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (!enable) {
        SendMessage(hWnd, WM_CANCELMODE, 0, 0);
        if (!(w = Find(hWnd))) return FALSE;
        w->Style |= WS_DISABLED;
        TState& s = S();
        if (s.Focus && Within(s.Focus, hWnd)) {
            if (IsTopLevel(w)) w->FocusSave = s.Focus;
            SetFocusInternal(nullptr);
        }
    } else {
        w->Style &= ~WS_DISABLED;
    }
    HWND saved = enable ? std::exchange(w->FocusSave, nullptr) : nullptr;
    SendMessage(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // A window disabled around a modal box gets its focus back when enabled again, as it would from
    // the box's closing reactivating it; the box never takes the activation here.
    TState& s = S();
    if (saved && s.AppActive && s.Active == hWnd && !s.Focus && Within(saved, hWnd) && IsWindowVisible(saved)) {
        bool enabled = true;
        for (TWindow* x = Find(saved); x && enabled && x->Handle != hWnd; x = Find(x->Parent))
            enabled = !(x->Style & WS_DISABLED);
        if (enabled && IsWindowEnabled(hWnd)) SetFocusInternal(saved);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w && !(w->Style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND hWnd)
{
    TState& s = S();
    HWND old = s.AppActive ? s.Active : s.PendingActive;
    if (hWnd && !IsWindow(hWnd)) return nullptr;
    if (RootOf(hWnd) && Find(RootOf(hWnd))->MessageOnly) return nullptr;
    ActivateInternal(hWnd, WA_ACTIVE);
    return old;
}

BOOL ActivateWindowByClick(HWND hWnd)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd) || w->Destroying) return FALSE;
    HWND root = RootOf(hWnd);
    if (!root || Find(root)->MessageOnly) return FALSE;
    LRESULT answer = SendMessage(hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(1, WM_LBUTTONDOWN));
    if (answer == 3 || answer == 4 || !IsWindow(root)) return FALSE;  // MA_NOACTIVATE, MA_NOACTIVATEANDEAT
    if (!s.AppActive) ReturnToApplication(root, WA_CLICKACTIVE);
    if (s.Active != root) ActivateInternal(root, WA_CLICKACTIVE);
    if (IsWindow(hWnd) && s.Active == root) SetFocus(hWnd);
    return TRUE;
}

HWND GetActiveWindow()
{
    TState& s = S();
    return s.AppActive ? s.Active : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    TState& s = S();
    if (!IsWindow(hWnd) || IsDesktop(hWnd)) return FALSE;
    if (!s.AppActive) {
        ReturnToApplication(RootOf(hWnd), WA_ACTIVE);
    } else {
        ActivateInternal(hWnd, WA_ACTIVE);
    }
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

void SimulateOtherApplicationActive()
{
    TState& s = S();
    if (!s.AppActive) return;
    HWND old = s.Active;
    s.Active = nullptr;
    s.PendingActive = old;
    if (old && IsWindow(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
    s.AppActive = false;
    for (HWND t : TopLevelWindows())
        if (IsWindow(t)) SendMessage(t, WM_ACTIVATEAPP, FALSE, 0);
    if (s.Focus) SetFocusInternal(nullptr);
}

void SimulateApplicationActive()
{
    TState& s = S();
    if (!s.AppActive) ReturnToApplication(s.PendingActive, WA_ACTIVE);
}

bool IsApplicationActive() { return S().AppActive; }

HWND SetFocus(HWND hWnd)
{
    TState& s = S();
    HWND old = s.Focus;
    if (!hWnd) {
        SetFocusInternal(nullptr);
        return old;
    }
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd) || w->Destroying) return nullptr;
    HWND root = RootOf(hWnd);
    if (s.AppActive && s.Active != root) ActivateInternal(root, WA_ACTIVE);
    if (!IsWindow(hWnd)) return old;
    SetFocusInternal(hWnd);
    return old;
}

HWND GetFocus() { return S().Focus; }

HWND SetCapture(HWND hWnd)
{
    TState& s = S();
    HWND old = s.Capture;
    if (!IsWindow(hWnd) || IsDesktop(hWnd)) return old;
    s.Capture = hWnd;
    if (old && old != hWnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

HWND GetCapture() { return S().Capture; }

BOOL ReleaseCapture()
{
    TState& s = S();
    HWND old = s.Capture;
    s.Capture = nullptr;
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Bounds

BOOL GetWindowRect(HWND hWnd, RECT* rect)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w || !rect) return FALSE;
    if (IsDesktop(hWnd)) {
        *rect = RECT{0, 0, s.ScreenWidth, s.ScreenHeight};
        return TRUE;
    }
    POINT o = Origin(hWnd);
    *rect = RECT{o.x, o.y, o.x + w->Width, o.y + w->Height};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* rect)
{
    TState& s = S();
    TWindow* w = Find(hWnd);
    if (!w || !rect) return FALSE;
    if (IsDesktop(hWnd))
        *rect = RECT{0, 0, s.ScreenWidth, s.ScreenHeight};
    else
        *rect = RECT{0, 0, w->Width, w->Height};
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hWnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    TWindow* w = Find(hWnd);
    if (!w || IsDesktop(hWnd)) return FALSE;
    WINDOWPOS wp;
    wp.hwnd = hWnd;
    wp.hwndInsertAfter = insertAfter;
    wp.x = (flags & SWP_NOMOVE) ? w->X : x;
    wp.y = (flags & SWP_NOMOVE) ? w->Y : y;
    wp.cx = (flags & SWP_NOSIZE) ? w->Width : std::max(0, cx);
    wp.cy = (flags & SWP_NOSIZE) ? w->Height : std::max(0, cy);
    wp.flags = flags;
    SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hWnd))) return FALSE;
    wp.cx = std::max(0, wp.cx);
    wp.cy = std::max(0, wp.cy);
    bool moved = wp.x != w->X || wp.y != w->Y;
    bool sized = wp.cx != w->Width || wp.cy != w->Height;
    w->X = wp.x;
    w->Y = wp.y;
    w->Width = wp.cx;
    w->Height = wp.cy;
    if (!(wp.flags & SWP_NOZORDER)) {
        std::vector<HWND>& list = SiblingList(w);
        list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
        if (insertAfter == HWND_TOP)
            list.insert(list.begin(), hWnd);
        else if (insertAfter == HWND_BOTTOM)
            list.push_back(hWnd);
        else {
            auto it = std::find(list.begin(), list.end(), insertAfter);
            list.insert(it == list.end() ? list.begin() : it + 1, hWnd);
        }
    }
    if (sized && !(wp.flags & SWP_NOREDRAW)) InvalidateRect(hWnd, nullptr, TRUE);
    if (moved || sized) {
        WINDOWPOS changed = wp;
        changed.cx = w->Width;
        changed.cy = w->Height;
        changed.flags = (wp.flags & ~(SWP_NOMOVE | SWP_NOSIZE)) | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE);
        SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    }
    if (!IsWindow(hWnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    if (!(flags & SWP_NOACTIVATE) && IsWindow(hWnd) && IsTopLevel(Find(hWnd)) && IsWindowVisible(hWnd))
        ActivateInternal(hWnd, WA_ACTIVE);
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pt)
{
    if (!IsWindow(hWnd) || !pt) return FALSE;
    POINT o = Origin(hWnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* pt)
{
    if (!IsWindow(hWnd) || !pt) return FALSE;
    POINT o = Origin(hWnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    if ((from && !IsWindow(from)) || (to && !IsWindow(to)) || !points) return 0;
    POINT a = from ? Origin(from) : POINT{};
    POINT b = to ? Origin(to) : POINT{};
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(static_cast<std::int16_t>(dx)), static_cast<WORD>(static_cast<std::int16_t>(dy))));
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    TWindow* w = Find(parent);
    if (!w) return nullptr;
    RECT rc;
    GetClientRect(parent, &rc);
    if (pt.x < rc.left || pt.y < rc.top || pt.x >= rc.right || pt.y >= rc.bottom) return nullptr;
    for (HWND c : w->Children) {
        TWindow* cw = Find(c);
        if (!(cw->Style & WS_VISIBLE)) continue;
        if (pt.x >= cw->X && pt.y >= cw->Y && pt.x < cw->X + cw->Width && pt.y < cw->Y + cw->Height) {
            POINT inner{pt.x - cw->X, pt.y - cw->Y};
            HWND deeper = ChildWindowFromPoint(c, inner);
            return deeper ? deeper : c;
        }
    }
    return parent;
}

namespace {

// The deepest visible, enabled child of w at the point (w's client coordinates), else w. A
// disabled child passes the point to what lies beneath it, as it takes no mouse input.
HWND EnabledChildFromPoint(TWindow* w, POINT pt)
{
    for (HWND c : w->Children) {
        TWindow* cw = Find(c);
        if (!(cw->Style & WS_VISIBLE) || (cw->Style & WS_DISABLED)) continue;
        if (pt.x >= cw->X && pt.y >= cw->Y && pt.x < cw->X + cw->Width && pt.y < cw->Y + cw->Height)
            return EnabledChildFromPoint(cw, POINT{pt.x - cw->X, pt.y - cw->Y});
    }
    return w->Handle;
}

}  // namespace

HWND WindowFromPoint(POINT pt)
{
    for (HWND t : TopLevelWindows()) {
        TWindow* tw = Find(t);
        if (!(tw->Style & WS_VISIBLE)) continue;
        POINT local{pt.x - tw->X, pt.y - tw->Y};
        if (local.x < 0 || local.y < 0 || local.x >= tw->Width || local.y >= tw->Height) continue;
        // A disabled top-level window still covers what lies behind it (a click there is refused
        // by it); its children are not searched.
        if (tw->Style & WS_DISABLED) return t;
        return EnabledChildFromPoint(tw, local);
    }
    return nullptr;
}

void SetScreenSize(int width, int height)
{
    TState& s = S();
    s.ScreenWidth = std::max(0, width);
    s.ScreenHeight = std::max(0, height);
}

int GetSystemMetrics(int index)
{
    TState& s = S();
    switch (index) {
    case SM_CXSCREEN: return s.ScreenWidth;
    case SM_CYSCREEN: return s.ScreenHeight;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Enumeration and lookup

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    return EnumWindows([proc, lParam](HWND h) { return proc(h, lParam) != FALSE; });
}

BOOL EnumWindows(const std::function<bool(HWND)>& proc)
{
    if (!proc) return FALSE;
    return EnumList(TopLevelWindows(), proc) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    return EnumThreadWindows(threadId, [proc, lParam](HWND h) { return proc(h, lParam) != FALSE; });
}

BOOL EnumThreadWindows(DWORD threadId, const std::function<bool(HWND)>& proc)
{
    if (!proc) return FALSE;
    if (threadId != GetCurrentThreadId()) return TRUE;
    return EnumWindows(proc);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    return EnumChildWindows(parent, [proc, lParam](HWND h) { return proc(h, lParam) != FALSE; });
}

BOOL EnumChildWindows(HWND parent, const std::function<bool(HWND)>& proc)
{
    if (!proc) return FALSE;
    if (!parent) return EnumWindows(proc);
    std::vector<HWND> all;
    CollectDescendants(parent, all);
    return EnumList(all, proc) ? TRUE : FALSE;
}

HWND FindWindow(const char* className, const char* windowName)
{
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName)
{
    TState& s = S();
    std::vector<HWND> list;
    if (parent == HWND_MESSAGE)
        list = s.MessageWindows;
    else if (TWindow* p = Find(parent ? parent : s.Desktop))
        list = p->Children;
    else
        return nullptr;
    auto it = list.begin();
    if (childAfter) {
        it = std::find(list.begin(), list.end(), childAfter);
        if (it == list.end()) return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it)
        if (TWindow* w = Find(*it); w && !w->Destroying && Matches(w, className, windowName)) return *it;
    return nullptr;
}

HWND GetDesktopWindow() { return S().Desktop; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* processId)
{
    if (!IsWindow(hWnd)) return 0;
    if (processId) *processId = static_cast<DWORD>(::getpid());
    // Every window belongs to the thread that owns the table.
    static const DWORD ownerThread = GetCurrentThreadId();
    return ownerThread;
}

// ---------------------------------------------------------------------------------------------
// Dialog items

HWND GetDlgItem(HWND dialog, int id)
{
    TWindow* w = Find(dialog);
    if (!w) return nullptr;
    for (HWND c : w->Children)
        if (TWindow* cw = Find(c); cw && !cw->Destroying && cw->Id == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    return w && (w->Style & WS_CHILD) ? static_cast<int>(w->Id) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const std::string& text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

std::string GetDlgItemText(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? GetWindowText(item) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Painting and update locking

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase)
{
    if (!hWnd) {
        for (HWND t : TopLevelWindows()) InvalidateRect(t, rect, erase);
        return TRUE;
    }
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    RECT all{0, 0, w->Width, w->Height};
    RECT r = rect ? *rect : all;
    if (w->NeedsPaint) {
        RECT& u = w->UpdateRect;
        u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    } else {
        w->UpdateRect = r;
    }
    w->NeedsPaint = true;
    w->Erase = w->Erase || erase;
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT*)
{
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    w->NeedsPaint = false;
    w->Erase = false;
    w->UpdateRect = RECT{};
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, RECT* rect, BOOL)
{
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    if (rect) *rect = w->NeedsPaint ? w->UpdateRect : RECT{};
    return w->NeedsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd)
{
    TWindow* w = Find(hWnd);
    if (!w) return FALSE;
    if (w->NeedsPaint && IsWindowVisible(hWnd) && !IsWindowUpdateLocked(hWnd)) {
        SendMessage(hWnd, WM_PAINT, 0, 0);
        if (TWindow* again = Find(hWnd)) again->NeedsPaint = false;
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* rect, void*, UINT flags)
{
    if (!hWnd) hWnd = S().Desktop;
    if (!IsWindow(hWnd)) return FALSE;
    std::vector<HWND> targets{hWnd};
    if (flags & RDW_ALLCHILDREN) CollectDescendants(hWnd, targets);
    for (HWND h : targets) {
        if (IsDesktop(h)) continue;
        const RECT* r = h == hWnd ? rect : nullptr;
        if (flags & RDW_INVALIDATE) InvalidateRect(h, r, (flags & RDW_ERASE) ? TRUE : FALSE);
        if (flags & RDW_VALIDATE) ValidateRect(h, r);
    }
    if (flags & RDW_UPDATENOW)
        for (HWND h : targets)
            if (!IsDesktop(h)) UpdateWindow(h);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps)
{
    TWindow* w = Find(hWnd);
    if (!w) return nullptr;
    HDC dc = reinterpret_cast<HDC>(hWnd);
    if (ps) {
        ps->hdc = dc;
        ps->fErase = w->Erase ? TRUE : FALSE;
        ps->rcPaint = w->NeedsPaint ? w->UpdateRect : RECT{};
    }
    ValidateRect(hWnd, nullptr);
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*) { return IsWindow(hWnd); }

BOOL LockWindowUpdate(HWND hWnd)
{
    TState& s = S();
    if (!hWnd) {
        s.Locked = nullptr;
        return TRUE;
    }
    if (!IsWindow(hWnd) || s.Locked) return FALSE;
    s.Locked = hWnd;
    return TRUE;
}

HWND GetLockedWindow() { return S().Locked; }

bool IsWindowUpdateLocked(HWND hWnd)
{
    TState& s = S();
    if (!s.Locked || !IsWindow(hWnd)) return false;
    return IsDesktop(s.Locked) || Within(hWnd, s.Locked);
}

// ---------------------------------------------------------------------------------------------
// Timers and the clock

UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc)
{
    TState& s = S();
    if (hWnd && !IsWindow(hWnd)) return 0;
    // Windows' shortest interval; also keeps a zero interval from firing on every turn.
    elapse = std::max<UINT>(elapse, 10);
    if (!hWnd && (idEvent == 0 || !FindTimer(nullptr, idEvent))) idEvent = s.NextTimerId++;
    TTimer* t = FindTimer(hWnd, idEvent);
    if (!t) {
        s.Timers.push_back(TTimer{});
        t = &s.Timers.back();
    }
    t->Wnd = hWnd;
    t->Id = idEvent;
    t->Elapse = elapse;
    t->Due = ClockNow() + elapse;
    t->Proc = timerFunc;
    return hWnd ? (idEvent ? idEvent : 1) : idEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR idEvent)
{
    auto& timers = S().Timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const TTimer& t) { return t.Wnd == hWnd && t.Id == idEvent; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(ClockNow()); }

void AdvanceClock(DWORD ms)
{
    TState& s = S();
    QBR_ASSERT(!s.RealClock, "AdvanceClock needs the test clock");
    s.TestNow += ms;
}

void UseRealClock(bool real)
{
    TState& s = S();
    if (s.RealClock == real) return;
    // Keep the timers' remaining times across the switch.
    std::uint64_t before = ClockNow();
    s.RealClock = real;
    if (!real) s.TestNow = before;
    std::uint64_t after = ClockNow();
    for (auto& t : s.Timers) {
        std::uint64_t left = t.Due > before ? t.Due - before : 0;
        t.Due = after + left;
    }
}

bool IsRealClock() { return S().RealClock; }
