#include "ide/QBRMenuManagerImpl.h"

#include <algorithm>

#include "config/QBRConfig.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "vcl/FormResource.h"
#include "win/Messages.h"

// Keeps the form texts of the add-in's static library linked in.
void QbrEmbeddedResources_qbr_addin_core();

QBR_IMPLEMENT_CLASS(TQBRMenu);

namespace {

constexpr const char* UnitName = "QBRMenuManagerImpl";
constexpr int NoMainMenuLine = 612;
constexpr int NoToolsMenuLine = 614;

// Provider capability indexes of the enabling rules.
constexpr int CapRemove = 0;
constexpr int CapDiff = 2;
constexpr int CapHistory = 3;
constexpr int CapProperties = 4;
constexpr int CapRunScc = 5;
constexpr int CapGetProjPath = 9;
constexpr int CapAddFromScc = 10;
constexpr int CapGetNoUI = 17;

constexpr int KeyBindingFlags = kfImplicitShift | kfImplicitModifier | kfImplicitKeypad;

// The image of each action in imglActions.
struct TActionImage {
    const char* Action;
    int Image;
};
constexpr TActionImage ActionImages[] = {
    {"acGetCurrnetFile", 0},     {"acCheckoutCurrentFile", 1}, {"acCheckInCurrentFile", 2},
    {"acUndoCheckoutCurrentFile", 3}, {"acShowDiff", 12},      {"acGetFiles", 4},
    {"acCheckoutFiles", 5},      {"acCheckInFiles", 6},        {"acUndoCheckoutFiles", 7},
    {"acGetUpdatedFiles", 17},   {"acCheckInModified", 18},    {"acRefreshStatus", 22},
    {"acSynchronize", 16},       {"acSynchronizeAll", 20},     {"acShowHistory", 13},
    {"acFileProperties", 19},    {"acProjectProperties", 24},  {"acAddCurrentFile", 8},
    {"acAddFiles", 9},           {"acRemoveCurrentFile", 10},  {"acRemoveFiles", 11},
    {"acShare", 15},             {"acSendMessage", 23},        {"acExecSourceControl", 14},
};

// The tool bar's buttons, left to right.
constexpr const char* ToolBarActions[] = {"acGetCurrnetFile", "acCheckoutCurrentFile", "acCheckInCurrentFile",
                                          "acUndoCheckoutCurrentFile"};

// The items whose visibility follows their action when disabled menus are hidden.
constexpr const char* HideableItems[] = {"QBRMnuGetCurrentFile",          "QBRMnuCheckOutCurrentFile",
                                         "QBRMnuCheckInCurrentFile",      "QBRMnuUndoCheckOutCurrentFile",
                                         "QBRMnuShowDifference",          "QBRMnuConnect"};

// The project manager's entries: name, caption, command kind (-1: the separator).
struct TPMEntry {
    const char* Name;
    const char* Caption;
    int Kind;
};
constexpr TPMEntry PMEntries[] = {
    {"QBRMnuPMSep1", "-", -1},
    {"QBRMnuPMGetLatest", "&Get Latest Version...", SCC_COMMAND_GET},
    {"QBRMnuPMCheckOut", "Check &Out...", SCC_COMMAND_CHECKOUT},
    {"QBRMnuPMCheckIn", "Check &In...", SCC_COMMAND_CHECKIN},
    {"QBRMnuPMUndoCheckOut", "&Undo Check Out...", SCC_COMMAND_UNCHECKOUT},
};

const TClassInfo& MenuResourceClass() {
    QbrEmbeddedResources_qbr_addin_core();
    return TQBRMenu::ClassInfo;
}

// The caption as a hint: no accelerator, no "...".
std::string ActionHint(const std::string& caption) {
    std::string hint = StripHotkey(caption);
    for (size_t pos; (pos = hint.find("...")) != std::string::npos;) hint.erase(pos, 3);
    return hint;
}

std::string Verb(const std::string& verb, const std::string& label) { return verb + " " + label; }

TCustomAction* AsAction(TObject* Sender) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    Assert(action != nullptr, "An update handler ran for something that is no action", UnitName, 0);
    return action;
}

void ReportException() {
    if (Application != nullptr) Application->HandleException(nullptr);
}

// The project of the group that lists the file (or is it); "" when none does.
std::string OwnerProjectFileName(const std::string& fileName) {
    TComPtr<IOTAProjectGroup> group = TIDEHelper::GetProjectGroup();
    if (!group) return {};
    for (int i = 0; i < group->GetProjectCount(); ++i) {
        TComPtr<IOTAProject> project = group->GetProject(i);
        if (!project) continue;
        if (SameFileName(project->GetFileName(), fileName)) return project->GetFileName();
        for (int k = 0; k < project->GetModuleCount(); ++k)
            if (SameFileName(project->GetModuleFileName(k), fileName)) return project->GetFileName();
    }
    return {};
}

