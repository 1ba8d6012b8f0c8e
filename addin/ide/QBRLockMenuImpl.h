#pragma once
// Drives the IDE's Edit > Lock Controls, so that the designer's controls are locked while a
// read-only controlled form is shown, and the user's own choice comes back afterwards.
#include "model/QBRTypes.h"
#include "vcl/Menus.h"

class TContainedAction;

class TQBRLockMenuImpl : public TInterfaced<IQBRLockMenu> {
public:
    // Takes over the click of the IDE's "EditLockControlsItem" (an assertion failure without
    // it), starting from the lock state the IDE has.
    TQBRLockMenuImpl();
    // Gives the item its click back.
    ~TQBRLockMenuImpl() override;

    bool IsUnlocked() override;
    // 0 locks, 1 unlocks, any other mode goes back to the user's choice.
    void SetLockMode(int mode) override;

    bool Locked() const { return FLocked; }
    bool UserLocked() const { return FUserLocked; }

private:
    void LockItemClick(TObject* Sender);
    // What choosing the item did before: its old click, or else its action.
    void Toggle();
    // The IDE's own state, after its action has updated.
    bool IdeLocked();

    TMenuItem* FLockItem = nullptr;  // the IDE's
    TNotifyEvent FOldOnClick;
    bool FLocked = false;
    bool FUserLocked = false;
};

// The central manager's step: none without the IDE's main form; a main form without the lock
// item is reported as an assertion failure and the add-in runs without the lock.
TComPtr<IQBRLockMenu> NewLockMenu();
