#include "ide/QBREditHookComp.h"

#include <algorithm>
#include <array>
#include <functional>

#include "commands/QBRCommandHooks.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "ide/IDEHelpers.h"
#include "ide/QBRGlobalComponents.h"
#include "lifecycle/KDLSysUtils.h"
#include "sccapi/SccApi.h"
#include "win/Keyboard.h"
#include "win/Messages.h"

QBR_IMPLEMENT_CLASS(TQBREditHookComp);

TQBREditHookManager* GlobalEditHookManager = nullptr;

namespace {

constexpr UINT CheckOutQuestionFlags = 36;  // yes/no question
constexpr int CheckOutQuestionHelp = 104;
constexpr int StatusPanelWidth = 153;
constexpr int SccCapGetNoUI = 17;
constexpr int SccCapDiff = 2;
constexpr int StatusNotControlled = 3;
constexpr int StatusCheckedOut = 2;

struct TMenuEntry {
    const char* Caption;
    const char* Name;
    int Image;
};

// Captions name source control in general: the provider in charge may be any.
constexpr std::array<TMenuEntry, 7> SubMenuEntries = {{
    {"&Get Latest Version", "QBRPMenuGet", 0},
    {"Check &Out", "QBRPMenuCheckOut", 1},
    {"Check &In", "QBRPMenuCheckIn", 2},
    {"&Undo Check Out", "QBRPMenuUndoCheck", 3},
    {"Show &Difference...", "QBRSMenuShowDiff", 14},
    {"&Add to Source Control...", "QBRSMenuAddFile", 4},
    {"Add &Project to Source Control...", "QBRSMenuAddProj", 4},
}};

constexpr std::array<TMenuEntry, 9> StatusMenuEntries = {{
    {"&Get Latest Version...", "QBRSMenuGet", -1},
    {"Check &Out...", "QBRSMenuCheckOut", -1},
    {"Check &In...", "QBRSMenuCheckIn", -1},
    {"&Undo Check Out...", "QBRSMenuUndoCheck", -1},
    {"-", "QBRSMenuSep", -1},
    {"G&et Files...", "QBRSMenuGetFiles", -1},
    {"Check Ou&t Files...", "QBRSMenuCheckOutFiles", -1},
    {"Check I&n Files...", "QBRSMenuCheckInFiles", -1},
    {"Un&do Check Out Files...", "QBRSMenuUndoCheckFiles", -1},
}};

TComPtr<IQBRItem> TopItem() { return GlobalModuleManager ? GlobalModuleManager->TopBufferItem() : nullptr; }

TComPtr<IQBRProject> CurrentProject() {
    return GlobalProjectManager ? GlobalProjectManager->CurrentProject() : nullptr;
}

TComPtr<IOTAEditBuffer> TopBuffer() {
    TComPtr<IOTAEditorServices> editors = TIDE::EditorServices();
    return editors ? editors->TopBuffer() : nullptr;
}

bool CurrentModuleIsTypeLibrary() {
    TComPtr<IOTAModuleServices> modules = TIDE::ModuleServices();
    if (!modules) return false;
    TComPtr<IOTAModule> module = modules->CurrentModule();
    TComPtr<IOTATypeLibModule> typeLib;
    return module && Supports(module.Get(), typeLib);
}

// What the menus show for the current file.
struct TMenuState {
    int Status = StatusNotControlled;
    bool GetNoUI = false;
    bool Diff = false;
    bool HasProject = false;
    bool Connected = false;
};

TMenuState CurrentMenuState() {
    TMenuState s;
    TComPtr<IQBRItem> item = TopItem();
    if (item) {
        s.Status = item->StatusClass();
        if (TComPtr<IQBRProvider> provider = item->Provider()) {
            s.GetNoUI = provider->HasCapability(SccCapGetNoUI);
            s.Diff = provider->HasCapability(SccCapDiff);
        }
    }
    TComPtr<IQBRProject> project = CurrentProject();
    s.HasProject = project != nullptr;
    s.Connected = project && project->IsConnected();
    return s;
}

// Positions 0 to 3 of both menus.
void ApplyFileCommands(TMenuItem* parent, const TMenuState& s) {
    parent->Items(0)->SetVisible(s.Status != StatusNotControlled && !s.GetNoUI);
    parent->Items(1)->SetVisible(s.Status < StatusCheckedOut);
    parent->Items(2)->SetVisible(s.Status == StatusCheckedOut);
    parent->Items(3)->SetVisible(s.Status == StatusCheckedOut);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TQBREditHookComp

TQBREditHookComp::TQBREditHookComp(TCustomForm* editWindow) : TComponent(editWindow), FEditWindow(editWindow) {
    FLimitedKeys = GlobalConfig != nullptr && GlobalConfig->Options()->LimitedEditorKeys();
    FindParts();
    HookEditControl();
    HookStatusBar();
    if (FLocalMenu != nullptr) {
        BuildSubMenu();
        BuildStatusMenu();
    }
    if (FStatusBar != nullptr) AddStatusPanel();
}

TQBREditHookComp::~TQBREditHookComp() {
    FDestroying = true;
    if (GlobalEditHookManager != nullptr) GlobalEditHookManager->Remove(this);
    UnhookEditControl();
    UnhookStatusBar();
    // The submenu belongs to the hook's side of the local menu; the IDE's menu stays.
    if (FLocalMenu != nullptr) {
        delete FSubMenu;
        delete FSubMenuSep;
        FSubMenu = FSubMenuSep = nullptr;
    }
    if (FStatusBar != nullptr) {
        // The bar as it was: without the hook's panels, the widened one at its old width.
        TStatusPanels* panels = FStatusBar->Panels();
        for (TStatusPanel*& panel : {std::ref(FSpacerPanel), std::ref(FStatusPanel)}) {
            for (int i = 0; panel != nullptr && i < panels->Count(); ++i)
                if (panels->Items(i) == panel) {
                    delete panel;
                    break;
                }
            panel = nullptr;
        }
        for (int i = 0; FWidenedPanel != nullptr && i < panels->Count(); ++i)
            if (panels->Items(i) == FWidenedPanel) FWidenedPanel->SetWidth(FWidenedOldWidth);
        FWidenedPanel = nullptr;
    }
    ReplaceLink(FEditControl, static_cast<TWinControl*>(nullptr));
    ReplaceLink(FStatusBar, static_cast<TStatusBar*>(nullptr));
    ReplaceLink(FLocalMenu, static_cast<TPopupMenu*>(nullptr));
}

void TQBREditHookComp::FindParts() {
    for (int i = 0; i < FEditWindow->ComponentCount(); ++i) {
        TComponent* c = FEditWindow->Components(i);
        if (auto* bar = dynamic_cast<TStatusBar*>(c)) FStatusBar = bar;
        else if (auto* control = dynamic_cast<TWinControl*>(c); control && control->ClassNameIs("TEditControl"))
            FEditControl = control;
        else if (auto* menu = dynamic_cast<TPopupMenu*>(c); menu && SameText(menu->Name(), "EditorLocalMenu"))
            FLocalMenu = menu;
    }
    for (TComponent* c : {static_cast<TComponent*>(FStatusBar), static_cast<TComponent*>(FEditControl),
                          static_cast<TComponent*>(FLocalMenu)})
        if (c != nullptr) c->FreeNotification(this);
}

void TQBREditHookComp::HookEditControl() {
    if (FEditControl == nullptr) return;
    FOldEditWndProc = FEditControl->WindowProc;
    FEditControl->WindowProc = [this](TMessage& m) { EditWndProc(m); };
}

void TQBREditHookComp::HookStatusBar() {
    if (FStatusBar == nullptr) return;
    FOldStatusMouseDown = FStatusBar->OnMouseDown;
    FStatusBar->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        StatusMouseDown(s, b, sh, x, y);
    };
    FStatusBar->SetShowHint(true);
    FOldStatusWndProc = FStatusBar->WindowProc;
    FStatusBar->WindowProc = [this](TMessage& m) { StatusWndProc(m); };
}

void TQBREditHookComp::UnhookEditControl() noexcept {
    if (FEditControl == nullptr || !FOldEditWndProc) return;
    FEditControl->WindowProc = FOldEditWndProc;
    FOldEditWndProc = nullptr;
}

void TQBREditHookComp::UnhookStatusBar() noexcept {
    if (FStatusBar == nullptr) return;
    if (FOldStatusWndProc) FStatusBar->WindowProc = FOldStatusWndProc;
    FStatusBar->OnMouseDown = FOldStatusMouseDown;
    FOldStatusWndProc = nullptr;
    FOldStatusMouseDown = nullptr;
}

void TQBREditHookComp::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FEditControl) {
        UnhookEditControl();
        FEditControl = nullptr;
    } else if (AComponent == FStatusBar) {
        UnhookStatusBar();
        FStatusBar = nullptr;
        FStatusPanel = FSpacerPanel = FWidenedPanel = nullptr;
    } else if (AComponent == FLocalMenu) {
        FLocalMenu = nullptr;
        FSubMenu = FSubMenuSep = nullptr;
    } else if (AComponent == FSubMenuSep) {
        FSubMenuSep = nullptr;
        AComponent->SetName("");
    } else if (AComponent == FSubMenu) {
        FSubMenu = nullptr;
        // Its name is taken until it is gone.
        AComponent->SetName("");
        // The IDE rebuilt its local menu: the submenu goes in again at once.
        if (!FDestroying && FLocalMenu != nullptr && !(FLocalMenu->ComponentState().Contains(csDestroying))) {
            try {
                BuildSubMenu();
            } catch (...) {
                HandleCurrentException();
            }
        }
    } else if (AComponent == FStatusMenu) {
        FStatusMenu = nullptr;
    }
}

