#include "win/Presenter.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "win/Windows.h"

namespace {

TWinPresenter* GPresenter = nullptr;

std::string HelpCommandName(UINT command)
{
    switch (command) {
    case HELP_CONTEXT: return "HELP_CONTEXT";
    case HELP_QUIT: return "HELP_QUIT";
    case HELP_CONTENTS: return "HELP_CONTENTS";
    case HELP_HELPONHELP: return "HELP_HELPONHELP";
    case HELP_SETCONTENTS: return "HELP_SETCONTENTS";
    case HELP_CONTEXTPOPUP: return "HELP_CONTEXTPOPUP";
    case HELP_FORCEFILE: return "HELP_FORCEFILE";
    case HELP_FINDER: return "HELP_FINDER";
    case HELP_SETPOPUP_POS: return "HELP_SETPOPUP_POS";
    case HELP_KEY: return "HELP_KEY";
    default: return "command " + std::to_string(command);
    }
}

}  // namespace

TWinPresenter* SetPresenter(TWinPresenter* presenter)
{
    TWinPresenter* old = GPresenter;
    GPresenter = presenter;
    return old;
}

TWinPresenter* GetPresenter() { return GPresenter; }

std::vector<int> MessageBoxButtons(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int MessageBoxDefaultButton(UINT style)
{
    std::vector<int> buttons = MessageBoxButtons(style);
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

std::string MessageBoxButtonName(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDCLOSE: return "Close";
    case IDHELP: return "Help";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "button " + std::to_string(id);
    }
}

std::string DescribeMessageBox(const MSGBOXPARAMS& params)
{
    std::string icon;
    switch (params.dwStyle & MB_ICONMASK) {
    case MB_ICONERROR: icon = "error"; break;
    case MB_ICONQUESTION: icon = "question"; break;
    case MB_ICONWARNING: icon = "warning"; break;
    case MB_ICONINFORMATION: icon = "information"; break;
    default: break;
    }
    // Line breaks as a single carriage return, CR LF or LF all read as one break.
    std::string text;
    for (size_t i = 0; i < params.lpszText.size(); ++i) {
        char c = params.lpszText[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < params.lpszText.size() && params.lpszText[i + 1] == '\n') ++i;
        } else {
            text += c;
        }
    }
    std::string out = "message box \"" + params.lpszCaption + "\"";
    if (!icon.empty()) out += " (" + icon + ")";
    out += ": \"" + text + "\" [";
    int def = MessageBoxDefaultButton(params.dwStyle);
    bool first = true;
    for (int b : MessageBoxButtons(params.dwStyle)) {
        out += (first ? "" : ", ") + MessageBoxButtonName(b) + (b == def ? "*" : "");
        first = false;
    }
    if (params.dwStyle & MB_HELP) out += ", Help " + std::to_string(params.dwContextHelpId);
    out += "]";
    return out;
}

std::string DescribeHelpRequest(const THelpRequest& request)
{
    return "help \"" + request.HelpFile + "\" " + HelpCommandName(request.Command) + " " + std::to_string(request.Data);
}

void PressMessageBoxHelp(const MSGBOXPARAMS& params)
{
    if (!(params.dwStyle & MB_HELP)) throw Exception("The " + DescribeMessageBox(params) + " has no Help button");
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = IDHELP;
    info.hItemHandle = params.hwndOwner;
    info.dwContextId = params.dwContextHelpId;
    if (params.lpfnMsgBoxCallback)
        params.lpfnMsgBoxCallback(&info);
    else if (params.hwndOwner && IsWindow(params.hwndOwner))
        SendMessage(params.hwndOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

int MessageBoxIndirect(const MSGBOXPARAMS& params)
{
    TWinPresenter* presenter = GPresenter;
    if (!presenter) throw Exception("No presenter is installed to answer the " + DescribeMessageBox(params));
    // The box is modal to its owner.
    HWND owner = params.hwndOwner;
    bool disabled = owner && IsWindow(owner) && IsWindowEnabled(owner) && !EnableWindow(owner, FALSE);
    struct TReenable {
        HWND Owner;
        bool Active;
        ~TReenable()
        {
            if (Active && IsWindow(Owner)) EnableWindow(Owner, TRUE);
        }
    } reenable{owner, disabled};
    int answer = presenter->MessageBox(params);
    std::vector<int> buttons = MessageBoxButtons(params.dwStyle);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        throw Exception("The answer " + MessageBoxButtonName(answer) + " is not a button of the " + DescribeMessageBox(params));
    return answer;
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    MSGBOXPARAMS p;
    p.hwndOwner = owner;
    p.lpszText = text;
    p.lpszCaption = caption;
    p.dwStyle = type;
    return MessageBoxIndirect(p);
}

BOOL WinHelp(HWND owner, const std::string& helpFile, UINT command, std::uintptr_t data)
{
    THelpRequest r;
    r.Owner = owner;
    r.HelpFile = helpFile;
    r.Command = command;
    r.Data = data;
    TWinPresenter* presenter = GPresenter;
    if (!presenter) throw Exception("No presenter is installed to show the " + DescribeHelpRequest(r));
    return presenter->WinHelp(r) ? TRUE : FALSE;
}
