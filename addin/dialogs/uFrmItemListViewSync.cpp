#include "dialogs/uFrmItemListViewSync.h"

#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "rtl/SysUtils.h"
#include "win/Presenter.h"

QBR_IMPLEMENT_COMPONENT(TFrmItemListViewSync);

std::string SyncActionText(int command) {
    switch (command) {
    case SCC_COMMAND_ADD: return "Add to source control";
    case SCC_COMMAND_CHECKIN: return "Check In";
    default: return "Get latest version";
    }
}

std::string SyncStatusText(IQBRItem* item) {
    const std::string fileName = item->FileName();
    if (!FileExists(fileName)) return "Missing";
    if (!item->IsControlled()) return "New";
    if (!item->IsDifferent()) return "Current";
    if (item->StatusClass() == scCheckedOut) return "Modified";
    if (IsFileWritable(fileName)) return "Different (Writeable)";
    return "Different";
}

bool SyncStartsTicked(IQBRItem* item) {
    if (SyncCommandFor(item) != SCC_COMMAND_GET) return true;
    const std::string fileName = item->FileName();
    return !(FileExists(fileName) && IsFileWritable(fileName) && item->IsDifferent());
}

TFrmItemListViewSync::TFrmItemListViewSync(TComponent* AOwner, IQBRProject* project)
    : TFrmItemListView(AOwner, TFrmItemListViewSync::ClassInfo, project) {}

TFrmItemListViewSync::~TFrmItemListViewSync() { SaveStateOnce(); }

std::unique_ptr<TFrmItemListViewSync> TFrmItemListViewSync::New(IQBRProject* project) {
    auto form = std::make_unique<TFrmItemListViewSync>(nullptr, project);
    form->AfterConstruction();
    return form;
}

bool TFrmItemListViewSync::ShowWhenEmpty() {
    ShowMessageBoxFmt("%s is already synchronized", {FProject ? FProject->Name() : std::string()},
                      MB_ICONINFORMATION, 0);
    return false;
}

bool TFrmItemListViewSync::CommentValid() {
    for (int i = 0; i < FList->Count(); ++i)
        if (IsItemChecked(i) && SyncCommandFor(FList->Items(i).Get()) == SCC_COMMAND_CHECKIN)
            return TFrmItemListView::CommentValid();
    return true;
}

void TFrmItemListViewSync::FillSubItems(IQBRItem* item, int i, TStrings* SubItems) {
    std::string status;
    std::string action;
    try {
        action = SyncActionText(SyncCommandFor(item));
        status = SyncStatusText(item);
    } catch (const std::exception& e) {
        action.clear();
        status = std::string("Unknown (") + e.what() + ")";
        lvFileList->SetChecked(i, false);
        lvFileList->SetEnabled(i, false);
    }
    SubItems->Add(status);
    SubItems->Add(action);
}

void TFrmItemListViewSync::CheckProposed() {
    for (int i = 0; i < FList->Count(); ++i) {
        bool ticked = false;
        try {
            ticked = SyncStartsTicked(FList->Items(i).Get());
        } catch (const std::exception&) {
            // The row's status fails: it shows so and takes no part.
        }
        SetItemChecked(i, ticked);
    }
}