void TQBREditHookComp::BuildSubMenu() {
    // A separator that outlived its submenu is used again.
    if (FSubMenuSep == nullptr) {
        FSubMenuSep = new TMenuItem(this);
        FSubMenuSep->SetName("QBRPMenuSep");
        FSubMenuSep->SetCaption("-");
        FLocalMenu->Items()->Add(FSubMenuSep);
        FSubMenuSep->FreeNotification(this);
    }

    auto* sub = new TMenuItem(this);
    sub->SetName("QBRPMenu");
    sub->SetCaption(ProductName);
    // The entries' images are the add-in's, not the IDE's.
    sub->SetSubMenuImages(GlobalComps()->imglImages());
    for (size_t i = 0; i < SubMenuEntries.size(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetName(SubMenuEntries[i].Name);
        item->SetCaption(SubMenuEntries[i].Caption);
        item->SetImageIndex(SubMenuEntries[i].Image);
        const int position = static_cast<int>(i);
        item->OnClick = [this, position](TObject*) { RunCommand(position, false); };
        sub->Add(item);
    }
    sub->OnClick = [this](TObject*) { UpdateSubMenu(); };
    FLocalMenu->Items()->Add(sub);
    FSubMenu = sub;
    FSubMenu->FreeNotification(this);
}

void TQBREditHookComp::BuildStatusMenu() {
    FStatusMenu = new TPopupMenu(this);
    FStatusMenu->SetName("QBRSMenu");
    FStatusMenu->SetAutoPopup(false);
    for (size_t i = 0; i < StatusMenuEntries.size(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetName(StatusMenuEntries[i].Name);
        item->SetCaption(StatusMenuEntries[i].Caption);
        const int position = static_cast<int>(i);
        if (position != 4) item->OnClick = [this, position](TObject*) { RunCommand(position, true); };
        FStatusMenu->Items()->Add(item);
    }
}

void TQBREditHookComp::AddStatusPanel() {
    TStatusPanels* panels = FStatusBar->Panels();
    FStatusPanel = panels->Add();
    FStatusPanel->SetStyle(psOwnerDraw);
    FStatusPanel->SetWidth(StatusPanelWidth);
    if (IdeMajorVersion > 5) {
        if (panels->Count() > 1) FStatusPanel->SetIndex(panels->Count() - 2);
    } else {
        if (panels->Count() > 1) {
            FStatusBar->Canvas()->Font()->Assign(FStatusBar->Font());
            FWidenedPanel = panels->Items(FStatusPanel->Index() - 1);
            FWidenedOldWidth = FWidenedPanel->Width();
            FWidenedPanel->SetWidth(FStatusBar->Canvas()->TextWidth("WWWWWWWWWWWWW"));
        }
        FSpacerPanel = panels->Add();
        FSpacerPanel->SetWidth(0);
    }
}

std::string TQBREditHookComp::StatusText(IQBRItem* item) {
    if (item == nullptr) return {};
    switch (item->StatusClass()) {
    case 0: return "Checked in";
    case 1: return "Checked out to others";
    case 2: return "Checked out";
    default: return "Not controlled";
    }
}

void TQBREditHookComp::UpdateStatus(bool force) {
    if (force) FStatusEnabled = true;
    if (!FStatusEnabled || FStatusPanel == nullptr) return;
    const std::string fileName = TIDEHelper::GetTopBufferFileName();
    const bool changed = fileName != FLastFileName;
    FLastFileName = fileName;
    TComPtr<IQBRItem> item = TopItem();
    bool set = force || changed || FStatusPanel->Text().empty();
    if (!set && item) {
        const int status = item->StatusClass();
        set = status != FLastStatus;
    }
    if (!set) return;
    FLastStatus = item ? item->StatusClass() : -1;
    FStatusPanel->SetText(StatusText(item.Get()));
    FStatusBar->Invalidate();
}

void TQBREditHookComp::EditWndProc(TMessage& Message) {
    TWndMethod old = FOldEditWndProc;
    switch (Message.Msg) {
    case WM_PAINT:
        old(Message);
        try {
            UpdateStatus(false);
        } catch (...) {
        }
        return;
    case WM_COMMAND:
        old(Message);
        if (FStatusMenu != nullptr) {
            try {
                FStatusMenu->DispatchCommand(LOWORD(Message.WParam));
            } catch (...) {
                HandleCurrentException();
            }
        }
        return;
    case CN_KEYDOWN: {
        bool consumed = false;
        try {
            consumed = HandleKey(Message);
        } catch (...) {
            HandleCurrentException();
            consumed = false;
        }
        if (consumed) {
            Message.Result = 1;
            return;
        }
        old(Message);
        return;
    }
    default: old(Message);
    }
}

void TQBREditHookComp::StatusWndProc(TMessage& Message) {
    if (Message.Msg == CN_DRAWITEM && Message.LParam != 0 && FStatusPanel != nullptr) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        if (static_cast<int>(dis->itemID) == FStatusPanel->Index()) {
            try {
                DrawPanel(TRect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom));
            } catch (...) {
            }
            Message.Result = 1;
            return;
        }
    }
    FOldStatusWndProc(Message);
}

