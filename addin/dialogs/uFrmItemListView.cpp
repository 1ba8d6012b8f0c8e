#include "dialogs/uFrmItemListView.h"

#include "config/QBRConfig.h"
#include "ide/QBRGlobalComponents.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "win/Presenter.h"
#include "win/VirtualKeys.h"

QBR_IMPLEMENT_COMPONENT(TFrmItemListView);

TFrmItemListView::TFrmItemListView(TComponent* AOwner, const TClassInfo& cls, IQBRProject* project)
    : TFrmItemList(AOwner, cls, project) {
    auto find = [this]<class T>(T*& field, const char* name) { field = dynamic_cast<T*>(FindComponent(name)); };
    find(lblFiles, "lblFiles");
    find(lvFileList, "lvFileList");
    find(btnDiff, "btnDiff");
    find(btnOther, "btnOther");
    find(pnlComment, "pnlComment");
    find(lblComment, "lblComment");
    find(mmComment, "mmComment");
    find(odOtherFiles, "odOtherFiles");
    find(acShowDiff, "acShowDiff");
    FShowDiffStatus = GlobalConfig != nullptr && GlobalConfig->Options()->ShowDiffStatusInDialogs();
    lvFileList->SetSmallImages(GlobalComps()->imglImages());
}

TFrmItemListView::~TFrmItemListView() { SaveStateOnce(); }

void TFrmItemListView::DeclareProperties(TPropertyBuilder<TFrmItemListView>& p) {
    p.Method("FormShow", &TFrmItemListView::FormShow);
    p.Method("lvFileListItemDataNeeded", &TFrmItemListView::lvFileListItemDataNeeded);
    p.Method("lvFileListItemChecked", &TFrmItemListView::lvFileListItemChecked);
    p.Method("btnOtherClick", &TFrmItemListView::btnOtherClick);
    p.Method("acShowDiffUpdate", &TFrmItemListView::acShowDiffUpdate);
    p.Method("acShowDiffExecute", &TFrmItemListView::acShowDiffExecute);
    p.Method("mmCommentKeyDown", &TFrmItemListView::mmCommentKeyDown);
    p.Method("odOtherFilesShow", &TFrmItemListView::odOtherFilesShow);
}

std::unique_ptr<TFrmItemListView> TFrmItemListView::New(IQBRProject* project) {
    auto form = std::make_unique<TFrmItemListView>(nullptr, project);
    form->AfterConstruction();
    return form;
}

// --- state ---

void TFrmItemListView::LoadState() {
    TFrmItemList::LoadState();
    if (GlobalConfig != nullptr) chkbKeepCheckedOut->SetChecked(GlobalConfig->Options()->KeepCheckedOut());
    LoadColumnWidths(*lvFileList);
}

void TFrmItemListView::SaveState() {
    SaveColumnWidths(*lvFileList);
    TFrmItemList::SaveState();
}

void TFrmItemListView::InitOptions() {
    TFrmItemList::InitOptions();
    if (!FOptions) return;
    const bool supportsComment = FOptions->SupportsComment();
    pnlComment->SetVisible(supportsComment);
    mmComment->SetMaxLength(FOptions->MaxCommentLength());
    FNeedsComment = supportsComment && FOptions->CommentRequired();
    if (FOptions->KeepCheckedOutByDefault()) chkbKeepCheckedOut->SetChecked(true);
}

// --- rows ---

void TFrmItemListView::FillList() { lvFileList->SetItemCount(FList->Count()); }

bool TFrmItemListView::IsItemChecked(int i) { return lvFileList->IsChecked(i); }
void TFrmItemListView::SetItemChecked(int i, bool value) { lvFileList->SetChecked(i, value); }
bool TFrmItemListView::AllChecked() { return FList != nullptr && FList->Count() == lvFileList->CheckedCount(); }
bool TFrmItemListView::AnyChecked() { return lvFileList->CheckedCount() > 0; }

void TFrmItemListView::lvFileListItemDataNeeded(int PhysIndex, std::string& Caption, int16_t& ImageIndex,
                                                TStrings* SubItems) {
    TComPtr<IQBRItem> item = FList->Items(PhysIndex);
    try {
        ImageIndex = static_cast<int16_t>(StatusImageIndex(item->StatusClass()));
    } catch (const std::exception&) {
        // The status text below reports the failure.
        ImageIndex = -1;
    }
    {
        TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
        Caption = GetDisplayName(item.Get());
    }
    FillSubItems(item.Get(), PhysIndex, SubItems);
}

std::string TFrmItemListView::GetDisplayName(IQBRItem* item) {
    const std::string fileName = item->FileName();
    if (FProject) {
        const std::string projectFile = FProject->FileName();
        if (IsSubPath(fileName, projectFile)) return ExtractRelativePath(ExtractFilePath(projectFile), fileName);
    }
    return fileName;
}

std::string TFrmItemListView::GetStatusText(IQBRItem* item) {
    const std::string fileName = item->FileName();
    if (!FileExists(fileName)) return "Missing";
    if (!item->IsControlled()) return "New";
    if (FShowDiffStatus) {
        if (!item->IsDifferent()) return "Current";
        if (item->StatusClass() == 2) return "Modified";
        if (IsFileWritable(fileName)) return "Different (Writeable)";
        return "Different";
    }
    if (item->StatusClass() == 2) return "Checked out";
    if (IsFileWritable(fileName)) return "Writeable";
    return "Controlled";
}