TComPtr<IQBRFilesCommands> FilesCommands() {
    Assert(GlobalFilesCommands != nullptr, "The files commands are not running", UnitName, 0);
    return GlobalFilesCommands;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TQBRMenu

TQBRMenu::TQBRMenu(TComponent* AOwner) : TDataModule(AOwner, MenuResourceClass()) {
    auto find = [this](const char* name) {
        TComponent* c = FindComponent(name);
        if (c == nullptr) throw EComponentError(std::string("The menu has no component ") + name);
        return c;
    };
    FMnuSourceControl = dynamic_cast<TPopupMenu*>(find("MnuSourceControl"));
    FalSourceControl = dynamic_cast<TActionList*>(find("alSourceControl"));
    FimglActions = dynamic_cast<TImageList*>(find("imglActions"));
    try {
        // The images go first: moving the actions out of alSourceControl leaves it empty.
        AddImages();
        MoveActionsToIDE();
        CreateToolBar();
        CreateViewCommand();
        HookProjectManager();
        ApplyMenuOptions();
        // Whatever message arrives next ends the idle pass. (A message posted for it would wake
        // the loop and so start the next idle turn at once: the IDE would never wait.)
        FMessageHook = SetWindowsHookEx(
            WH_GETMESSAGE,
            [this](int code, WPARAM wParam, LPARAM lParam) {
                FIdlePass = false;
                return CallNextHookEx(FMessageHook, code, wParam, lParam);
            },
            nullptr, 0);
        if (Application != nullptr) {
            FOldOnIdle = Application->OnIdle;
            FIdleHooked = true;
            Application->OnIdle = [this](TObject* Sender, bool& Done) {
                FIdlePass = true;
                FPassChecked = false;
                if (FOldOnIdle) FOldOnIdle(Sender, Done);
            };
        }
    } catch (...) {
        UnhookProjectManager();
        if (FIdleHooked) Application->OnIdle = FOldOnIdle;
        if (FMessageHook != nullptr) UnhookWindowsHookEx(FMessageHook);
        delete FViewAction;
        delete FToolBar;
        throw;
    }
}

TQBRMenu::~TQBRMenu() {
    // Nothing of the add-in may stay reachable from the IDE once the library is gone.
    UnhookProjectManager();
    if (FIdleHooked && Application != nullptr) Application->OnIdle = FOldOnIdle;
    FIdleHooked = false;
    if (FMessageHook != nullptr) UnhookWindowsHookEx(FMessageHook);
    FMessageHook = nullptr;
    delete FViewAction;
    delete FToolBar;
    // Freeing the designed components takes the menu out of the IDE's main menu and the actions
    // out of its action list.
    BeforeDestruction();
}

void TQBRMenu::DeclareProperties(TPropertyBuilder<TQBRMenu>& p) {
#define QBR_MENU_METHOD(name) p.Method(#name, &TQBRMenu::name)
    QBR_MENU_METHOD(acGetCurrnetFileExecute);
    QBR_MENU_METHOD(acGetCurrnetFileUpdate);
    QBR_MENU_METHOD(acCheckoutCurrentFileExecute);
    QBR_MENU_METHOD(acCheckoutCurrentFileUpdate);
    QBR_MENU_METHOD(acCheckInCurrentFileExecute);
    QBR_MENU_METHOD(acCheckInCurrentFileUpdate);
    QBR_MENU_METHOD(acUndoCheckoutCurrentFileExecute);
    QBR_MENU_METHOD(acUndoCheckoutCurrentFileUpdate);
    QBR_MENU_METHOD(acShowDiffExecute);
    QBR_MENU_METHOD(acShowDiffUpdate);
    QBR_MENU_METHOD(acGetFilesExecute);
    QBR_MENU_METHOD(acGetFilesUpdate);
    QBR_MENU_METHOD(acCheckoutFilesExecute);
    QBR_MENU_METHOD(acCheckInFilesExecute);
    QBR_MENU_METHOD(acUndoCheckoutFilesExecute);
    QBR_MENU_METHOD(acGetUpdatedFilesExecute);
    QBR_MENU_METHOD(acCheckInModifiedExecute);
    QBR_MENU_METHOD(acRefreshStatusExecute);
    QBR_MENU_METHOD(acConnectedUpdate);
    QBR_MENU_METHOD(acSynchronizeExecute);
    QBR_MENU_METHOD(acSynchronizeUpdate);
    QBR_MENU_METHOD(acSynchronizeAllUpdate);
    QBR_MENU_METHOD(acShowHistoryExecute);
    QBR_MENU_METHOD(acShowHistoryUpdate);
    QBR_MENU_METHOD(acFilePropertiesExecute);
    QBR_MENU_METHOD(acFilePropertiesUpdate);
    QBR_MENU_METHOD(acProjectPropertiesExecute);
    QBR_MENU_METHOD(acProjectPropertiesUpdate);
    QBR_MENU_METHOD(acAddCurrentFileExecute);
    QBR_MENU_METHOD(acAddCurrentFileUpdate);
    QBR_MENU_METHOD(acAddCurrentProjectExecute);
    QBR_MENU_METHOD(acAddCurrentProjectUpdate);
    QBR_MENU_METHOD(acConnectProjectToSSExecute);
    QBR_MENU_METHOD(acConnectProjectToSSUpdate);
    QBR_MENU_METHOD(acAddFilesExecute);
    QBR_MENU_METHOD(acRemoveCurrentFileExecute);
    QBR_MENU_METHOD(acRemoveCurrentFileUpdate);
    QBR_MENU_METHOD(acRemoveFilesExecute);
    QBR_MENU_METHOD(acRemoveFilesUpdate);
    QBR_MENU_METHOD(acDatabasesExecute);
    QBR_MENU_METHOD(acShareExecute);
    QBR_MENU_METHOD(acShareUpdate);
    QBR_MENU_METHOD(acExecSourceControlExecute);
    QBR_MENU_METHOD(acExecSourceControlUpdate);
    QBR_MENU_METHOD(acOptionsExecute);
    QBR_MENU_METHOD(QBRMnuCheckUpdatesClick);
    QBR_MENU_METHOD(QBRMnuWebSiteClick);
    QBR_MENU_METHOD(QBRMnuJoinListClick);
    QBR_MENU_METHOD(QBRMnuBrowseMailingListClick);
    QBR_MENU_METHOD(QBRMnuSubmitSuggestionClick);
    QBR_MENU_METHOD(QBRMnuReportBugClick);
    QBR_MENU_METHOD(QBRMnuHelpContentsClick);
    QBR_MENU_METHOD(QBRMnuHelpAboutClick);
#undef QBR_MENU_METHOD
}

TCustomAction* TQBRMenu::Action(const std::string& name) const {
    auto* a = dynamic_cast<TCustomAction*>(FindComponent(name));
    if (a == nullptr) throw EComponentError("The menu has no action " + name);
    return a;
}

TMenuItem* TQBRMenu::Item(const std::string& name) const {
    auto* item = dynamic_cast<TMenuItem*>(FindComponent(name));
    if (item == nullptr) throw EComponentError("The menu has no item " + name);
    return item;
}

void TQBRMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TDataModule::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FToolBar) FToolBar = nullptr;
    if (AComponent == FViewAction) FViewAction = nullptr;
    if (AComponent == FPMStatusBar) FPMStatusBar = nullptr;
    if (AComponent == FPMPopupMenu) {
        FPMPopupMenu = nullptr;
        FPMOldOnPopup = nullptr;
    }
    std::erase(FPMItems, AComponent);
}

