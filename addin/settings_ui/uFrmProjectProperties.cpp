#include "settings_ui/uFrmProjectProperties.h"

#include <cstdint>
#include <vector>

#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/FileCtrl.h"
#include "rtl/SysUtils.h"
#include "settings_ui/KDLBrowseFolder.h"
#include "win/Presenter.h"

QBR_IMPLEMENT_COMPONENT(TFrmProjectProperties);

namespace {

void* RowData(bool isFile) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(isFile ? 1 : 0)); }

// The extra lists as they stand, to be put back.
struct TExtraLists {
    std::vector<std::string> Files;
    std::vector<std::string> Folders;
};

TExtraLists ReadLists(IQBRProjectExtension& extension) {
    TExtraLists lists;
    for (int i = 0; i < extension.FileCount(); ++i) lists.Files.push_back(extension.GetFile(i));
    for (int i = 0; i < extension.FolderCount(); ++i) lists.Folders.push_back(extension.GetFolder(i));
    return lists;
}

}  // namespace

TFrmProjectProperties::TFrmProjectProperties(TComponent* AOwner, const TClassInfo& cls) : TQBRForm(AOwner, cls) {
    FindDesigned(lblProjectFile, "lblProjectFile");
    FindDesigned(lblProviderName, "lblProviderName");
    FindDesigned(btnProviderProperties, "btnProviderProperties");
    FindDesigned(lvAdditional, "lvAdditional");
    FindDesigned(btnAddDir, "btnAddDir");
    FindDesigned(btnAddFile, "btnAddFile");
    FindDesigned(btnRemove, "btnRemove");
    FindDesigned(btnOk, "btnOk");
    FindDesigned(btnCancel, "btnCancel");
    FindDesigned(alActions, "alActions");
    FindDesigned(acRemove, "acRemove");
    FindDesigned(odAddFile, "odAddFile");
}

TFrmProjectProperties::~TFrmProjectProperties() { SaveStateOnce(); }

void TFrmProjectProperties::DeclareProperties(TPropertyBuilder<TFrmProjectProperties>& p) {
    p.Method("btnProviderPropertiesClick", &TFrmProjectProperties::btnProviderPropertiesClick);
    p.Method("btnAddDirClick", &TFrmProjectProperties::btnAddDirClick);
    p.Method("btnAddFileClick", &TFrmProjectProperties::btnAddFileClick);
    p.Method("acRemoveUpdate", &TFrmProjectProperties::acRemoveUpdate);
    p.Method("acRemoveExecute", &TFrmProjectProperties::acRemoveExecute);
    p.Method("btnOkClick", &TFrmProjectProperties::btnOkClick);
}

std::unique_ptr<TFrmProjectProperties> TFrmProjectProperties::New() {
    auto form = std::make_unique<TFrmProjectProperties>(nullptr);
    form->AfterConstruction();
    return form;
}

bool TFrmProjectProperties::IsFileRow(const TListItem& row) { return row.Data() == RowData(true); }

// --- state ---

void TFrmProjectProperties::LoadState() {
    TQBRForm::LoadState();
    LoadColumnWidths(*lvAdditional);
}

void TFrmProjectProperties::SaveState() {
    SaveColumnWidths(*lvAdditional);
    TQBRForm::SaveState();
}

// --- filling ---

void TFrmProjectProperties::SetProject(IQBRProject* project) {
    FProject = project;
    FExtension = project->Extension();
    FLastDir = ExtractFileDir(project->FileName());
    FillForm();
}

