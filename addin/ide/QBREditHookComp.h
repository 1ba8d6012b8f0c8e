#pragma once
// The editor hook: one component per IDE editor window that checks a read-only controlled file
// out when the user types into it (and replays the key), shows the file's status in a panel of the
// window's status bar with a pop-up menu of commands, and adds a submenu to the editor's local menu.
#include <string>
#include <vector>

#include "model/QBRTypes.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

class TQBREditHookManager;

class TQBREditHookComp : public TComponent {
    QBR_CLASS(TQBREditHookComp, TComponent)
public:
    // Owned by the editor window; finds the window's parts and hooks them.
    explicit TQBREditHookComp(TCustomForm* editWindow);
    ~TQBREditHookComp() override;

    // Status display update; force also enables the display again.
    void UpdateStatus(bool force);
    void SetStatusEnabled(bool value) { FStatusEnabled = value; }
    bool StatusEnabled() const { return FStatusEnabled; }

    TStatusBar* StatusBar() const { return FStatusBar; }
    TPopupMenu* LocalMenu() const { return FLocalMenu; }
    TWinControl* EditControl() const { return FEditControl; }
    TMenuItem* SubMenu() const { return FSubMenu; }
    TPopupMenu* StatusMenu() const { return FStatusMenu; }
    TStatusPanel* StatusPanel() const { return FStatusPanel; }

    // Sets the items of the local submenu and of the status pop-up menu as the current file's
    // status and provider say.
    void UpdateSubMenu();
    void UpdateStatusMenu();
    // The key handler: true when the key was consumed.
    bool HandleKey(TMessage& Message);

    // The status texts by status class; empty for no item.
    static std::string StatusText(IQBRItem* item);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TQBREditHookManager;
    void FindParts();
    void HookEditControl();
    void HookStatusBar();
    void UnhookEditControl() noexcept;
    void UnhookStatusBar() noexcept;
    void BuildSubMenu();
    void BuildStatusMenu();
    void AddStatusPanel();
    void EditWndProc(TMessage& Message);
    void StatusWndProc(TMessage& Message);
    void StatusMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DrawPanel(const TRect& rect);
    bool KeyCounts(WORD key, TShiftState shift);
    bool CheckOut(IQBRItem* item, TMessage& Message);
    void RunCommand(int position, bool fromStatusMenu);

    int FTextTop = -1;
    bool FLimitedKeys = false;
    TCustomForm* FEditWindow = nullptr;
    TStatusBar* FStatusBar = nullptr;
    TPopupMenu* FLocalMenu = nullptr;
    TWinControl* FEditControl = nullptr;
    TMenuItem* FSubMenu = nullptr;
    TMenuItem* FSubMenuSep = nullptr;
    TPopupMenu* FStatusMenu = nullptr;
    TStatusPanel* FStatusPanel = nullptr;
    // Older IDEs: the panel after the status panel and the widened one before it (its old width).
    TStatusPanel* FSpacerPanel = nullptr;
    TStatusPanel* FWidenedPanel = nullptr;
    int FWidenedOldWidth = 0;
    bool FPrefixPending = false;
    TWndMethod FOldEditWndProc;
    TWndMethod FOldStatusWndProc;
    TMouseEvent FOldStatusMouseDown;
    bool FStatusEnabled = true;
    std::string FLastFileName;
    int FLastStatus = -1;
    bool FDestroying = false;
};

// The hooks of every editor window (not owned: each belongs to its window).
class TQBREditHookManager {
public:
    TQBREditHookManager() = default;
    // Frees every hook still attached, which gives each window back its own handlers: nothing of
    // the add-in is called by an editor window after this.
    ~TQBREditHookManager();
    TQBREditHookManager(const TQBREditHookManager&) = delete;
    TQBREditHookManager& operator=(const TQBREditHookManager&) = delete;

    // The window's hook, made (and a deferred refresh posted) on the first call.
    TQBREditHookComp* HookEditWindow(TCustomForm* editWindow);
    void SuspendStatus();
    void RefreshStatus();

    const std::vector<TQBREditHookComp*>& Hooks() const { return FHooks; }

private:
    friend class TQBREditHookComp;
    void Remove(TQBREditHookComp* hook);
    std::vector<TQBREditHookComp*> FHooks;
};

extern TQBREditHookManager* GlobalEditHookManager;

// The central manager's step: creates the manager, publishes it and lets the file commands suspend
// its status displays; the release undoes all of it.
void CreateEditHookManager();
void FreeEditHookManager() noexcept;