void TQBRMenu::MoveActionsToIDE() {
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    TCustomActionList* ideList = nta ? nta->GetActionList() : nullptr;
    while (FalSourceControl->ActionCount() > 0) {
        TContainedAction* contained = FalSourceControl->Actions(0);
        contained->SetActionList(ideList);
        if (ideList == nullptr) contained->SetActionList(nullptr);
        contained->SetCategory("Quillbridge");
        if (auto* action = dynamic_cast<TCustomAction*>(contained)) action->SetHint(ActionHint(action->Caption()));
    }
}

void TQBRMenu::AddImages() {
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    if (!nta) return;
    for (const TActionImage& entry : ActionImages) {
        TBitmap image;
        FimglActions->GetBitmap(entry.Image, &image);
        Action(entry.Action)->SetImageIndex(nta->AddMasked(&image, image.Pixel(15, 15)));
    }
    Action("acAddCurrentProject")->SetImageIndex(Action("acAddCurrentFile")->ImageIndex());
}

void TQBRMenu::CreateToolBar() {
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    TToolBar* standard = nta ? nta->GetToolBar("StandardToolBar") : nullptr;
    // An IDE without the standard tool bar offers nowhere to dock one.
    if (standard == nullptr || Application == nullptr || Application->MainForm() == nullptr) return;
    TCustomForm* mainForm = Application->MainForm();
    const TClassInfo* cls = ClassInfoOf(standard);
    TToolBar* bar = nullptr;
    if (cls != nullptr && cls->CanCreate()) bar = dynamic_cast<TToolBar*>(cls->Create(mainForm));
    if (bar == nullptr) bar = new TToolBar(mainForm);
    ReplaceLink(FToolBar, bar);
    bar->SetName("QuillbridgeToolBar");
    bar->SetCaption("Quillbridge");
    bar->OnGetSiteInfo = standard->OnGetSiteInfo;
    bar->Constraints()->SetMinHeight(standard->Constraints()->MinHeight());
    bar->Constraints()->SetMinWidth(standard->Constraints()->MinWidth());
    bar->SetDockSite(standard->DockSite());
    bar->SetDragKind(standard->DragKind());
    bar->SetDragMode(standard->DragMode());
    bar->SetPopupMenuComponent(standard->PopupMenuComponent());
    bar->OnStartDock = standard->OnStartDock;
    bar->OnEndDock = standard->OnEndDock;
    bar->SetShowHint(standard->ShowHint());
    bar->SetShowCaptions(standard->ShowCaptions());
    bar->SetParent(standard->Parent());
    bar->SetImages(standard->Images());
    bar->SetVisible(true);
    // Each new button takes the first place, so they are made from the right.
    for (auto it = std::rbegin(ToolBarActions); it != std::rend(ToolBarActions); ++it) {
        auto* button = new TToolButton(bar);
        button->SetLeft(0);
        button->SetParent(bar);
        button->SetAction(Action(*it));
    }
}