void TFrmProjectProperties::FillForm() {
    SetCaption(Format("%s Properties", FProject->Name()));
    const std::string fileName = FProject->FileName();
    const TFont* font = lblProjectFile->Font();
    lblProjectFile->SetCaption(
        MinimizeName(fileName, lblProjectFile->Width(), [font](const std::string& s) { return FontTextWidth(*font, s); }));
    lblProjectFile->SetHint(fileName);
    TComPtr<IQBRProvider> provider = FProject->Provider();
    lblProviderName->SetCaption(provider ? provider->Name() : std::string());

    lvAdditional->Items()->Clear();
    if (FExtension) {
        for (int i = 0; i < FExtension->FileCount(); ++i) AddRow(FExtension->GetFile(i), true);
        for (int i = 0; i < FExtension->FolderCount(); ++i) AddRow(FExtension->GetFolder(i), false);
    }
    if (lvAdditional->Items()->Count() > 0) {
        TListItem* first = lvAdditional->Items()->Item(0);
        lvAdditional->SetSelected(first);
        lvAdditional->SetItemFocused(first);
    }
}

void TFrmProjectProperties::AddRow(const std::string& caption, bool isFile) {
    TListItems* rows = lvAdditional->Items();
    for (int i = 0; i < rows->Count(); ++i)
        if (SameText(rows->Item(i)->Caption(), caption)) return;
    TListItem* row = rows->Add();
    row->SetCaption(caption);
    row->SubItems()->Add(isFile ? "File" : "Dir");
    row->SetData(RowData(isFile));
}

// --- buttons ---

void TFrmProjectProperties::btnProviderPropertiesClick(TObject*) { FProject->ShowProperties(); }

void TFrmProjectProperties::btnAddDirClick(TObject*) {
    std::string folder;
    if (!BrowseForFolder("Select Directory", FLastDir, "", folder, Handle())) return;
    FLastDir = folder;
    AddRow(folder, false);
}

void TFrmProjectProperties::btnAddFileClick(TObject*) {
    odAddFile->SetFilter(CppBuilderFileFilter);
    odAddFile->SetInitialDir(FLastDir);
    if (!odAddFile->Execute()) return;
    TStrings* files = odAddFile->Files();
    for (int i = 0; i < files->Count(); ++i) AddRow(files->Get(i), true);
}

void TFrmProjectProperties::acRemoveUpdate(TObject*) { acRemove->SetEnabled(lvAdditional->SelCount() > 0); }

void TFrmProjectProperties::acRemoveExecute(TObject*) {
    TListItems* rows = lvAdditional->Items();
    for (int i = rows->Count() - 1; i >= 0; --i)
        if (lvAdditional->IsSelected(i)) rows->Delete(i);
}

void TFrmProjectProperties::btnOkClick(TObject*) {
    try {
        WriteExtension();
    } catch (const Exception& e) {
        // The dialog stays open with the user's rows, so that the one at fault can go.
        SetModalResult(mrNone);
        ShowMessageBox(e.Message(), MB_OK | MB_ICONERROR, 0);
    }
}

void TFrmProjectProperties::WriteExtension() {
    if (!FExtension) return;
    TListItems* rows = lvAdditional->Items();
    const TQBRProjectIni binding(FProject->FileName());
    for (int i = 0; i < rows->Count(); ++i) {
        const TListItem& row = *rows->Item(i);
        const std::string why = IsFileRow(row) ? binding.FileRefusal(row.Caption()) : binding.DirRefusal(row.Caption());
        if (!why.empty()) throw EKDLException(why);
    }
    // A fresh reader: the lists as the file holds them now.
    TComPtr<IQBRProjectExtension> current = FProject->Extension();
    const TExtraLists previous = ReadLists(current ? *current : *FExtension);
    try {
        FExtension->Clear();
        for (int i = 0; i < rows->Count(); ++i) {
            const TListItem& row = *rows->Item(i);
            if (IsFileRow(row)) FExtension->AddFile(row.Caption());
            else FExtension->AddFolder(row.Caption());
        }
    } catch (...) {
        try {
            FExtension->Clear();
            for (const std::string& file : previous.Files) FExtension->AddFile(file);
            for (const std::string& folder : previous.Folders) FExtension->AddFolder(folder);
        } catch (...) {
            // The first failure is the one to tell.
        }
        throw;
    }
}
