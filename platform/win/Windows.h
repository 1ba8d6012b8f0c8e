#pragma once
// Windows of one thread: handles, classes, text, parent and owner, bounds, visible and enabled
// states, activation, focus, capture, window procedures and subclassing, sent and posted
// messages, the message loop, call-window-procedure hooks, timers and update locking.
//
// Everything belongs to the thread that first used it; a call from another thread is a
// programming error (EAssertionFailed). There is no non-client area: a window's client area is its
// whole rectangle.
#include <functional>
#include <string>

#include "win/Messages.h"
#include "win/Presenter.h"

// ---------------------------------------------------------------------------------------------
// Procedures

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A window procedure that a C++ object can own. An empty one means the default procedure.
using TWindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using THookProc = std::function<LRESULT(int code, WPARAM, LPARAM)>;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR idEvent, DWORD time);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// ---------------------------------------------------------------------------------------------
// Styles and constants

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Parent of a message-only window: never enumerated, never shown.
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-3));
// SetWindowPos insert-after values.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetAncestor relations.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// Get/SetWindowLongPtr indexes (the procedure has its own calls, below).
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;

// Hook types and codes.
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CALLWNDPROCRET = 12;
constexpr int HC_ACTION = 0;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics indexes.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// ---------------------------------------------------------------------------------------------
// Classes

struct WNDCLASS {
    UINT style = 0;
    TWindowProc lpfnWndProc;  // empty: the default procedure
    std::string lpszClassName;
};

// Registers a class name with its procedure; FALSE when the name (case ignored) is taken.
// A window of a class that was never registered gets the default procedure.
BOOL RegisterClass(const WNDCLASS& wc);
BOOL UnregisterClass(const std::string& className);

// ---------------------------------------------------------------------------------------------
// Creation and destruction

// hWndParent is the parent of a WS_CHILD window and the owner of any other. menuOrId is the
// identifier of a child window. Sends WM_CREATE (with a CREATESTRUCT); a procedure answering -1
// cancels the creation (nullptr). WS_VISIBLE shows the window at once (and activates a top-level
// window). A registered class gives the window its procedure.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName,
                    DWORD style, int x, int y, int width, int height, HWND hWndParent,
                    LONG_PTR menuOrId = 0, void* hInstance = nullptr, void* lpParam = nullptr);
// The same with the window's procedure installed before the first message, so that an object
// sees its window's WM_CREATE.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName,
                    DWORD style, int x, int y, int width, int height, HWND hWndParent,
                    LONG_PTR menuOrId, TWindowProc proc, void* lpParam = nullptr);

// Destroys owned windows first, then sends WM_DESTROY to the window, destroys its children
// (each the same way) and ends with WM_NCDESTROY. Afterwards the handle is no longer a window;
// its timers are gone and messages still queued for it are dropped.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

// ---------------------------------------------------------------------------------------------
// Class name, text, relations

std::string GetClassName(HWND hWnd);
// Copies at most maxCount - 1 bytes and a terminating zero; answers the bytes copied.
int GetClassName(HWND hWnd, char* buffer, int maxCount);

// Through WM_GETTEXTLENGTH / WM_GETTEXT, so a procedure may answer its own text.
std::string GetWindowText(HWND hWnd);
int GetWindowText(HWND hWnd, char* buffer, int maxCount);
int GetWindowTextLength(HWND hWnd);
// Sends WM_SETTEXT; the default procedure stores the text.
BOOL SetWindowText(HWND hWnd, const std::string& text);

// The parent of a child window, the owner of a pop-up window, else nullptr.
HWND GetParent(HWND hWnd);
// Makes hWnd a child of newParent (nullptr: top level), setting or clearing WS_CHILD to match;
// answers the previous parent. FALSE-like nullptr when newParent lies inside hWnd.
HWND SetParent(HWND hWnd, HWND newParent);
HWND GetWindow(HWND hWnd, UINT relation);
HWND GetAncestor(HWND hWnd, UINT flags);
BOOL IsChild(HWND parent, HWND hWnd);

LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
// Answers the previous value. GWL_STYLE changes of WS_VISIBLE / WS_DISABLED are stored only:
// use ShowWindow and EnableWindow for the messages.
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLong(HWND hWnd, int index) { return GetWindowLongPtr(hWnd, index); }
inline LONG_PTR SetWindowLong(HWND hWnd, int index, LONG_PTR value) { return SetWindowLongPtr(hWnd, index, value); }

// Named properties of a window (not owned).
BOOL SetProp(HWND hWnd, const std::string& name, void* data);
void* GetProp(HWND hWnd, const std::string& name);
void* RemoveProp(HWND hWnd, const std::string& name);

// ---------------------------------------------------------------------------------------------
// Procedures and messages