void TQBRMenu::CreateViewCommand() {
    if (Application == nullptr || Application->MainForm() == nullptr) return;
    TCustomForm* mainForm = Application->MainForm();
    auto* standard = dynamic_cast<TContainedAction*>(mainForm->FindComponent("ViewStandardCommand"));
    if (standard == nullptr) return;
    auto* view = new TAction(mainForm);
    ReplaceLink(FViewAction, view);
    view->SetActionList(standard->ActionList());
    view->SetName("ViewQuillbridgeCommand");
    view->SetCaption("Quill&bridge");
    view->SetCategory("View");
    auto findBar = [mainForm]() -> TControl* {
        TComPtr<INTAServices> nta = TIDE::NTAServices();
        if (nta) return nta->GetToolBar("QuillbridgeToolBar");
        return dynamic_cast<TControl*>(mainForm->FindComponent("QuillbridgeToolBar"));
    };
    view->OnExecute = [findBar](TObject*) {
        if (TControl* bar = findBar()) bar->SetVisible(!bar->Visible());
    };
    view->OnUpdate = [findBar, view](TObject*) {
        TControl* bar = findBar();
        view->SetChecked(bar != nullptr && bar->Visible());
    };
}

void TQBRMenu::HookProjectManager() {
    if (Screen == nullptr) return;
    TCustomForm* pm = Screen->FindForm("TProjectManagerForm");
    if (pm == nullptr) return;
    for (int i = 0; i < pm->ComponentCount() && (FPMStatusBar == nullptr || FPMPopupMenu == nullptr); ++i) {
        TComponent* c = pm->Components(i);
        if (auto* bar = dynamic_cast<TStatusBar*>(c)) ReplaceLink(FPMStatusBar, bar);
        if (auto* popup = dynamic_cast<TPopupMenu*>(c); popup && popup->Name() == "PopupMenu1" && !FPMPopupMenu) {
            ReplaceLink(FPMPopupMenu, popup);
            FPMOldOnPopup = popup->OnPopup;
            popup->OnPopup = [this](TObject* Sender) { PMPopup(Sender); };
        }
    }
}

void TQBRMenu::UnhookProjectManager() {
    RemovePMEntries();
    if (FPMPopupMenu != nullptr) {
        FPMPopupMenu->OnPopup = FPMOldOnPopup;
        TPopupMenu* popup = FPMPopupMenu;
        ReplaceLink(FPMPopupMenu, static_cast<TPopupMenu*>(nullptr));
        (void)popup;
    }
    FPMOldOnPopup = nullptr;
    ReplaceLink(FPMStatusBar, static_cast<TStatusBar*>(nullptr));
}

void TQBRMenu::RemovePMEntries() {
    // Freed items leave the pop-up; the free notification takes them off the list.
    while (!FPMItems.empty()) delete FPMItems.back();
}

void TQBRMenu::ApplyMenuOptions() { FHideDisabled = GlobalConfig != nullptr && GlobalConfig->Options()->HideDisabledMenus(); }

// ---------------------------------------------------------------------------------------------
// The cache

void TQBRMenu::DropCache() {
    FContextProviderValid = false;
    FProjectNameValid = false;
    FStatusValid = false;
    FConnectedValid = false;
}

void TQBRMenu::ResetState() {
    EndIdlePass();
    DropCache();
}

void TQBRMenu::EndIdlePass() { FIdlePass = false; }

void TQBRMenu::CheckContext() {
    if (FIdlePass && FPassChecked) return;
    if (FIdlePass) FPassChecked = true;
    // Both names are read: a change of the module alone would leave the project's name to the
    // next update, which would drop the cache once more and ask every status again.
    const std::string module = TIDEHelper::GetCurrentModuleFileName();
    const std::string project = TIDEHelper::GetCurrentProjectFileName();
    if (module == FModuleFileName && project == FProjectFileName) return;
    FModuleFileName = module;
    FModuleShortName = ExtractFileName(module);
    FProjectFileName = project;
    DropCache();
}

bool TQBRMenu::HasItem() {
    Status();
    return FHasItem;
}