void TQBREditHookComp::DrawPanel(const TRect& rect) {
    TCanvas* canvas = FStatusBar->Canvas();
    canvas->Font()->Assign(FStatusBar->Font());
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    if (FTextTop < 0) FTextTop = (rect.Height() - canvas->TextHeight("I")) / 2;
    canvas->TextRect(rect, rect.Left + 1, rect.Top + FTextTop, FStatusPanel->Text());
    canvas->Pen()->SetColor(clBtnShadow);
    for (int i = 0; i <= 3; ++i) {
        canvas->MoveTo(rect.Right - 12 + i, rect.Bottom - 5 - i);
        canvas->LineTo(rect.Right - 5 - i, rect.Bottom - 5 - i);
    }
}

void TQBREditHookComp::StatusMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOldStatusMouseDown) FOldStatusMouseDown(Sender, Button, Shift, X, Y);
    if (FStatusPanel == nullptr || FStatusMenu == nullptr || FStatusBar == nullptr) return;
    int left = 0;
    for (int i = 0; i < FStatusPanel->Index(); ++i) left += FStatusBar->Panels()->Items(i)->Width();
    const int right = left + FStatusPanel->Width();
    if (!(left < X && X < right)) return;
    UpdateStatusMenu();
    const TPoint origin = FStatusBar->ClientToScreen(TPoint(left, 0));
    const TPoint corner = FStatusBar->ClientToScreen(TPoint(right, FStatusBar->Height()));
    const TRect exclude(origin.X, origin.Y, corner.X, corner.Y);
    HWND owner = FEditControl != nullptr ? FEditControl->Handle() : nullptr;
    FStatusMenu->Track(origin, TPM_VERTICAL | TPM_RIGHTBUTTON, owner, &exclude);
}

