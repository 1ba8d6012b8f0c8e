#include "lifecycle/QBRManager.h"

#include <utility>

#include "commands/QBRCommandHooks.h"
#include "commands/QBRCommandsImpl.h"
#include "commands/QBRFilesCommandsImpl.h"
#include "commands/QBRProjectCommandsImpl.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "ide/QBRAddRemoveNotifier.h"
#include "ide/QBRDelayedDispatcherImpl.h"
#include "ide/QBREditHookComp.h"
#include "ide/QBRHintWindow.h"
#include "ide/QBRIDEHook.h"
#include "ide/QBRIDENotifier.h"
#include "ide/QBRLockMenuImpl.h"
#include "ide/QBRMenuManagerImpl.h"
#include "ide/QBRMsgLogImpl.h"
#include "ide/QBRNotifiers.h"
#include "ide/uFrmOpenDialog.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "model/QBRModuleManagerImpl.h"
#include "model/QBRProjectsImpl.h"
#include "model/QBRProvidersImpl.h"
#include "model/uQBRFormNotifier.h"
#include "web/QBRWebCommandsImpl.h"
#include "ota/ToolIntf.h"
#include "vcl/Forms.h"
#include "win/CommandLine.h"
#include "win/Mutex.h"
#include "win/Presenter.h"
#include "win/Registry.h"

namespace {

constexpr UINT DisableQuestionShiftFlags = 36;  // Yes is the default button
constexpr UINT DisableQuestionFlags = 292;      // No is the default button

// Inside a catch block: the IDE's exception report, which never raises itself.
void ReportException() {
    if (Application != nullptr) Application->HandleException(nullptr);
}

// A step that creates a service and publishes its interface in a global; releasing clears it.
template <class Impl, class I>
TQBRServiceStep PublishStep(const char* name, TComPtr<I>& global) {
    return {name, [&global](TQBRManager&) { global = MakeInterfaced<Impl>(); },
            [&global](TQBRManager&) { global = nullptr; }};
}

// The IDE's notifiers: registered with the IDE, held here for the time they are.
TComPtr<IQBRIDENotifier> IDENotifier;
TQBRAddRemoveNotifier* AddRemoveNotifier = nullptr;

}  // namespace

