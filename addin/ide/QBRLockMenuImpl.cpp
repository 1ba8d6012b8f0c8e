#include "ide/QBRLockMenuImpl.h"

#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "vcl/ActnList.h"
#include "vcl/Forms.h"

namespace {
constexpr const char* UnitName = "QBRLockMenuImpl";
constexpr int MainFormLine = 31;
constexpr int LockItemLine = 33;
constexpr int LockActionLine = 35;

TCommandAction* LockAction(TMenuItem* item) {
    return item == nullptr ? nullptr : dynamic_cast<TCommandAction*>(item->Action());
}
}  // namespace

TQBRLockMenuImpl::TQBRLockMenuImpl() {
    TCustomForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    Assert(mainForm != nullptr, UnitName, MainFormLine);
    FLockItem = dynamic_cast<TMenuItem*>(mainForm->FindComponent("EditLockControlsItem"));
    Assert(FLockItem != nullptr, UnitName, LockItemLine);
    Assert(LockAction(FLockItem) != nullptr, UnitName, LockActionLine);
    // The IDE may start with its controls locked: both states start from its own.
    FUserLocked = FLocked = IdeLocked();
    FOldOnClick = FLockItem->OnClick;
    FLockItem->OnClick = [this](TObject* Sender) { LockItemClick(Sender); };
}

TQBRLockMenuImpl::~TQBRLockMenuImpl() {
    if (FLockItem != nullptr) FLockItem->OnClick = FOldOnClick;
}

bool TQBRLockMenuImpl::IdeLocked() {
    TCommandAction* action = LockAction(FLockItem);
    if (action == nullptr) return FLocked;
    action->Update();
    return action->Checked();
}

void TQBRLockMenuImpl::Toggle() {
    if (FOldOnClick) {
        FOldOnClick(FLockItem);
        return;
    }
    if (TBasicAction* action = FLockItem->Action()) action->Execute();
}

void TQBRLockMenuImpl::LockItemClick(TObject*) {
    try {
        const bool state = !IdeLocked();
        FUserLocked = FLocked = state;
        Toggle();
    } catch (...) {
        HandleCurrentException();
    }
}

bool TQBRLockMenuImpl::IsUnlocked() {
    if (FLockItem == nullptr) return !FLocked;
    FLocked = IdeLocked();
    return !FLocked;
}

void TQBRLockMenuImpl::SetLockMode(int mode) {
    if (FLockItem == nullptr) return;
    // The IDE's state counts: the command may have been run without the item (a short-cut).
    FLocked = IdeLocked();
    const bool wanted = mode == 0 ? true : mode == 1 ? false : FUserLocked;
    if (wanted == FLocked) return;
    FLocked = wanted;
    Toggle();
}

TComPtr<IQBRLockMenu> NewLockMenu() {
    if (Application == nullptr || Application->MainForm() == nullptr) return nullptr;
    try {
        return MakeInterfaced<TQBRLockMenuImpl>();
    } catch (const EAssertionFailed&) {
        HandleCurrentException();
        return nullptr;
    }
}