void TQBREditHookComp::UpdateSubMenu() {
    if (FSubMenu == nullptr) return;
    const TMenuState s = CurrentMenuState();
    ApplyFileCommands(FSubMenu, s);
    FSubMenu->Items(4)->SetVisible(s.Status != StatusNotControlled && s.Diff);
    FSubMenu->Items(5)->SetVisible(s.Connected && s.Status == StatusNotControlled);
    FSubMenu->Items(6)->SetVisible(!s.Connected);
    FSubMenu->Items(6)->SetEnabled(s.HasProject);
}

void TQBREditHookComp::UpdateStatusMenu() {
    if (FStatusMenu == nullptr) return;
    const TMenuState s = CurrentMenuState();
    TMenuItem* items = FStatusMenu->Items();
    ApplyFileCommands(items, s);
    items->Items(4)->SetVisible(s.Status != StatusNotControlled);
    for (int i = 5; i <= 8; ++i) items->Items(i)->SetEnabled(s.Connected);
}

void TQBREditHookComp::RunCommand(int position, bool fromStatusMenu) {
    try {
        if (!fromStatusMenu && position >= 4) {
            if (position == 4) {
                if (TComPtr<IQBRItem> item = TopItem()) item->ShowDifferences();
            } else if (position == 5) {
                if (TComPtr<IQBRItem> item = TopItem(); item && GlobalFilesCommands) {
                    GlobalFilesCommands->SetItem(item.Get());
                    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, true, true);
                }
            } else if (TComPtr<IQBRProject> project = CurrentProject(); project && GlobalProjectCommands) {
                GlobalProjectCommands->AddProject(project.Get());
            }
            return;
        }
        if (!GlobalFilesCommands) return;
        const bool dialog = fromStatusMenu || (GlobalConfig->Options()->PopupMenuCommentDialog() ||
                                               GlobalConfig->Options()->ForceCheckInComments());
        const std::string fileName = TIDEHelper::GetCurrentFileName();
        if (position <= 3) {
            // The file of this editor, in its own project, whatever module is current.
            if (TComPtr<IQBRItem> item = TopItem()) GlobalFilesCommands->SetItem(item.Get());
            GlobalFilesCommands->ExecuteCommand(position, true, dialog);
        } else {
            GlobalFilesCommands->ExecuteCommand(position - 5, false, true);
        }
        if (!fileName.empty()) TIDEHelper::ShowFileEditor(fileName, false);
    } catch (const Exception&) {
        HandleCurrentException();
    }
}