int TQBRMenu::Status() {
    if (FStatusValid) return FStatus;
    FStatusValid = true;
    FHasItem = false;
    FItemProvider = nullptr;
    FStatus = 3;
    try {
        TComPtr<IQBRItem> item = GlobalModuleManager ? GlobalModuleManager->CurrentModuleItem() : nullptr;
        FHasItem = item != nullptr;
        if (item) {
            FItemProvider = item->Provider();
            FStatus = item->StatusClass();
        }
    } catch (...) {
        FStatus = 3;
        ReportException();
    }
    return FStatus;
}

bool TQBRMenu::Connected() {
    if (!FConnectedValid) {
        TComPtr<IQBRProject> project = CurrentProject();
        FConnected = project && project->IsConnected();
        FConnectedValid = true;
    }
    return FConnected;
}

const std::string& TQBRMenu::ProjectName() {
    if (!FProjectNameValid) {
        FProjectName = ExtractBaseName(FProjectFileName);
        FProjectNameValid = true;
    }
    return FProjectName;
}

std::string TQBRMenu::FileLabel() { return FModuleShortName.empty() ? "Current File" : FModuleShortName; }

std::string TQBRMenu::ProjectLabel() { return ProjectName().empty() ? "Current Project" : ProjectName(); }

TComPtr<IQBRProvider> TQBRMenu::ContextProvider() {
    if (FContextProviderValid) return FContextProvider;
    FContextProvider = nullptr;
    // The status of this cache period, asked at most once: a status left from an earlier period
    // would name the provider of another file.
    if (Status() != 3 && FHasItem && FItemProvider) {
        FContextProvider = FItemProvider;
    } else if (Connected()) {
        if (TComPtr<IQBRProject> project = CurrentProject()) FContextProvider = project->Provider();
    } else if (GlobalProviderManager) {
        FContextProvider = GlobalProviderManager->CurrentProvider();
    }
    FContextProviderValid = true;
    return FContextProvider;
}

bool TQBRMenu::Can(int capability) {
    TComPtr<IQBRProvider> provider = ContextProvider();
    return provider && provider->HasCapability(capability);
}

void TQBRMenu::SetEnabled(TObject* Sender, bool enabled) { AsAction(Sender)->SetEnabled(enabled); }

void TQBRMenu::SetCaption(TObject* Sender, const std::string& caption) { AsAction(Sender)->SetCaption(caption); }

TComPtr<IQBRProject> TQBRMenu::CurrentProject() {
    return GlobalProjectManager ? GlobalProjectManager->CurrentProject() : nullptr;
}

void TQBRMenu::RunSingle(int kind) { FilesCommands()->ExecuteCommand(kind, true, true); }

void TQBRMenu::RunList(int kind) { FilesCommands()->ExecuteCommand(kind, false, true); }

// ---------------------------------------------------------------------------------------------
// The menu itself

void TQBRMenu::MenuFirstClick(TObject* Sender) {
    TMenuItem* root = FMnuSourceControl->Items();
    root->OnClick = [this](TObject* s) { MenuDropDown(s); };
    const char own = GetHotkey(root->Caption());
    TMenuItem* bar = root->Parent();
    if (bar != nullptr) {
        for (int i = 0; i < bar->Count(); ++i) {
            TMenuItem* other = bar->Items(i);
            if (other == root || GetHotkey(other->Caption()) != own) continue;
            bar->RethinkHotkeys();
            if (GlobalConfig != nullptr) GlobalConfig->Options()->SetMenuCaption(root->Caption());
            break;
        }
    }
    MenuDropDown(Sender);
}

void TQBRMenu::MenuDropDown(TObject*) {
    ResetState();
    TCustomAction* addProject = Action("acAddCurrentProject");
    addProject->Update();
    Item("QBRMnuAddCurrentFile")->SetAction(addProject->Enabled() ? addProject : Action("acAddCurrentFile"));
    TCustomAction* connect = Action("acConnectProjectToSS");
    connect->Update();
    Item("QBRMnuConnect")->SetAction(connect);
    CheckContext();
    Item("QBRMnuFiles")->SetEnabled(Connected());
    for (const char* name : HideableItems) {
        TMenuItem* item = Item(name);
        auto* action = dynamic_cast<TCustomAction*>(item->Action());
        if (action == nullptr) continue;
        action->Update();
        item->SetVisible(!FHideDisabled || action->Enabled());
    }
}

