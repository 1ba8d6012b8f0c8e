#pragma once
// The IDE's Open Project dialog: a standard dialog window (window class "#32770") with the
// classic items — 1 the OK button, 2 Cancel, 1152 the file-name edit box, 1148 the file-name
// combo box, 1120 the file list. Its title arrives as a WM_SETTEXT after WM_INITDIALOG, so that
// code watching the thread's messages can recognise the dialog while it opens.
#include <string>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

constexpr int IdOpenFileNameEdit = 1152;
constexpr int IdOpenFileNameCombo = 1148;
constexpr int IdOpenFileList = 1120;

class TOpenProjectDialog : public TForm {
    QBR_CLASS(TOpenProjectDialog, TForm)
public:
    // folder: shown first (empty: the current folder); filter: "*.dpr;*.dpk;*.bpg".
    TOpenProjectDialog(TComponent* AOwner, const std::string& folder, const std::string& filter);
    ~TOpenProjectDialog() override;

    // The window with its items, initialised and titled: WM_INITDIALOG, then the title.
    void Open(const std::string& title);
    const std::string& Folder() const { return FFolder; }
    void ChangeFolder(const std::string& folder);
    // The chosen file after OK (full path).
    const std::string& FileName() const { return FFileName; }

    TEdit* FileNameEdit() const { return FFileNameEdit; }
    TComboBox* FileNameCombo() const { return FFileNameCombo; }
    TListBox* FileList() const { return FFileList; }
    TButton* OKButton() const { return FOK; }

    void WndProc(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Accept();
    void FillList();
    std::string FFolder;
    std::string FFilter;
    std::string FFileName;
    TLabel* FLookIn = nullptr;
    TListBox* FFileList = nullptr;
    TEdit* FFileNameEdit = nullptr;
    TComboBox* FFileNameCombo = nullptr;
    TButton* FOK = nullptr;
    TButton* FCancel = nullptr;
};

// Shows the dialog modally (through the presenter) with the title; answers the chosen project
// file, or "" when cancelled. The project kinds follow the IDE of the owner form.
std::string ExecuteOpenProjectDialog(TComponent* owner, const std::string& title, const std::string& folder = "");