bool TQBREditHookComp::KeyCounts(WORD key, TShiftState shift) {
    if (FStatusBar != nullptr && FStatusBar->SimplePanel()) return false;
    if (shift.Contains(ssCtrl)) {
        if (!FLimitedKeys && (key == 'V' || key == 'X' || key == 'Y')) return true;
        if (key == 'Q' || key == 'K') FPrefixPending = true;
        return false;
    }
    if (FPrefixPending) {
        FPrefixPending = false;
        return false;
    }
    const bool common = key == VK_RETURN || key == VK_TAB || key == VK_SPACE || key == VK_BACK || (key >= 46 && key <= 90);
    if (FLimitedKeys) return common;
    if (key == VK_INSERT && shift.Contains(ssShift)) return true;
    return common || (key >= 96 && key <= 111) || (key >= 186 && key <= 229);
}

bool TQBREditHookComp::HandleKey(TMessage& Message) {
    if (GlobalConfig == nullptr || !GlobalConfig->Options()->AutoCheckout()) return false;
    {
        TComPtr<IOTAEditBuffer> buffer = TopBuffer();
        if (!buffer || !buffer->IsReadOnly()) return false;
    }
    if (CurrentModuleIsTypeLibrary()) return false;
    const WORD key = LOWORD(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    if (!KeyCounts(key, shift)) return false;
    TComPtr<IQBRItem> item = TopItem();
    if (!item || !item->IsControlled() || item->StatusClass() == StatusCheckedOut) return false;
    if (!GlobalFilesCommands) return false;
    return CheckOut(item.Get(), Message);
}

bool TQBREditHookComp::CheckOut(IQBRItem* item, TMessage& Message) {
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    const std::string fileName = item->FileName();
    if (!GlobalConfig->Options()->SilentAutoCheckout()) {
        const std::string text = fileName + "\rThe file is under source control and has read-only attributes.\r"
                                            "Would you like to check it out?";
        if (ShowMessageBox(text, CheckOutQuestionFlags, CheckOutQuestionHelp) != IDYES) return false;
    }
    const bool differs = item->IsDifferent();
    std::array<BYTE, 256> keys{};
    GetKeyboardState(keys.data());
    TOTACharPos blockStart, blockAfter;
    TOTABlockType blockType = btNonBlock;
    if (TComPtr<IOTAEditBuffer> buffer = TopBuffer()) {
        blockStart = buffer->GetBlockStart();
        blockAfter = buffer->GetBlockAfter();
        blockType = buffer->GetBlockType();
    }
    TComPtr<IOTAEditBuffer> buffer;
    auto findBuffer = [&] {
        if (TComPtr<IOTAEditor> editor = TIDEHelper::FindFileEditor(fileName)) Supports(editor.Get(), buffer);
        if (!buffer) return;
        buffer->SetBlockVisible(false);
        buffer->SetBlockType(blockType);
        buffer->SetBlockStart(blockStart);
        buffer->SetBlockAfter(blockAfter);
        buffer->SetBlockVisible(true);
        TIDEHelper::ShowFileEditor(fileName, false);
    };
    try {
        // The typed-into file in its own project, never whichever module happens to be current.
        GlobalFilesCommands->SetItem(item);
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true,
                                            GlobalConfig->Options()->AutoCheckoutCommentDialog());
    } catch (...) {
        findBuffer();
        throw;
    }
    findBuffer();
    if (!buffer || buffer->IsReadOnly()) return false;

    auto press = [&](bool down) {
        const BYTE state = down ? 0x80 : 0;
        if (shift.Contains(ssShift)) keys[VK_SHIFT] = state;
        if (shift.Contains(ssCtrl)) keys[VK_CONTROL] = state;
        SetKeyboardState(keys.data());
    };
    press(true);
    if (FEditControl != nullptr) {
        FEditControl->SetFocus();
        // The buffer is writable now: the key passes the hook and reaches the editor.
        if (!differs) FEditControl->Perform(Message.Msg, Message.WParam, Message.LParam);
    }
    press(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TQBREditHookManager

TQBREditHookManager::~TQBREditHookManager() {
    while (!FHooks.empty()) {
        TQBREditHookComp* hook = FHooks.back();
        FHooks.pop_back();
        delete hook;
    }
}

TQBREditHookComp* TQBREditHookManager::HookEditWindow(TCustomForm* editWindow) {
    if (editWindow == nullptr) return nullptr;
    for (int i = 0; i < editWindow->ComponentCount(); ++i)
        if (auto* hook = dynamic_cast<TQBREditHookComp*>(editWindow->Components(i));
            hook && SameText(hook->Name(), "QBREditorHookComp"))
            return hook;
    auto* hook = new TQBREditHookComp(editWindow);
    hook->SetName("QBREditorHookComp");
    FHooks.push_back(hook);
    PostRefresh();
    return hook;
}

void TQBREditHookManager::SuspendStatus() {
    for (TQBREditHookComp* hook : FHooks) hook->SetStatusEnabled(false);
}

void TQBREditHookManager::RefreshStatus() {
    for (TQBREditHookComp* hook : std::vector<TQBREditHookComp*>(FHooks)) hook->UpdateStatus(true);
}

void TQBREditHookManager::Remove(TQBREditHookComp* hook) { std::erase(FHooks, hook); }

void CreateEditHookManager() {
    GlobalEditHookManager = new TQBREditHookManager;
    SuspendEditorStatusHook = [] {
        if (GlobalEditHookManager != nullptr) GlobalEditHookManager->SuspendStatus();
    };
}

void FreeEditHookManager() noexcept {
    SuspendEditorStatusHook = nullptr;
    TQBREditHookManager* manager = GlobalEditHookManager;
    delete manager;
    GlobalEditHookManager = nullptr;
}
