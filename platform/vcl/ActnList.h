#pragma once
// Actions: commands with a caption, hint, image, short-cut and states that menu items, buttons
// and tool buttons show, kept in action lists. Every client holds a link to its action; the
// action tells its links of each change, so clients follow their action wherever it is listed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Menus.h"

class TBasicAction;
class TContainedAction;
class TCustomAction;
class TCustomActionList;
class TCustomImageList;

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

// ---------------------------------------------------------------------------------------------
// Links

// A client's end of its action. The action calls the setters when its values change (before it
// stores them); each client's link class carries a value over while the client still shows the
// action's value, so a client that was given a value of its own keeps it.
class TBasicActionLink {
public:
    explicit TBasicActionLink(TObject* client) : FClient(client) {}
    virtual ~TBasicActionLink();
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* Action() const { return FAction; }
    // Registers with the action (and unregisters from the previous one).
    void SetAction(TBasicAction* value);
    TObject* Client() const { return FClient; }
    // Runs the action's Execute with the client as ActionComponent; false when not handled.
    virtual bool Execute(TComponent* AComponent = nullptr);
    // Runs the action's Update.
    virtual bool Update();

    // Called by the action.
    virtual void Change() {}
    virtual void SetCaption(const std::string&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHelpContext(int) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetShortCut(TShortCut) {}
    virtual void SetVisible(bool) {}
    // The action is going away: the client drops it.
    virtual void ActionFreed();

protected:
    TObject* FClient;
    TBasicAction* FAction = nullptr;
};

// A control's link: caption, enabled, hint, help context and visible go to the control.
class TControlActionLink : public TBasicActionLink {
public:
    explicit TControlActionLink(TControl* client);
    TControl* Control() const { return static_cast<TControl*>(FClient); }
    void SetCaption(const std::string& value) override;
    void SetEnabled(bool value) override;
    void SetHint(const std::string& value) override;
    void SetHelpContext(int value) override;
    void SetVisible(bool value) override;
    // Checked and the image go to controls that have them (check boxes, tool buttons), which
    // set these.
    std::function<bool()> CheckedOf;
    std::function<void(bool)> OnChecked;
    std::function<int()> ImageIndexOf;
    std::function<void(int)> OnImageIndex;
    void SetChecked(bool value) override;
    void SetImageIndex(int value) override;
    // The control takes every value of the action at once.
    void Assign();
};

// A menu item's link: every value goes to the item.
class TMenuActionLink : public TBasicActionLink {
public:
    explicit TMenuActionLink(TMenuItem* client);
    TMenuItem* Item() const { return static_cast<TMenuItem*>(FClient); }
    void SetCaption(const std::string& value) override;
    void SetChecked(bool value) override;
    void SetEnabled(bool value) override;
    void SetHelpContext(int value) override;
    void SetHint(const std::string& value) override;
    void SetImageIndex(int value) override;
    void SetShortCut(TShortCut value) override;
    void SetVisible(bool value) override;
    void Assign();
};

// ---------------------------------------------------------------------------------------------
// Actions

class TBasicAction : public TComponent {
    QBR_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner);
    // Tells every client that it is gone.
    ~TBasicAction() override;
    static void DeclareProperties(TPropertyBuilder<TBasicAction>& p);

    // Runs OnExecute; true when there was one.
    virtual bool Execute();
    // Runs OnUpdate; true when there was one.
    virtual bool Update();
    // The component that caused the current Execute (the menu item, the button); nullptr.
    TComponent* ActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* value) { FActionComponent = value; }

    void RegisterChanges(TBasicActionLink* link);
    void UnRegisterChanges(TBasicActionLink* link);
    const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // Tells the links that something changed.
    void Change();
    std::vector<TBasicActionLink*> FClients;

private:
    TComponent* FActionComponent = nullptr;
};

// An action that sits in an action list.
class TContainedAction : public TBasicAction {
    QBR_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;
    static void DeclareProperties(TPropertyBuilder<TContainedAction>& p);

    TCustomActionList* ActionList() const { return FActionList; }
    // Moves the action to another list (nullptr: none); its clients keep following it.
    void SetActionList(TCustomActionList* value);
    const std::string& Category() const { return FCategory; }
    void SetCategory(const std::string& value);
    // Position in the list; -1 without one.
    int Index() const;
    void SetIndex(int value);

    // The list's OnExecute may handle it first, then the action's own.
    bool Execute() override;
    // The list's OnUpdate may handle it first, then the action's own.
    bool Update() override;

    bool HasParent() const override { return FActionList != nullptr; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    std::string FCategory;
};

class TCustomAction : public TContainedAction {
    QBR_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCustomAction>& p);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    // Checking an action of a group (above 0) unchecks the others of its list in that group.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);

    // Updates first; a disabled action does not run (false). An auto-check action toggles.
    bool Execute() override;

private:
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    std::string FHint;
    int FHelpContext = 0;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
};

class TAction : public TCustomAction {
    QBR_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner);
};

// The host's commands: plain actions of the host's own action lists.
class TCommandAction : public TAction {
    QBR_CLASS(TCommandAction, TAction)
public:
    explicit TCommandAction(TComponent* AOwner);
};

// ---------------------------------------------------------------------------------------------
// Action lists

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
QBR_ENUM_INFO(TActionListState, "asNormal", "asSuspended", "asSuspendedEnabled");

class TCustomActionList : public TComponent {
    QBR_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;
    static void DeclareProperties(TPropertyBuilder<TCustomActionList>& p);

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TContainedAction* Actions(int index) const;  // raises EComponentError out of range
    int IndexOf(const TContainedAction* action) const;
    TContainedAction* FindAction(const std::string& name) const;  // letter case ignored
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    // Suspended lists run and update nothing.
    TActionListState State() const { return FState; }
    void SetState(TActionListState value);

    // The list's handlers for its actions; true when handled.
    virtual bool ExecuteAction(TBasicAction* action);
    virtual bool UpdateAction(TBasicAction* action);
    // Runs Update on every action (what the application does when idle).
    void UpdateActions();

    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;

    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TContainedAction;
    void AddAction(TContainedAction* action);
    void RemoveAction(TContainedAction* action);
    void Changed();
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
    QBR_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner);
};
