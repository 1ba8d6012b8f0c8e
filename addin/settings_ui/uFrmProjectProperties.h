#pragma once
// The properties of one project under source control: its file and provider, the provider's own
// project properties, and the extra files and directories that the add-in handles together with
// the project. Nothing reaches the binding file before OK, which rewrites both lists whole.
//
// Created per use: New, SetProject, ShowModal, freed.
#include <memory>
#include <string>

#include "model/QBRTypes.h"
#include "settings_ui/uQBRForm.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/StdCtrls.h"

class TFrmProjectProperties : public TQBRForm {
    QBR_CLASS(TFrmProjectProperties, TQBRForm)
public:
    explicit TFrmProjectProperties(TComponent* AOwner)
        : TFrmProjectProperties(AOwner, TFrmProjectProperties::ClassInfo) {}
    ~TFrmProjectProperties() override;
    static void DeclareProperties(TPropertyBuilder<TFrmProjectProperties>& p);
    // A new dialog, loaded and created.
    static std::unique_ptr<TFrmProjectProperties> New();

    // Takes the project and its extra lists, and fills the form from them.
    void SetProject(IQBRProject* project);

    void LoadState() override;
    void SaveState() override;

    void btnProviderPropertiesClick(TObject* Sender);
    void btnAddDirClick(TObject* Sender);
    void btnAddFileClick(TObject* Sender);
    void acRemoveUpdate(TObject* Sender);
    void acRemoveExecute(TObject* Sender);
    void btnOkClick(TObject* Sender);

    // A row's kind, as its data value holds it.
    static bool IsFileRow(const TListItem& row);
    const std::string& LastDir() const { return FLastDir; }

    TLabel* lblProjectFile = nullptr;
    TLabel* lblProviderName = nullptr;
    TButton* btnProviderProperties = nullptr;
    TListView* lvAdditional = nullptr;
    TButton* btnAddDir = nullptr;
    TButton* btnAddFile = nullptr;
    TButton* btnRemove = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;
    TActionList* alActions = nullptr;
    TAction* acRemove = nullptr;
    TOpenDialog* odAddFile = nullptr;

protected:
    TFrmProjectProperties(TComponent* AOwner, const TClassInfo& cls);

private:
    void FillForm();
    // Adds a row unless one with the caption is there (letter case ignored).
    void AddRow(const std::string& caption, bool isFile);
    // Both lists as the rows say, after every name was found storable; the previous lists are
    // put back when a write fails on the way.
    void WriteExtension();

    TComPtr<IQBRProject> FProject;
    TComPtr<IQBRProjectExtension> FExtension;
    std::string FLastDir;
};
