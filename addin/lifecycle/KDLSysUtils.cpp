#include "lifecycle/KDLSysUtils.h"

#include <algorithm>
#include <cstring>

#include "rtl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/Keyboard.h"
#include "win/Presenter.h"
#include "win/Process.h"
#include "win/Registry.h"
#include "win/Shell.h"
#include "win/Version.h"
#include "win/Windows.h"

const char* const CppBuilderFileFilter =
    "C++Builder Files (*.cpp;*.c;*.h;*.hpp;*.dfm)|*.CPP;*.C;*.H;*.HPP;*.DFM|C++Builder Units (*.cpp)|*.cpp|"
    "C++Builder Forms (*.dfm)|*.DFM|Any file (*.*)|*.*";
const char* const ProjectFileMasks = "*.dpr,*.dpk,*.bpr,*.bpk";
const char* const MessageBoxCaption = "Quillbridge";
const char* const ProductHelpFile = "Quillbridge.hlp";

namespace {

HWND HelpOwner() {
    if (TCustomForm* form = Screen->ActiveForm()) return form->Handle();
    if (TCustomForm* form = Application->MainForm()) return form->Handle();
    return Application->Handle();
}

// Windows calls this for the box's Help button and for F1 in the box.
void MessageBoxHelp(HELPINFO* info) {
    if (info == nullptr || info->iContextType != HELPINFO_WINDOW) return;
    WinHelp(HelpOwner(), ProductHelpFile, HELP_CONTEXT, static_cast<std::uintptr_t>(info->dwContextId));
}

DWORD WaitTime(int timeoutMs) { return timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Message boxes

int ShowMessageBox(const std::string& text, UINT flags, int helpContext) {
    MSGBOXPARAMS params;
    params.hwndOwner = Application->Handle();
    params.lpszText = text;
    params.lpszCaption = MessageBoxCaption;
    params.dwContextHelpId = static_cast<DWORD_PTR>(helpContext);
    params.dwLanguageId = 0;
    DWORD style = flags;
    if (helpContext != 0) {
        style |= MB_HELP;
        params.lpfnMsgBoxCallback = MessageBoxHelp;
    }
    if (Application->UseRightToLeftReading()) style |= MB_RTLREADING;
    style |= MB_SETFOREGROUND;
    params.dwStyle = style;

    TComPtr<IInterface> disabled = NewTaskWindowDisabler();
    return MessageBoxIndirect(params);
}

int ShowMessageBoxFmt(const std::string& format, const TVarRecs& args, UINT flags, int helpContext) {
    return ShowMessageBox(Format(format, args), flags, helpContext);
}

int ShowErrorBox(const std::string& text) {
    if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE);
    return Application->MessageBox(text, MessageBoxCaption, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void HandleCurrentException() {
    if (Application != nullptr) Application->HandleException(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Scoped objects

TCursorRecall::TCursorRecall(TCursor cursor) : FSavedCursor(Screen->Cursor()) {
    // Setting the value the screen already holds would change nothing, even when Windows shows
    // another cursor meanwhile.
    if (Screen->ShowingCursor() != TScreen::CursorStandsFor(Screen->Cursor())) Screen->SetCursor(crDefault);
    Screen->SetCursor(cursor);
}

TCursorRecall::~TCursorRecall() { Screen->SetCursor(FSavedCursor); }

TComPtr<IInterface> NewCursorRecall(TCursor cursor) {
    return TComPtr<IInterface>(MakeInterfaced<TCursorRecall>(cursor));
}

TTaskWindowDisabler::TTaskWindowDisabler()
    : FActiveWindow(GetActiveWindow()), FWindowList(DisableTaskWindows(nullptr)) {}

TTaskWindowDisabler::~TTaskWindowDisabler() {
    EnableTaskWindows(FWindowList);
    if (FActiveWindow != nullptr && IsWindow(FActiveWindow)) SetActiveWindow(FActiveWindow);
}

TComPtr<IInterface> NewTaskWindowDisabler() { return TComPtr<IInterface>(MakeInterfaced<TTaskWindowDisabler>()); }

// ---------------------------------------------------------------------------------------------
// Keyboard and files

bool IsShiftDown() { return (static_cast<std::uint16_t>(GetAsyncKeyState(VK_SHIFT)) & 0x8000u) != 0; }

bool IsFileReadOnly(const std::string& fileName) {
    const int attr = FileGetAttr(fileName);
    return attr != -1 && (attr & faReadOnly) != 0;
}

bool IsFileWritable(const std::string& fileName) {
    const int attr = FileGetAttr(fileName);
    return attr != -1 && (attr & faReadOnly) == 0;
}

void ClearReadOnly(const std::string& fileName) {
    const int attr = FileGetAttr(fileName);
    if (attr != -1) FileSetAttr(fileName, attr & ~faReadOnly);
}

std::string GetFileVersion(const std::string& fileName) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(fileName, &handle);
    if (size == 0) return {};
    std::vector<char> buffer(size + 1);
    if (!GetFileVersionInfo(fileName, handle, size, buffer.data())) return {};
    const char* value = nullptr;
    UINT len = 0;
    if (!VerQueryValue(buffer.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &len)) return {};
    return std::string(value, len);
}

// ---------------------------------------------------------------------------------------------
// Programs and documents

DWORD RunProgram(const std::string& program, const std::string& parameters, int waitMode, bool hidden) {
    // Quoted, so that a blank in the program's path cannot turn its tail into arguments or pick
    // another program.
    if (program.find('"') != std::string::npos)
        throw EKDLException("Can not run '" + program + "' - " + WinErrorMessage(EINVAL));
    std::string commandLine =
        program.find_first_of(" \t") != std::string::npos ? "\"" + program + "\"" : program;
    commandLine += " " + parameters;

    STARTUPINFO startup;
    startup.cb = 68;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = hidden ? SW_HIDE : SW_SHOW;
    PROCESS_INFORMATION info;
    if (!CreateProcess(nullptr, commandLine.c_str(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &info))
        throw EKDLException("Can not run '" + program + "' - " + WinErrorMessage(GetLastError()));

    switch (waitMode) {
    case wmWaitForEnd:
        WaitForSingleObject(info.hProcess, RunProgramWaitMs);
        break;
    case wmWaitOrTerminate:
        if (WaitForSingleObject(info.hProcess, RunProgramWaitMs) == WAIT_TIMEOUT)
            TerminateProcess(info.hProcess, RunProgramKilledExitCode);
        break;
    case wmWaitForIdle:
        WaitForInputIdle(info.hProcess, RunProgramIdleMs);
        break;
    default:
        break;
    }
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(info.hProcess, &exitCode)) exitCode = 0;
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return exitCode;
}

bool OpenDocument(const std::string& document, int waitMode, int timeoutMs) {
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = document.c_str();
    info.nShow = SW_SHOW;
    if (!ShellExecuteEx(&info))
        throw EKDLException("Can not open " + document + " - " + WinErrorMessage(GetLastError()));
    bool result = true;
    if (info.hProcess != nullptr) {
        if (waitMode == 1)
            result = WaitForSingleObject(info.hProcess, WaitTime(timeoutMs)) != WAIT_TIMEOUT;
        else if (waitMode == 2)
            result = WaitForInputIdle(info.hProcess, WaitTime(timeoutMs)) != WAIT_TIMEOUT;
        CloseHandle(info.hProcess);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Paths

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    const auto pos = path.rfind(PathDelim);
    if (pos == std::string::npos) {
        dir.clear();
        name = path;
    } else {
        dir = path.substr(0, pos + 1);
        name = path.substr(pos + 1);
    }
}

bool IsSubPath(const std::string& path, const std::string& baseFileName) {
    const std::string relative = ExtractRelativePath(baseFileName, path);
    // An absolute result means the two names share no root to be relative to.
    if (!relative.empty() && relative.front() == PathDelim) return false;
    return relative.find("..") == std::string::npos && relative.find("//") == std::string::npos;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == PathDelim) return dir + name;
    return dir + PathDelim + name;
}

void ListFiles(const std::string& dir, TStrings* list, const std::string& suffix) {
    for (const TSearchRec& rec : FindFiles(dir, "*" + suffix)) {
        if (rec.Name == "." || rec.Name == "..") continue;
        list->Add(JoinPath(dir, rec.Name));
    }
}

std::string ExtractBaseName(const std::string& fileName) {
    return ChangeFileExt(ExtractFileName(fileName), "");
}

// ---------------------------------------------------------------------------------------------
// Menus and the registry

TMenuItem* FindMenuItem(const std::string& name, TMenuItem* parent) {
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Name() == name) return item;
    }
    return nullptr;
}

void GetDefaultMailAccount(std::string& displayName, std::string& email) {
    const std::string managerKey = "\\Software\\Microsoft\\Internet Account Manager";
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    // These keys belong to another program: a value of another type counts as missing rather
    // than failing whoever asked (the settings that take their defaults from here).
    auto read = [&reg](const char* name) {
        try {
            return reg.ReadString(name);
        } catch (const ERegistryException&) {
            return std::string();
        }
    };
    if (!reg.KeyExists(managerKey) || !reg.OpenKey(managerKey, false)) return;
    const std::string account = read("Default Mail Account");
    if (account.empty()) return;
    if (!reg.OpenKey(managerKey + "\\Accounts\\" + account, false)) return;
    email = read("SMTP Email Address");
    displayName = read("SMTP Display Name");
}

bool TPostedTexts::Post(HWND window, UINT msg, const std::string& text, bool textInLParam, std::uintptr_t other) {
    auto block = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(block.get(), text.c_str(), text.size() + 1);
    const auto address = reinterpret_cast<std::uintptr_t>(block.get());
    const BOOL posted = textInLParam ? PostMessage(window, msg, static_cast<WPARAM>(other), static_cast<LPARAM>(address))
                                     : PostMessage(window, msg, static_cast<WPARAM>(address), static_cast<LPARAM>(other));
    if (!posted) return false;
    FBlocks.push_back(std::move(block));
    return true;
}

std::optional<std::string> TPostedTexts::Take(std::uintptr_t block) {
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [block](const std::unique_ptr<char[]>& b) {
        return reinterpret_cast<std::uintptr_t>(b.get()) == block;
    });
    if (it == FBlocks.end()) return std::nullopt;
    std::string text(it->get());
    FBlocks.erase(it);
    return text;
}