// The window's procedure (empty: the default procedure).
TWindowProc GetWindowProc(HWND hWnd);
// Replaces the procedure and answers the previous one, which the new one may call with
// CallWindowProc. Subclasses are removed by putting back what each replaced, newest first.
TWindowProc SetWindowProc(HWND hWnd, TWindowProc proc);
// Calls a previous procedure; an empty one is the default procedure.
LRESULT CallWindowProc(const TWindowProc& prev, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default behaviour: stores WM_SETTEXT, answers WM_GETTEXT(LENGTH), destroys on WM_CLOSE,
// releases the capture on WM_CANCELMODE, focuses on WM_ACTIVATE, validates on WM_PAINT, hands
// WM_HELP and WM_CONTEXTMENU to the parent, closes on SC_CLOSE; anything else answers 0.
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Synchronous: the thread's call-window-procedure hooks see the message first, then the window
// procedure runs and its result is answered. 0 for a handle that is not a window.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queued for the loop; FALSE for a handle that is not a window. hWnd nullptr posts a thread message.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_QUIT with the exit code, delivered once the queue holds nothing else.
void PostQuitMessage(int exitCode);

// Order of retrieval: posted messages, then WM_QUIT, then WM_PAINT for visible windows that need
// painting and are not locked, then WM_TIMER for due timers. Messages for windows destroyed since
// posting are dropped.
// hWnd filters by window (and its children); min/max filter by number (both 0: any).
BOOL PeekMessage(MSG* msg, HWND hWnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);
// Like PeekMessage with PM_REMOVE, but waits: first through the message waiter (below), if any;
// then on the real clock it sleeps until a timer is due, and on the test clock it moves the clock
// to the next due timer. With no waiter and nothing that could ever arrive it raises Exception
// instead of blocking for good. FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hWnd, UINT msgFilterMin, UINT msgFilterMax);
// For WM_KEYDOWN (WM_SYSKEYDOWN) of a key that gives a character on a US keyboard with the
// current Shift, Ctrl and Caps Lock state (win/Keyboard.h), queues WM_CHAR (WM_SYSCHAR) with the
// same lParam so that it is read next. TRUE for the four key messages.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (not the hooks: those see sent messages only), or a timer's own
// procedure for WM_TIMER. A message for a window that is gone is dropped (answers 0).
LRESULT DispatchMessage(const MSG* msg);
// What GetMessage does when nothing is available: the waiter gets the time to the next timer
// (0xFFFFFFFF when there is none) and may block up to then and post what arrived, e.g. the
// interactive host's input. nullptr: none.
void SetMessageWaiter(std::function<void(DWORD maxWaitMs)> waiter);
// Dispatches until nothing is available; answers false when it met WM_QUIT (consumed).
bool ProcessPendingMessages();
// GetMessage / TranslateMessage / DispatchMessage until WM_QUIT; answers its exit code.
int RunMessageLoop();
// Posted messages waiting (not counting paints and timers).
int PendingMessageCount();

// ---------------------------------------------------------------------------------------------
// Hooks

// Call-window-procedure hooks (WH_CALLWNDPROC, lParam a CWPSTRUCT*, before the procedure),
// WH_CALLWNDPROCRET (a CWPRETSTRUCT*, after it) and WH_GETMESSAGE (a MSG*, as the loop removes
// a message). threadId 0 or the current thread; anything else answers nullptr. The newest hook
// is called first; each passes the call on with CallNextHookEx (whose handle argument is not
// needed, as on Windows). A hook cannot stop the message: the procedure runs whatever the hooks
// answer.
HHOOK SetWindowsHookEx(int idHook, THookProc proc, void* hMod, DWORD threadId);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

// ---------------------------------------------------------------------------------------------
// States

// Shows or hides (WM_SHOWWINDOW on a change); answers whether the window was visible before.
// Showing a top-level window activates it unless the command says not to.
BOOL ShowWindow(HWND hWnd, int cmdShow);
// The window and all its parents are visible.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);

// WM_ENABLE on a change; answers whether the window was disabled before. Disabling the window
// that has the focus (or a parent of it) takes the focus away. A top-level window that lost the
// focus so gives it back when enabled again while it is active and the focus is nowhere, if that
// window is still a visible, enabled descendant (as after a modal box has closed).
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);

// Activation is of top-level windows: WM_ACTIVATE(WA_INACTIVE, new) to the old one, then
// WM_ACTIVATE(WA_ACTIVE, old) to the new one. A child's top-level window is activated instead.
// While another application is active these only record the window to activate on return.
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
// A click into the window: WM_MOUSEACTIVATE to it, then (unless it answers MA_NOACTIVATE 3 or
// MA_NOACTIVATEANDEAT 4) WM_ACTIVATE(WA_CLICKACTIVE) to its top-level window and the focus to it.
BOOL ActivateWindowByClick(HWND hWnd);
// Activates the window, bringing the application back first when another one was active.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
// Another application becomes active: WM_ACTIVATE(WA_INACTIVE) to the active window,
// WM_ACTIVATEAPP(FALSE) to every top-level window, the focus is lost.
void SimulateOtherApplicationActive();
// The application becomes active again: WM_ACTIVATEAPP(TRUE) to every top-level window, then the
// window that was active is activated again.
void SimulateApplicationActive();
bool IsApplicationActive();

