#include "ide/QBRDelayedDispatcherImpl.h"

#include <optional>

#include "commands/QBRCommandHooks.h"
#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRTypes.h"
#include "scc/SccContext.h"
#include "vcl/Forms.h"
#include "win/Messages.h"
#include "win/Windows.h"

namespace {
constexpr UINT CheckOutPromptFlags = 36;  // yes/no
}

std::function<void()> RefreshEditorStatusHook;
TQBRDelayedDispatcher* GlobalDelayedDispatcher = nullptr;

void PostDelayedRefresh() {
    if (GlobalDelayedDispatcher != nullptr) GlobalDelayedDispatcher->PostRefresh();
}

std::string CheckOutPromptText(const std::string& fileName) {
    return fileName + "\rThe file is under source control and has read-only attributes.\r"
                      "Would you like to check it out?\r(Note: Your last change will be discarded)";
}

TQBRDelayedDispatcher::TQBRDelayedDispatcher() {
    FWindow = AllocateHWnd([this](TMessage& message) { WndProc(message); });
    SccCallsEndedHook = [this] { ResumeHeldBack(); };
}

TQBRDelayedDispatcher::~TQBRDelayedDispatcher() {
    SccCallsEndedHook = nullptr;
    DeallocateHWnd(FWindow);
}

bool TQBRDelayedDispatcher::Busy() { return FileOperationRunning() || SccCallInProgress(); }

void TQBRDelayedDispatcher::PostRefresh() {
    if (FRefreshPosted) return;
    FRefreshPosted = PostMessage(FWindow, QBRDispatchMessage, DispatchRefresh, 0) != FALSE;
}

void TQBRDelayedDispatcher::PostCheckOutPrompt(const std::string& fileName) {
    FPrompts.Post(FWindow, QBRDispatchMessage, fileName, true, DispatchCheckOutPrompt);
}

void TQBRDelayedDispatcher::WndProc(TMessage& message) {
    if (message.Msg == QBRDispatchMessage) {
        try {
            if (message.WParam == DispatchRefresh) {
                FRefreshPosted = false;
                Refresh();
            } else if (message.WParam == DispatchCheckOutPrompt) {
                // Only a block this dispatcher made is taken (and freed).
                if (std::optional<std::string> fileName = FPrompts.Take(static_cast<std::uintptr_t>(message.LParam)))
                    CheckOutPrompt(*fileName);
            }
        } catch (...) {
            HandleCurrentException();
        }
        return;
    }
    if (message.Msg == WM_ACTIVATEAPP && message.WParam != 0) {
        try {
            TComPtr<IQBRItemsManagerImpl> items;
            if (GlobalConfig != nullptr && GlobalConfig->Options()->RefreshStatusOnActivate() && GlobalItemsManager &&
                GlobalItemsManager.Supports(items))
                items->RefreshAll();
        } catch (...) {
            HandleCurrentException();
        }
        return;
    }
    message.Result = DefWindowProc(FWindow, message.Msg, message.WParam, message.LParam);
}

void TQBRDelayedDispatcher::Refresh() {
    // A refresh from inside an operation would query statuses the operation is changing, and
    // re-enable the panels it suspended.
    if (Busy()) {
        FRefreshHeld = true;
        return;
    }
    FRefreshHeld = false;
    if (RefreshEditorStatusHook) RefreshEditorStatusHook();
    if (GlobalMenuManager) GlobalMenuManager->ResetState();
    std::vector<std::string> prompts = std::move(FHeldPrompts);
    FHeldPrompts.clear();
    for (const std::string& name : prompts) PostCheckOutPrompt(name);
}

void TQBRDelayedDispatcher::ResumeHeldBack() {
    if (HoldsBack() && !Busy()) {
        FRefreshHeld = true;
        PostRefresh();
    }
}

void TQBRDelayedDispatcher::CheckOutPrompt(const std::string& fileName) {
    if (Busy()) {
        FHeldPrompts.push_back(fileName);
        return;
    }
    if (!GlobalModuleManager || !GlobalFilesCommands) return;
    // The form that was changed, whichever module is current by now.
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(fileName);
    if (!item) return;
    const bool silent = GlobalConfig != nullptr && GlobalConfig->Options()->SilentAutoCheckout();
    if (!silent && ShowMessageBox(CheckOutPromptText(item->FileName()), CheckOutPromptFlags, 0) != IDYES) return;
    const bool dialog = GlobalConfig != nullptr && GlobalConfig->Options()->AutoCheckoutCommentDialog();
    GlobalFilesCommands->SetItem(item.Get());
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true, dialog);
}