void TQBRMenu::PMPopup(TObject* Sender) {
    EndIdlePass();
    // The IDE's own handler may rebuild the pop-up; ours are added again after it, never twice.
    RemovePMEntries();
    if (FPMOldOnPopup) FPMOldOnPopup(Sender);
    if (FPMPopupMenu == nullptr) return;
    const std::string file = FPMStatusBar ? FPMStatusBar->SimpleText() : std::string();
    if (file.empty() || !GlobalModuleManager) return;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(file);
    if (!item || !item->IsControlled()) return;
    TComPtr<IQBRProvider> provider = item->Provider();
    const bool checkedOut = item->StatusClass() == 2;
    for (const TPMEntry& entry : PMEntries) {
        auto* mi = new TMenuItem(this);
        mi->SetName(entry.Name);
        mi->SetCaption(entry.Caption);
        if (entry.Kind >= 0) {
            mi->SetTag(entry.Kind);
            mi->OnClick = [this](TObject* s) { PMCommandClick(s); };
        }
        if (entry.Kind == SCC_COMMAND_GET) mi->SetVisible(!(provider && provider->HasCapability(CapGetNoUI)));
        if (entry.Kind == SCC_COMMAND_CHECKOUT) mi->SetEnabled(!checkedOut);
        if (entry.Kind == SCC_COMMAND_CHECKIN || entry.Kind == SCC_COMMAND_UNCHECKOUT) mi->SetEnabled(checkedOut);
        FPMItems.push_back(mi);
        FPMPopupMenu->Items()->Add(mi);
    }
}

void TQBRMenu::PMCommandClick(TObject* Sender) {
    EndIdlePass();
    auto* mi = dynamic_cast<TMenuItem*>(Sender);
    if (mi == nullptr) return;
    const int kind = static_cast<int>(mi->Tag());
    const std::string file = FPMStatusBar ? FPMStatusBar->SimpleText() : std::string();
    if (file.empty() || !GlobalModuleManager) return;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(file);
    if (!item) return;
    TComPtr<IQBRFilesCommands> commands = FilesCommands();
    // The file's own project, not the current one: the pop-up may show any project of the group.
    const std::string owner = OwnerProjectFileName(file);
    TComPtr<IQBRProject> project =
        !owner.empty() && GlobalProjectManager ? GlobalProjectManager->ProjectByFileName(owner) : nullptr;
    commands->SetProject(project.Get());
    commands->SetItem(item.Get());
    commands->ExecuteCommand(kind, true, true);
}

// ---------------------------------------------------------------------------------------------
// Actions

void TQBRMenu::acGetCurrnetFileExecute(TObject*) { RunSingle(SCC_COMMAND_GET); }
void TQBRMenu::acCheckoutCurrentFileExecute(TObject*) { RunSingle(SCC_COMMAND_CHECKOUT); }
void TQBRMenu::acCheckInCurrentFileExecute(TObject*) { RunSingle(SCC_COMMAND_CHECKIN); }
void TQBRMenu::acUndoCheckoutCurrentFileExecute(TObject*) { RunSingle(SCC_COMMAND_UNCHECKOUT); }
void TQBRMenu::acAddCurrentFileExecute(TObject*) { RunSingle(SCC_COMMAND_ADD); }
void TQBRMenu::acRemoveCurrentFileExecute(TObject*) { RunSingle(SCC_COMMAND_REMOVE); }
void TQBRMenu::acGetFilesExecute(TObject*) { RunList(SCC_COMMAND_GET); }
void TQBRMenu::acCheckoutFilesExecute(TObject*) { RunList(SCC_COMMAND_CHECKOUT); }
void TQBRMenu::acCheckInFilesExecute(TObject*) { RunList(SCC_COMMAND_CHECKIN); }
void TQBRMenu::acUndoCheckoutFilesExecute(TObject*) { RunList(SCC_COMMAND_UNCHECKOUT); }
void TQBRMenu::acRemoveFilesExecute(TObject*) { RunList(SCC_COMMAND_REMOVE); }

void TQBRMenu::acAddFilesExecute(TObject*) {
    TComPtr<IQBRFilesCommands> commands = FilesCommands();
    commands->SetCheckMode(2);
    commands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
}

void TQBRMenu::acGetUpdatedFilesExecute(TObject*) {
    TComPtr<IQBRFilesCommands> commands = FilesCommands();
    commands->SetCheckMode(2);
    commands->GetUpdatedFiles();
}

void TQBRMenu::acCheckInModifiedExecute(TObject*) {
    TComPtr<IQBRFilesCommands> commands = FilesCommands();
    commands->SetCheckMode(2);
    commands->CheckInModifiedFiles();
}

void TQBRMenu::acSynchronizeExecute(TObject*) {
    TComPtr<IQBRFilesCommands> commands = FilesCommands();
    commands->SetCheckMode(2);
    commands->SynchronizeFiles();
}

// Difference, history and properties act on the item their rule was enabled from.
void TQBRMenu::acShowDiffExecute(TObject*) {
    if (TComPtr<IQBRItem> item = GlobalModuleManager ? GlobalModuleManager->CurrentModuleItem() : nullptr)
        item->ShowDifferences();
}

void TQBRMenu::acShowHistoryExecute(TObject*) {
    if (TComPtr<IQBRItem> item = GlobalModuleManager ? GlobalModuleManager->CurrentModuleItem() : nullptr)
        item->ShowHistory();
}