void TFrmItemListView::FillSubItems(IQBRItem* item, int i, TStrings* SubItems) {
    std::string text;
    try {
        text = GetStatusText(item);
    } catch (const std::exception& e) {
        text = std::string("Unknown (") + e.what() + ")";
        lvFileList->SetChecked(i, false);
    }
    SubItems->Add(text);
}

// --- ticking ---

void TFrmItemListView::PropagateCheck(int physIndex) {
    if (!FAssoc->Enabled()) return;
    TComPtr<IQBRItem> item = FList->Items(physIndex);
    const bool checked = lvFileList->IsChecked(physIndex);
    TStringList associated;
    FAssoc->AssociatedFiles(item->FileName(), associated);
    for (int k = 0; k < associated.Count(); ++k) {
        const int j = FList->IndexOfName(associated.Get(k));
        if (j >= 0 && j != physIndex) lvFileList->SetChecked(j, checked);
    }
}

void TFrmItemListView::lvFileListItemChecked(TObject*, int DisplayIndex) {
    PropagateCheck(lvFileList->PhysicalIndex(DisplayIndex));
}

void TFrmItemListView::SelectItem(IQBRItem* item) {
    if (item == nullptr || FList == nullptr) return;
    const int i = FList->IndexOfName(item->FileName());
    if (i < 0) return;
    lvFileList->SetChecked(i, true);
    PropagateCheck(i);
    const int d = lvFileList->DisplayIndexOf(i);
    lvFileList->Scroll(0, lvFileList->ItemRect(d, drBounds).Top - lvFileList->HeaderHeight());
    lvFileList->MakeIndexVisible(d, false);
}

void TFrmItemListView::btnOtherClick(TObject*) {
    odOtherFiles->SetFilter(
        "C++Builder Files (*.cpp;*.c;*.h;*.hpp;*.dfm)|*.CPP;*.C;*.H;*.HPP;*.DFM|C++Builder Units (*.cpp)|*.cpp|"
        "C++Builder Forms (*.dfm)|*.DFM|Any file (*.*)|*.*");
    if (!odOtherFiles->Execute()) return;
    TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
    lvFileList->Items()->BeginUpdate();
    try {
        TStrings* files = odOtherFiles->Files();
        for (int f = 0; f < files->Count(); ++f) {
            const std::string file = files->Get(f);
            TComPtr<IQBRItem> item = GlobalItemsManager->FindOrCreateItem(file, FProject.Get());
            if (!item) continue;
            if (!FList->Contains(item.Get()) && !FList->ContainsName(item->FileName())) {
                FList->Add(item.Get());
                lvFileList->SetItemCount(FList->Count());
            }
            const int i = FList->IndexOfName(item->FileName());
            lvFileList->SetChecked(i, true);
            PropagateCheck(i);
            lvFileList->MakeIndexVisible(lvFileList->DisplayIndexOf(i), false);
        }
    } catch (...) {
        lvFileList->Items()->EndUpdate();
        throw;
    }
    lvFileList->Items()->EndUpdate();
}

void TFrmItemListView::acShowDiffUpdate(TObject*) { acShowDiff->SetEnabled(lvFileList->SelCount() == 1); }

void TFrmItemListView::acShowDiffExecute(TObject*) {
    TListItem* selected = lvFileList->Selected();
    if (selected == nullptr) return;
    FList->Items(lvFileList->PhysicalIndex(selected->Index()))->ShowDifferences();
}

void TFrmItemListView::mmCommentKeyDown(TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) btnCancel->Click();
}

void TFrmItemListView::odOtherFilesShow(TObject*) {}

void TFrmItemListView::FormShow(TObject*) {
    TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
    lvFileList->CacheVisibleRows();
    if (FList == nullptr || FList->Count() == 0)
        SetActiveControl(btnCancel);
    else if (lvFileList->CheckedCount() == 0)
        SetActiveControl(lvFileList);
    else
        SetActiveControl(btnOK);
}

// --- OK ---

std::string TFrmItemListView::GetComment() {
    if (FOptions && FOptions->SupportsComment()) return mmComment->Text();
    return {};
}

bool TFrmItemListView::CommentValid() { return !FNeedsComment || !Trim(mmComment->Text()).empty(); }

void TFrmItemListView::Confirm() {
    if (!CommentValid()) {
        if (mmComment->CanFocus()) mmComment->SetFocus();
        ShowMessageBox("Please type a check-in comment.", MB_ICONINFORMATION, 0);
        return;
    }
    // A row ticked without ever being shown (Check All) has its status computed now, so that a
    // file whose status cannot be had is left out as it is from a row that was shown.
    for (int i = 0; i < FList->Count(); ++i)
        if (lvFileList->IsChecked(i) && !lvFileList->IsCached(i)) lvFileList->CachedItem(i);
    for (int i = FList->Count() - 1; i >= 0; --i)
        if (!IsItemChecked(i)) FList->Delete(i);
    Hide();
    try {
        if (FOptions) FOptions->SetKeepCheckedOut(chkbKeepCheckedOut->Checked());
        FExecutor->Execute(*FList, GetComment());
    } catch (...) {
        Close();
        throw;
    }
    SetModalResult(mrOk);
}
