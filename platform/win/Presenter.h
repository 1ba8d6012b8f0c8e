#pragma once
// The person at the screen. Everything that would wait for a person goes through the one
// presenter the host (or a test) installs: here message boxes and help requests; the component
// layer derives from TWinPresenter and adds modal forms, dialogs and menus.
#include <functional>
#include <string>
#include <vector>

#include "win/Messages.h"

// Message-box style flags.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;

// Button codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// WinHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_SETINDEX = 0x0005;
constexpr UINT HELP_SETCONTENTS = 0x0005;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FORCEFILE = 0x0009;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_SETPOPUP_POS = 0x000D;
constexpr UINT HELP_KEY = 0x0101;

using MSGBOXCALLBACK = std::function<void(HELPINFO*)>;

// The parameters of a message box.
struct MSGBOXPARAMS {
    UINT cbSize = sizeof(MSGBOXPARAMS);
    HWND hwndOwner = nullptr;
    void* hInstance = nullptr;
    std::string lpszText;
    std::string lpszCaption;
    DWORD dwStyle = MB_OK;
    std::string lpszIcon;
    DWORD_PTR dwContextHelpId = 0;
    MSGBOXCALLBACK lpfnMsgBoxCallback;  // empty: Help sends WM_HELP to the owner
    DWORD dwLanguageId = 0;
};

// A help request as WinHelp receives it.
struct THelpRequest {
    HWND Owner = nullptr;
    std::string HelpFile;
    UINT Command = 0;
    std::uintptr_t Data = 0;
};

class TWinPresenter {
public:
    virtual ~TWinPresenter() = default;
    // Shows the box and answers the pressed button (one of the box's buttons). To press Help
    // first, call PressMessageBoxHelp(params) and answer afterwards.
    virtual int MessageBox(const MSGBOXPARAMS& params) = 0;
    // Shows a help topic; answers whether it could.
    virtual bool WinHelp(const THelpRequest& request) = 0;
};

// The installed presenter (not owned); SetPresenter answers the previous one.
TWinPresenter* SetPresenter(TWinPresenter* presenter);
TWinPresenter* GetPresenter();

// Through the presenter. While the box is up its owner is disabled. Without a presenter, and
// for an answer that is not one of the box's buttons, raises Exception describing the box.
int MessageBoxIndirect(const MSGBOXPARAMS& params);
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
// Through the presenter; without one raises Exception describing the request.
BOOL WinHelp(HWND owner, const std::string& helpFile, UINT command, std::uintptr_t data);

// What a presenter needs to play a box.
// The box's buttons in display order (IDOK; IDYES, IDNO; ...); Help is not among them.
std::vector<int> MessageBoxButtons(UINT style);
// The default button's code.
int MessageBoxDefaultButton(UINT style);
// "OK", "Cancel", "Yes", "No", ... for a button code.
std::string MessageBoxButtonName(int id);
// One line: caption, text, buttons (with Help and the default marked).
std::string DescribeMessageBox(const MSGBOXPARAMS& params);
// Presses the box's Help button: the help callback gets a HELPINFO with the box's context id,
// or, without a callback, the owner gets WM_HELP. Raises Exception when the box has no MB_HELP.
void PressMessageBoxHelp(const MSGBOXPARAMS& params);
// One line for a help request: file, command name and data.
std::string DescribeHelpRequest(const THelpRequest& request);