void TQBRMenu::acFilePropertiesExecute(TObject*) {
    if (TComPtr<IQBRItem> item = GlobalModuleManager ? GlobalModuleManager->CurrentModuleItem() : nullptr)
        item->ShowProperties();
}

void TQBRMenu::acExecSourceControlExecute(TObject*) {
    TComPtr<IQBRItem> item = GlobalModuleManager ? GlobalModuleManager->CurrentEditorItem() : nullptr;
    if (item && item->IsControlled()) {
        item->RunSourceControl();
        return;
    }
    if (GlobalProjectCommands) GlobalProjectCommands->RunSourceControl(CurrentProject().Get());
}

void TQBRMenu::acRefreshStatusExecute(TObject*) {
    TComPtr<IQBRItemsManagerImpl> items;
    if (GlobalItemsManager && Supports(GlobalItemsManager.Get(), items)) items->RefreshAll();
}

void TQBRMenu::acAddCurrentProjectExecute(TObject*) {
    if (GlobalProjectCommands) GlobalProjectCommands->AddProject(CurrentProject().Get());
}

void TQBRMenu::acConnectProjectToSSExecute(TObject*) {
    if (GlobalProjectCommands) GlobalProjectCommands->ConnectProject(CurrentProject().Get());
}

void TQBRMenu::acShareExecute(TObject*) {
    if (GlobalProjectCommands) GlobalProjectCommands->ShareFiles(CurrentProject().Get());
}

void TQBRMenu::acProjectPropertiesExecute(TObject*) {
    if (GlobalProjectCommands) GlobalProjectCommands->ShowProjectProperties(CurrentProject().Get());
}

void TQBRMenu::acOptionsExecute(TObject*) {
    if (GlobalCommands) GlobalCommands->ShowOptions();
}

void TQBRMenu::acDatabasesExecute(TObject*) {}

void TQBRMenu::QBRMnuCheckUpdatesClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->CheckForUpdates(false);
}
void TQBRMenu::QBRMnuWebSiteClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->OpenWebSite();
}
void TQBRMenu::QBRMnuJoinListClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->JoinMailingList();
}
void TQBRMenu::QBRMnuBrowseMailingListClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->BrowseMailingList();
}
void TQBRMenu::QBRMnuSubmitSuggestionClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->SubmitSuggestion();
}
void TQBRMenu::QBRMnuReportBugClick(TObject*) {
    if (GlobalWebCommands) GlobalWebCommands->ReportBug();
}
void TQBRMenu::QBRMnuHelpContentsClick(TObject*) {
    if (GlobalCommands) GlobalCommands->ShowHelpContents();
}
void TQBRMenu::QBRMnuHelpAboutClick(TObject*) {
    if (GlobalCommands) GlobalCommands->ShowAbout();
}

// The enabling rules.

void TQBRMenu::acGetCurrnetFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() != 3 && !Can(CapGetNoUI));
    SetCaption(Sender, Verb("&Get", FileLabel()));
}

void TQBRMenu::acCheckoutCurrentFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() < 2);
    SetCaption(Sender, Verb("Check &Out", FileLabel()));
}

void TQBRMenu::acCheckInCurrentFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() == 2);
    SetCaption(Sender, Verb("Check &In", FileLabel()));
}

void TQBRMenu::acUndoCheckoutCurrentFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() == 2);
    SetCaption(Sender, Verb("&Undo Check Out", FileLabel()));
}

void TQBRMenu::acShowDiffUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() != 3 && Can(CapDiff));
}

void TQBRMenu::acShowHistoryUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() != 3 && Can(CapHistory));
}

void TQBRMenu::acFilePropertiesUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() != 3 && Can(CapProperties));
    if (TComPtr<IQBRProvider> provider = ContextProvider()) SetCaption(Sender, Format("%s &Properties...", provider->SccName()));
}

void TQBRMenu::acAddCurrentFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() == 3 && Connected());
    SetCaption(Sender, Verb("&Add", FileLabel()));
}

void TQBRMenu::acRemoveCurrentFileUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, HasItem() && Status() != 3 && Can(CapRemove));
    SetCaption(Sender, Verb("&Remove", FileLabel()));
}

void TQBRMenu::acGetFilesUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected() && !Can(CapGetNoUI));
}

void TQBRMenu::acConnectedUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected());
}

void TQBRMenu::acSynchronizeUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected());
    SetCaption(Sender, Verb("Synchroni&ze", ProjectLabel()));
}

void TQBRMenu::acProjectPropertiesUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected());
    SetCaption(Sender, Format("%s &Properties...", ProjectLabel()));
}

void TQBRMenu::acRemoveFilesUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected() && Can(CapRemove));
}

void TQBRMenu::acShareUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, Connected() && Can(CapAddFromScc));
}

