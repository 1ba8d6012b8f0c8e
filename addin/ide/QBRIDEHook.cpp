#include "ide/QBRIDEHook.h"

#include "config/QBRConfig.h"
#include "ide/QBREditHookComp.h"
#include "ide/uFrmOpenDialog.h"
#include "ota/ToolsAPI.h"
#include "ide/IDEHelpers.h"
#include "rtl/SysUtils.h"
#include "vcl/ActnList.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "win/Debug.h"
#include "win/Messages.h"

TQBRIDEHook* GlobalIDEHook = nullptr;

namespace {

constexpr char StandardDialogClass[] = "#32770";

}  // namespace

std::string TQBRIDEHook::ReadOpenProjectTitle() {
    TQBRIdeConfig config;
    std::string title = config.OpenProjectString();
    if (!title.empty()) return title;
    title = "Open Project";
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    if (TCustomActionList* actions = nta ? nta->GetActionList() : nullptr) {
        for (int i = 0; i < actions->ActionCount(); ++i) {
            auto* action = dynamic_cast<TCustomAction*>(actions->Actions(i));
            if (action != nullptr && SameText(action->Name(), "FileOpenProjectCommand")) {
                title = action->Hint();
                break;
            }
        }
    }
    config.SetOpenProjectString(title);
    return title;
}

TQBRIDEHook::TQBRIDEHook()
    : TQBRIDEHook([](TWinControl* window) {
          auto* form = dynamic_cast<TCustomForm*>(window);
          if (GlobalEditHookManager != nullptr && form != nullptr) GlobalEditHookManager->HookEditWindow(form);
      }) {}

TQBRIDEHook::TQBRIDEHook(TEditWindowHooker hookEditWindow)
    : FOpenProjectTitle(ReadOpenProjectTitle()), FHookEditWindow(std::move(hookEditWindow)) {
    FHook = SetWindowsHookEx(
        WH_CALLWNDPROC, [this](int code, WPARAM wParam, LPARAM lParam) { return HookProc(code, wParam, lParam); },
        nullptr, GetCurrentThreadId());
    FUseEditorHooks = GlobalConfig != nullptr && GlobalConfig->Options()->UseEI();
    GlobalIDEHook = this;
}

TQBRIDEHook::~TQBRIDEHook() {
    if (GlobalIDEHook == this) GlobalIDEHook = nullptr;
    if (FHook != nullptr) UnhookWindowsHookEx(FHook);
    TFrmOpenDialog::FreePanels();
}

LRESULT TQBRIDEHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam != 0) {
        try {
            MessageSent(*reinterpret_cast<const CWPSTRUCT*>(lParam));
        } catch (const Exception& e) {
            // The IDE's messages must go on whatever happens here.
            OutputDebugString("Exception in hook: " + e.Message());
        }
    }
    return CallNextHookEx(FHook, code, wParam, lParam);
}

void TQBRIDEHook::MessageSent(const CWPSTRUCT& message) {
    switch (message.message) {
    case WM_ACTIVATE: {
        // A click activates an editor window as much as the keyboard does.
        const WORD state = LOWORD(message.wParam);
        if (state != WA_ACTIVE && state != WA_CLICKACTIVE) return;
        if (!FUseEditorHooks || !FHookEditWindow) return;
        TWinControl* control = FindControl(message.hwnd);
        if (control != nullptr && control->ClassNameIs("TEDITWINDOW")) FHookEditWindow(control);
        return;
    }
    case WM_INITDIALOG:
        FDialogWindow = message.hwnd;
        return;
    case WM_SETTEXT: {
        if (message.hwnd != FDialogWindow || FDialogWindow == nullptr) return;
        HWND dialog = FDialogWindow;
        FDialogWindow = nullptr;
        if (TFrmOpenDialog::PanelActive() || message.lParam == 0) return;
        if (reinterpret_cast<const char*>(message.lParam) != FOpenProjectTitle) return;
        // Room for the whole class name and its zero.
        char className[sizeof StandardDialogClass + 1] = {};
        GetClassName(dialog, className, sizeof className);
        if (std::string(className) == StandardDialogClass) TFrmOpenDialog::CreateForDialog(dialog);
        return;
    }
    default:
        return;
    }
}
