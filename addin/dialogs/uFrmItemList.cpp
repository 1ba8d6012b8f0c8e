#include "dialogs/uFrmItemList.h"

QBR_IMPLEMENT_CLASS(TFrmItemList);

TFrmItemList::TFrmItemList(TComponent* AOwner, const TClassInfo& cls, IQBRProject* project)
    : TQBRForm(AOwner, cls), FProject(project), FAssoc(std::make_unique<TQBRAssoc>()) {
    auto find = [this]<class T>(T*& field, const char* name) { field = dynamic_cast<T*>(FindComponent(name)); };
    find(pnlClient, "pnlClient");
    find(btnSelectAll, "btnSelectAll");
    find(btnAdvanced, "btnAdvanced");
    find(pnlBottom, "pnlBottom");
    find(chkbKeepCheckedOut, "chkbKeepCheckedOut");
    find(btnOK, "btnOK");
    find(btnCancel, "btnCancel");
    find(alActions, "alActions");
    find(acOK, "acOK");
    find(acSelClrAll, "acSelClrAll");
    find(acAdvanced, "acAdvanced");
}

TFrmItemList::~TFrmItemList() { SaveStateOnce(); }

void TFrmItemList::DeclareProperties(TPropertyBuilder<TFrmItemList>& p) {
    p.Method("acOKUpdate", &TFrmItemList::acOKUpdate);
    p.Method("acOKExecute", &TFrmItemList::acOKExecute);
    p.Method("acSelClrAllUpdate", &TFrmItemList::acSelClrAllUpdate);
    p.Method("acSelClrAllExecute", &TFrmItemList::acSelClrAllExecute);
    p.Method("acAdvancedExecute", &TFrmItemList::acAdvancedExecute);
}

void TFrmItemList::InitOptions() {
    FOptions = FExecutor.As<IQBRExecuteOptions>();
    if (!FOptions) return;
    acAdvanced->SetVisible(FOptions->HasAdvancedOptions());
    chkbKeepCheckedOut->SetVisible(FOptions->CanKeepCheckedOut());
}

bool TFrmItemList::ShowWhenEmpty() { return true; }

void TFrmItemList::CheckAll(bool value) {
    const int count = FList != nullptr ? FList->Count() : 0;
    for (int i = 0; i < count; ++i) SetItemChecked(i, value);
}

void TFrmItemList::Setup(TQBRItemList& list, IQBRExecute* execute) {
    FList = &list;
    FExecutor = execute;
    InitOptions();
    FillList();
}

void TFrmItemList::acOKUpdate(TObject*) { acOK->SetEnabled(AnyChecked()); }

void TFrmItemList::acOKExecute(TObject*) { Confirm(); }

void TFrmItemList::acSelClrAllUpdate(TObject*) {
    const bool all = AllChecked();
    acSelClrAll->SetCaption(all ? "Clear A&ll" : "Check A&ll");
    acSelClrAll->SetTag(all ? 1 : 0);
}

void TFrmItemList::acSelClrAllExecute(TObject*) { CheckAll(acSelClrAll->Tag() == 0); }

void TFrmItemList::acAdvancedExecute(TObject*) {
    if (FOptions) FOptions->ShowAdvancedOptions();
}