void TQBRMenu::acAddCurrentProjectUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, !ProjectName().empty() && !Connected() && Can(CapGetProjPath));
    SetCaption(Sender, Verb("&Add", ProjectLabel()));
}

void TQBRMenu::acConnectProjectToSSUpdate(TObject* Sender) {
    CheckContext();
    SetEnabled(Sender, !ProjectName().empty() && !Connected() && Can(CapGetProjPath));
    SetCaption(Sender, Format("&Connect %s to Existing Project", ProjectLabel()));
}

void TQBRMenu::acExecSourceControlUpdate(TObject* Sender) {
    CheckContext();
    TComPtr<IQBRProvider> provider = ContextProvider();
    SetEnabled(Sender, provider && provider->HasCapability(CapRunScc));
    if (provider) SetCaption(Sender, "&" + provider->SccName() + "...");
}

void TQBRMenu::acSynchronizeAllUpdate(TObject* Sender) { SetEnabled(Sender, false); }

// ---------------------------------------------------------------------------------------------
// TQBRMenuKeyboards

namespace {

void BindItems(TMenuItem* parent, IOTAKeyBindingServices* services) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Count() > 0) {
            BindItems(item, services);
            continue;
        }
        if (item->IsLine() || GlobalConfig == nullptr) continue;
        const auto key = static_cast<TShortCut>(GlobalConfig->Options()->GetShortCut(item->Name()));
        if (key != 0) services->AddKeyBinding(&key, 1, KeyBindingFlags, "Brenwick.Quillbridge", item->Name());
    }
}

}  // namespace

void TQBRMenuKeyboards::BindKeyboard(IOTAKeyBindingServices* bindingServices) {
    if (bindingServices != nullptr && FMenu != nullptr) BindItems(FMenu->MnuSourceControl()->Items(), bindingServices);
}

// ---------------------------------------------------------------------------------------------
// TQBRMenuManagerImpl

TQBRMenuManagerImpl::TQBRMenuManagerImpl() {
    FMenu = std::make_unique<TQBRMenu>(nullptr);
    InsertMenu();
    RegisterKeys();
}

TQBRMenuManagerImpl::~TQBRMenuManagerImpl() {
    try {
        UnregisterKeys();
    } catch (...) {
        ReportException();
    }
    FMenu.reset();
}

void TQBRMenuManagerImpl::InsertMenu() {
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    TMainMenu* mainMenu = nta ? nta->GetMainMenu() : nullptr;
    Assert(mainMenu != nullptr, "The IDE has no main menu", UnitName, NoMainMenuLine);
    TMenuItem* tools = FindMenuItem("ToolsMenu", mainMenu->Items());
    Assert(tools != nullptr, "The IDE's main menu has no Tools menu", UnitName, NoToolsMenuLine);
    TMenuItem* root = FMenu->MnuSourceControl()->Items();
    root->SetCaption(GlobalConfig != nullptr ? GlobalConfig->Options()->MenuCaption() : "S&ource Control");
    root->SetName("QBRMenu");
    // In the IDE's bar the tree would follow the main menu's automatic accelerators and lines.
    root->SetAutoHotkeys(maManual);
    root->SetAutoLineReduction(maManual);
    TQBRMenu* menu = FMenu.get();
    root->OnClick = [menu](TObject* Sender) { menu->MenuFirstClick(Sender); };
    mainMenu->Items()->Insert(tools->MenuIndex() + 1, root);
}

void TQBRMenuManagerImpl::RegisterKeys() {
    TComPtr<IOTAKeyboardServices> keyboard = TIDE::KeyboardServices();
    if (!keyboard) return;
    FKeyBindingIndex = keyboard->AddKeyboardBinding(MakeInterfaced<TQBRMenuKeyboards>(FMenu.get()).Get());
}

void TQBRMenuManagerImpl::UnregisterKeys() {
    if (FKeyBindingIndex == -1) return;
    TComPtr<IOTAKeyboardServices> keyboard = TIDE::KeyboardServices();
    Assert(keyboard != nullptr, "The IDE offers no keyboard services", UnitName, 0);
    const int index = FKeyBindingIndex;
    FKeyBindingIndex = -1;
    keyboard->RemoveKeyboardBinding(index);
}

void TQBRMenuManagerImpl::ApplyMenuOptions() { FMenu->ApplyMenuOptions(); }

void TQBRMenuManagerImpl::RebindKeys() {
    UnregisterKeys();
    RegisterKeys();
}

void TQBRMenuManagerImpl::ResetState() { FMenu->ResetState(); }

TComPtr<IQBRMenuManager> NewMenuManager() {
    TComPtr<INTAServices> nta = TIDE::NTAServices();
    if (!nta || nta->GetMainMenu() == nullptr) return nullptr;
    try {
        return MakeInterfaced<TQBRMenuManagerImpl>();
    } catch (const EAssertionFailed&) {
        ReportException();
        return nullptr;
    }
}