TQBRServiceSteps TQBRManager::ServiceSteps() {
    // Each later service takes its place here; the reverse of this list is the order of release.
    //   notifiers manager, menu manager, delayed dispatcher, IDE hook,
    //   edit hook manager, open dialog,
    //   IDE notifier (create; register), add/remove notifier (create; register),
    //   lock menu, project commands, files commands, commands, web commands,
    //   the one-time mailing-list tip, the automatic update check.
    return {
        PublishStep<TQBRMsgLogImpl>("message log", GlobalMsgLog),
        PublishStep<TQBRProviderManagerImpl>("provider manager", GlobalProviderManager),
        PublishStep<TQBRProjectManagerImpl>("project manager", GlobalProjectManager),
        PublishStep<TQBRItemsManagerImpl>("items manager", GlobalItemsManager),
        PublishStep<TQBRModuleManagerImpl>("module manager", GlobalModuleManager),
        {"notifiers manager", [](TQBRManager&) { GlobalNotifiersManager = new TQBRNotifiersManager; },
         [](TQBRManager&) { delete std::exchange(GlobalNotifiersManager, nullptr); }},
        {"hint manager", [](TQBRManager& m) { m.FHintManager = std::make_unique<TQBRHintManager>(); },
         [](TQBRManager& m) { m.FHintManager.reset(); }},
        {"menu manager", [](TQBRManager&) { GlobalMenuManager = NewMenuManager(); },
         [](TQBRManager&) { GlobalMenuManager = nullptr; }},
        {"delayed dispatcher",
         [](TQBRManager&) {
             GlobalDelayedDispatcher = new TQBRDelayedDispatcher();
             PostRefreshHook = PostDelayedRefresh;
             PostCheckOutPromptHook = [](const std::string& fileName) {
                 if (GlobalDelayedDispatcher != nullptr) GlobalDelayedDispatcher->PostCheckOutPrompt(fileName);
             };
         },
         [](TQBRManager&) {
             PostCheckOutPromptHook = nullptr;
             PostRefreshHook = nullptr;
             delete std::exchange(GlobalDelayedDispatcher, nullptr);
         }},
        {"IDE hook", [](TQBRManager& m) { m.FIDEHook = std::make_unique<TQBRIDEHook>(); },
         [](TQBRManager& m) { m.FIDEHook.reset(); }},
        {"edit hook manager",
         [](TQBRManager&) {
             CreateEditHookManager();
             // The deferred refresh brings the editors' status panels up to date.
             RefreshEditorStatusHook = [] {
                 if (GlobalEditHookManager != nullptr) GlobalEditHookManager->RefreshStatus();
             };
         },
         [](TQBRManager&) {
             RefreshEditorStatusHook = nullptr;
             FreeEditHookManager();
         }},
        {"open dialog", [](TQBRManager& m) { m.FOpenDialog = std::make_unique<TKDLOpenDialog>(); },
         [](TQBRManager& m) { m.FOpenDialog.reset(); }},
        {"IDE notifier", [](TQBRManager&) { IDENotifier = MakeInterfaced<TQBRIDENotifier>(); },
         [](TQBRManager&) {
             // The form notifiers it attached would outlive the library in the IDE's modules.
             UninstallFormNotifiers();
             IDENotifier = nullptr;
         }},
        {"IDE notifier registration", [](TQBRManager&) { IDENotifier->Register(); },
         [](TQBRManager&) { IDENotifier->Unregister(); }},
        {"add/remove notifier", [](TQBRManager&) { AddRemoveNotifier = new TQBRAddRemoveNotifier; },
         [](TQBRManager&) { std::exchange(AddRemoveNotifier, nullptr)->Release(); }},
        {"add/remove notifier registration",
         [](TQBRManager&) {
             if (ToolServices != nullptr) ToolServices->AddNotifier(AddRemoveNotifier);
         },
         [](TQBRManager&) {
             if (ToolServices != nullptr) ToolServices->RemoveNotifier(AddRemoveNotifier);
         }},
        {"lock menu", [](TQBRManager&) { GlobalLockMenu = NewLockMenu(); },
         [](TQBRManager&) { GlobalLockMenu = nullptr; }},
        PublishStep<TQBRProjectCommandsImpl>("project commands", GlobalProjectCommands),
        PublishStep<TQBRFilesCommandsImpl>("files commands", GlobalFilesCommands),
        PublishStep<TQBRCommandsImpl>("commands", GlobalCommands),
        PublishStep<TQBRWebCommandsImpl>("web commands", GlobalWebCommands),
        {"mailing-list tip", [](TQBRManager&) { ShowJoinListTip(); }, nullptr},
        {"update check", [](TQBRManager&) { RunAutomaticUpdateCheck(); }, nullptr},
    };
}

std::string TQBRManager::MutexName() { return "QBR" + IdeTag; }

TQBRManager::TQBRManager() : TQBRManager(ServiceSteps()) {}

TQBRManager::TQBRManager(TQBRServiceSteps services) : FServices(std::move(services)) {
    try {
        Construct();
    } catch (...) {
        Destroy();
        throw;
    }
}

TQBRManager::~TQBRManager() { Destroy(); }

void TQBRManager::Construct() {
    // Never closed: the name stays visible for as long as the IDE runs. A failure is no reason
    // not to start.
    CreateMutex(nullptr, FALSE, MutexName().c_str());

    FConfig = std::make_unique<TQBRConfig>();
    GlobalConfig = FConfig.get();

    if (DisableCheck()) {
        FDisabled = true;
        return;
    }
    for (TQBRServiceStep& step : FServices) {
        step.Create(*this);
        ++FCreated;
    }
}

void TQBRManager::Destroy() noexcept {
    if (FConfig) {
        try {
            FConfig->Save();
        } catch (...) {
            ReportException();
        }
    }
    while (FCreated > 0) {
        TQBRServiceStep& step = FServices[--FCreated];
        if (!step.Release) continue;
        try {
            step.Release(*this);
        } catch (...) {
            ReportException();
        }
    }
    if (GlobalConfig == FConfig.get()) GlobalConfig = nullptr;
    FConfig.reset();
}

bool TQBRManager::DisableCheck() {
    if (FindCmdLineSwitch("QbrOff")) return true;
    const bool shift = IsShiftDown();
    if (!shift && !GlobalConfig->Options()->ShowDisableMessage()) return false;
    return ShowMessageBox("Would you like to disable Quillbridge in this session?",
                          shift ? DisableQuestionShiftFlags : DisableQuestionFlags, 0) == IDYES;
}

std::string AddInVersion() {
    std::string dllName;
    try {
        TRegistry reg(KEY_READ);
        if (reg.OpenKey(ProductIdeKey, false)) dllName = reg.ReadString("DllName");
    } catch (const ERegistryException&) {
        return {};
    }
    return dllName.empty() ? std::string() : GetFileVersion(dllName);
}
