#pragma once
// The file-list dialogs: modal windows in which the user confirms a file command. TFrmItemList
// holds the buttons and the OK logic; the list dialog (uFrmItemListView) shows the files.
//
// Created per command: caption, Setup(list, executor), optionally SelectItem or CheckAll(true),
// ShowWhenEmpty, ShowModal, freed.
#include <memory>
#include <string>

#include "model/QBRTypes.h"
#include "model/uQBRAssoc.h"
#include "settings_ui/uQBRForm.h"
#include "vcl/ActnList.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

class TFrmItemList : public TQBRForm {
    QBR_CLASS(TFrmItemList, TQBRForm)
public:
    ~TFrmItemList() override;
    static void DeclareProperties(TPropertyBuilder<TFrmItemList>& p);

    virtual void InitOptions();
    virtual void FillList() = 0;
    // False when the dialog should not be shown for an empty list.
    virtual bool ShowWhenEmpty();
    virtual bool IsItemChecked(int i) = 0;
    virtual void SetItemChecked(int i, bool value) = 0;
    virtual bool AllChecked() = 0;
    virtual void CheckAll(bool value);
    virtual bool AnyChecked() = 0;
    virtual void Confirm() = 0;
    // Stores the list (the caller's, changed on OK: only the ticked entries remain) and the
    // executor, then InitOptions and FillList.
    virtual void Setup(TQBRItemList& list, IQBRExecute* execute);
    virtual void SelectItem(IQBRItem* item) = 0;

    void acOKUpdate(TObject* Sender);
    void acOKExecute(TObject* Sender);
    void acSelClrAllUpdate(TObject* Sender);
    void acSelClrAllExecute(TObject* Sender);
    void acAdvancedExecute(TObject* Sender);

    IQBRExecute* Executor() const { return FExecutor.Get(); }
    IQBRExecuteOptions* Options() const { return FOptions.Get(); }
    TQBRItemList* List() const { return FList; }
    IQBRProject* Project() const { return FProject.Get(); }
    TQBRAssoc* Assoc() const { return FAssoc.get(); }

    TPanel* pnlClient = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnAdvanced = nullptr;
    TPanel* pnlBottom = nullptr;
    TCheckBox* chkbKeepCheckedOut = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TActionList* alActions = nullptr;
    TAction* acOK = nullptr;
    TAction* acSelClrAll = nullptr;
    TAction* acAdvanced = nullptr;

protected:
    TFrmItemList(TComponent* AOwner, const TClassInfo& cls, IQBRProject* project);

    TComPtr<IQBRExecute> FExecutor;
    TComPtr<IQBRExecuteOptions> FOptions;
    TQBRItemList* FList = nullptr;  // the caller's
    TComPtr<IQBRProject> FProject;
    std::unique_ptr<TQBRAssoc> FAssoc;
};
