#pragma once
// The options dialog: general behaviour with the commands' short-cuts, advanced switches, file
// associations, file-mask lists and the source-control providers. It reads everything when it is
// created and writes everything when OK is pressed; Cancel discards every edit. Changes() tells
// the caller which running services must catch up.
//
// Created with NewForm<TFrmOptions>(nullptr), shown modally, freed by the caller.
#include <memory>
#include <string>
#include <vector>

#include "settings_ui/uFrmAssociate.h"
#include "settings_ui/uQBRForm.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

class TQBRProvidersConfig;
class TStringList;
class TAssocMasks;

enum TOptionsChange { ocShortCuts, ocMenuVisibility, ocProviders, ocProviderMessages };
QBR_ENUM_INFO(TOptionsChange, "ocShortCuts", "ocMenuVisibility", "ocProviders", "ocProviderMessages");
// Bits 1, 2, 4 and 8.
using TOptionsChanges = TSet<TOptionsChange>;

// The entry forms of the dialog's lists.
// An extension: trimmed, a leading "*" dropped, a "." in front when there is none, lower case.
std::string NormalizeExtension(const std::string& text);
// A file mask of the Files page: "*" in front of a leading "."; otherwise as typed.
std::string NormalizeFileMask(const std::string& text);

class TFrmOptions : public TQBRForm {
    QBR_CLASS(TFrmOptions, TQBRForm)
public:
    explicit TFrmOptions(TComponent* AOwner);
    ~TFrmOptions() override;
    static void DeclareProperties(TPropertyBuilder<TFrmOptions>& p);

    // What OK stored that the running services must apply. Kept over a failed save, so that a
    // second OK still reports what the first one changed.
    TOptionsChanges Changes() const { return FChanges; }
    TMenuItem* SelectedItem() const { return FSelectedItem; }
    const TStringList& UserNames() const { return *FUserNames; }

    void cbAutoCheckoutChange(TObject* Sender);
    void chkbAutoCheckClick(TObject* Sender);
    void btnSelectCmdClick(TObject* Sender);
    void MenuCommandClick(TObject* Sender);
    void hkeyOperationExit(TObject* Sender);
    void chkbEnableAssocClick(TObject* Sender);
    void cboxMainFilesChange(TObject* Sender);
    void lbAssocClick(TObject* Sender);
    void btnAddMainClick(TObject* Sender);
    void btnRemoveMainClick(TObject* Sender);
    void btnAddAssocClick(TObject* Sender);
    void btnEditAssocClick(TObject* Sender);
    void btnRemoveAssocClick(TObject* Sender);
    void lbCheckinFilesClick(TObject* Sender);
    void btnCheckinAddClick(TObject* Sender);
    void btnCheckinEditClick(TObject* Sender);
    void btnCheckinRemoveClick(TObject* Sender);
    void btnAddWriteableClick(TObject* Sender);
    void btnRemoveWriteableClick(TObject* Sender);
    void lbProvidersClick(TObject* Sender);
    void edProviderUserNameExit(TObject* Sender);
    void btnSetDefaultProviderClick(TObject* Sender);
    void btnProviderOptionsClick(TObject* Sender);
    void btnOKClick(TObject* Sender);

    TPageControl* pgcOptions = nullptr;
    TTabSheet* tabsGeneral = nullptr;
    TTabSheet* tabsAdvanced = nullptr;
    TTabSheet* tabsAssoc = nullptr;
    TTabSheet* tabsFiles = nullptr;
    TTabSheet* tabsProviders = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TPopupMenu* MnuSourceControl = nullptr;
    // General
    TCheckBox* chkbSynchOnOpen = nullptr;
    TCheckBox* chkbSyncOnClose = nullptr;
    TCheckBox* chkbKeepCheckedOut = nullptr;
    TComboBox* cbAutoCheckout = nullptr;
    TCheckBox* chkbWarningFormMoved = nullptr;
    TButton* btnSelectCmd = nullptr;
    TEdit* edCmdName = nullptr;
    THotKey* hkeyOperation = nullptr;
    TCheckBox* chkbAutoCheck = nullptr;
    TComboBox* cbCheckEvery = nullptr;
    // Advanced
    TCheckBox* chkRefreshOnActivate = nullptr;
    TCheckBox* chkbShowDisableMsg = nullptr;
    TCheckBox* chkLimitedEditorKeys = nullptr;
    TCheckBox* chkbHideDisabledMenu = nullptr;
    TCheckBox* chkShowDiffInDialogs = nullptr;
    TCheckBox* chkDontDiffIfEqual = nullptr;
    TCheckBox* chkShowProviderMessages = nullptr;
    TCheckBox* chkbShowCommentFromPopup = nullptr;
    TCheckBox* chkbShowCommentFromAutoCheckout = nullptr;
    TCheckBox* chkbForceComment = nullptr;
    // Associations
    TCheckBox* chkbEnableAssoc = nullptr;
    TComboBox* cboxMainFiles = nullptr;
    TButton* btnAddMain = nullptr;
    TButton* btnRemoveMain = nullptr;
    TLabel* lblFormExample = nullptr;
    TListBox* lbAssoc = nullptr;
    TButton* btnAddAssoc = nullptr;
    TButton* btnEditAssoc = nullptr;
    TButton* btnRemoveAssoc = nullptr;
    // Files
    TListBox* lbCheckinFiles = nullptr;
    TButton* btnCheckinAdd = nullptr;
    TButton* btnCheckinEdit = nullptr;
    TButton* btnCheckinRemove = nullptr;
    TLabel* lblCheckInExample = nullptr;
    TListBox* lbWriteableFiles = nullptr;
    TButton* btnAddWriteable = nullptr;
    TButton* btnRemoveWriteable = nullptr;
    // Providers
    TListBox* lbProviders = nullptr;
    TButton* btnSetDefaultProvider = nullptr;
    TLabel* lblDefaultProviderName = nullptr;
    TEdit* edProviderUserName = nullptr;
    TButton* btnProviderOptions = nullptr;

private:
    // The General and Advanced check boxes that show one option each.
    void LoadOptionBoxes();
    void SaveOptionBoxes();
    void LoadGeneral();
    void LoadAssociations();
    void LoadFiles();
    void LoadProviders();
    void SaveGeneral();
    void SaveAdvanced();
    void SaveAssociations();
    void SaveFiles();
    void SaveProviders();

    void UpdateAutoCheckEnabling();
    void UpdateAssocButtons();
    void EnableAssocControls(bool enabled);
    void ShowExtension();
    void ShowCheckInExample();
    // The selected extension's masks; nullptr when none is selected.
    TStringList* SelectedMasks() const;
    int AddExtension(const std::string& extension);

    TOptionsChanges FChanges;
    std::unique_ptr<TQBRProvidersConfig> FProvidersConfig;
    std::unique_ptr<TStringList> FUserNames;
    // What the registry held when the dialog opened: only what differs from it is written.
    std::unique_ptr<TStringList> FLoadedUserNames;
    std::string FLoadedDefaultProvider;
    // The mask lists of cboxMainFiles' entries, which hold them as objects.
    std::vector<std::unique_ptr<TAssocMasks>> FAssocLists;
    TMenuItem* FSelectedItem = nullptr;
    bool FShortCutsChanged = false;
    bool FProvidersChanged = false;
};