// WM_KILLFOCUS(new) to the old focus, WM_SETFOCUS(old) to the new one; activates the new one's
// top-level window first. nullptr removes the focus. Answers the previous focus.
HWND SetFocus(HWND hWnd);
HWND GetFocus();

// WM_CAPTURECHANGED to the window that loses the capture.
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();

// ---------------------------------------------------------------------------------------------
// Bounds. Positions of child windows are in the parent's client coordinates; of top-level
// windows in screen coordinates.

BOOL GetWindowRect(HWND hWnd, RECT* rect);   // screen coordinates
BOOL GetClientRect(HWND hWnd, RECT* rect);   // (0, 0, width, height)
// WM_WINDOWPOSCHANGING (whose WINDOWPOS the procedure may change) and, on a change,
// WM_WINDOWPOSCHANGED, which the default procedure turns into WM_MOVE / WM_SIZE. Without
// SWP_NOACTIVATE a visible top-level window is activated; MoveWindow never activates. The default
// procedure keeps a resizable (WS_THICKFRAME) top-level window to the track sizes it answers to
// WM_GETMINMAXINFO.
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint = TRUE);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND hWnd, POINT* pt);
BOOL ScreenToClient(HWND hWnd, POINT* pt);
// Converts points from one window's client coordinates to another's (nullptr: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible child of the window's client area at the point (client coordinates),
// the window itself when no child is there, nullptr when the point is outside.
HWND ChildWindowFromPoint(HWND parent, POINT pt);
// The deepest visible window at the screen point. Disabled child windows are passed over (the
// point belongs to the window beneath); a disabled top-level window is answered itself, without
// searching its children.
HWND WindowFromPoint(POINT pt);

// Screen size for the desktop window and SM_CXSCREEN / SM_CYSCREEN (1024 x 768 at first).
void SetScreenSize(int width, int height);
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------------------------
// Enumeration and lookup

// The top-level windows of the thread, topmost first (message-only windows excluded). FALSE
// when the callback stopped the enumeration.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumWindows(const std::function<bool(HWND)>& proc);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, const std::function<bool(HWND)>& proc);
// Every descendant, depth first; a null parent enumerates the top-level windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, const std::function<bool(HWND)>& proc);
// A top-level window by class name (case ignored) and exact title; nullptr for either matches any.
HWND FindWindow(const char* className, const char* windowName);
// The same among the children of parent (nullptr: top level), after childAfter.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);

HWND GetDesktopWindow();
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* processId);

// ---------------------------------------------------------------------------------------------
// Dialog items

// A direct child with the identifier.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const std::string& text);
std::string GetDlgItemText(HWND dialog, int id);

// ---------------------------------------------------------------------------------------------
// Painting and update locking

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Marks (part of) the client area for painting; nullptr rect: all of it.
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hWnd, const RECT* rect);
BOOL GetUpdateRect(HWND hWnd, RECT* rect, BOOL erase);
// Sends WM_PAINT now when the window needs painting and is not locked.
BOOL UpdateWindow(HWND hWnd);
// RDW_INVALIDATE marks the window (RDW_ALLCHILDREN: and its descendants) for painting,
// RDW_VALIDATE clears that, RDW_UPDATENOW paints at once as UpdateWindow does.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_FRAME = 0x0400;
BOOL RedrawWindow(HWND hWnd, const RECT* rect, void* region, UINT flags);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
// Suppresses painting of the window and its descendants (the desktop window: all windows) until
// LockWindowUpdate(nullptr). One window at a time: FALSE while another is locked.
BOOL LockWindowUpdate(HWND hWnd);
HWND GetLockedWindow();
// The window or one of its ancestors is locked.
bool IsWindowUpdateLocked(HWND hWnd);

// ---------------------------------------------------------------------------------------------
// Timers and the clock

// With a window: WM_TIMER(id) to it; the id replaces an existing timer of the window. Without a
// window a new id is answered. With a timer procedure, dispatching the WM_TIMER calls it.
// One WM_TIMER per due timer, however many intervals passed; the next is due an interval later.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc = nullptr);
BOOL KillTimer(HWND hWnd, UINT_PTR idEvent);

// Milliseconds on the thread's clock. The test clock (the default) starts at 0 and moves only by
// AdvanceClock; the real clock follows the system's monotonic clock.
DWORD GetTickCount();
void AdvanceClock(DWORD ms);
void UseRealClock(bool real);
bool IsRealClock();
