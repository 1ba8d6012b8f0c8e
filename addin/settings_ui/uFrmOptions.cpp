#include "settings_ui/uFrmOptions.h"

#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRTypes.h"
#include "rtl/Masks.h"
#include "vcl/Menus.h"
#include "vcl/Presenter.h"

QBR_IMPLEMENT_COMPONENT(TFrmOptions);

// The masks of one entry of cboxMainFiles, which holds it as the entry's object.
class TAssocMasks : public TObject {
public:
    TStringList Masks;
};

namespace {

constexpr UINT ErrorFlags = 16;
constexpr UINT InformationFlags = 64;
constexpr UINT QuestionFlags = 36;
constexpr int TeamCoherenceHelpContext = 72;
constexpr int OptionsCommand = 10;

constexpr int AutoCheckoutPrompt = 0;
constexpr int AutoCheckoutSilent = 1;
constexpr int AutoCheckoutNever = 2;

// cbCheckEvery's entries: Day, 3 Days, Week, 2 Weeks, Month.
constexpr int CheckEveryDays[] = {1, 3, 7, 14, 30};
constexpr int CheckEveryWeek = 2;

int CheckEveryIndex(int days) {
    if (days == 0) return -1;
    if (days == 1) return 0;
    if (days >= 2 && days <= 4) return 1;
    if (days >= 5 && days <= 7) return 2;
    if (days >= 8 && days <= 14) return 3;
    return 4;
}

const char* const InputCaption = "Quillbridge";
const char* const ExtensionPrompt = "Enter the extension of the type you want to add:";
const char* const FileMaskPrompt = "Enter the extension of the type you want to add";

// A mask that TMask refuses would raise later from every test against the list.
bool ValidMask(const std::string& mask) {
    try {
        TMask check(mask);
        return true;
    } catch (const EMaskException& e) {
        ShowMessageBox(e.Message(), ErrorFlags, 0);
        return false;
    }
}

// Every command of the menu: items without sub-items that are not separators.
template <class F>
void ForEachCommand(TMenuItem* parent, const F& f) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Count() > 0) ForEachCommand(item, f);
        else if (item->Caption() != "-") f(item);
    }
}

// The check boxes that show one Boolean option each (WarnOnFormMove the other way round).
struct TOptionBox {
    TCheckBox* TFrmOptions::*Box;
    bool (TQBROptions::*Get)() const;
    void (TQBROptions::*Set)(bool);
    bool Inverted = false;
};
const TOptionBox OptionBoxes[] = {
    {&TFrmOptions::chkbSynchOnOpen, &TQBROptions::SyncOnOpen, &TQBROptions::SetSyncOnOpen},
    {&TFrmOptions::chkbSyncOnClose, &TQBROptions::SyncOnClose, &TQBROptions::SetSyncOnClose},
    {&TFrmOptions::chkbKeepCheckedOut, &TQBROptions::KeepCheckedOut, &TQBROptions::SetKeepCheckedOut},
    {&TFrmOptions::chkbWarningFormMoved, &TQBROptions::WarnOnFormMove, &TQBROptions::SetWarnOnFormMove, true},
    {&TFrmOptions::chkRefreshOnActivate, &TQBROptions::RefreshStatusOnActivate,
     &TQBROptions::SetRefreshStatusOnActivate},
    {&TFrmOptions::chkbShowDisableMsg, &TQBROptions::ShowDisableMessage, &TQBROptions::SetShowDisableMessage},
    {&TFrmOptions::chkLimitedEditorKeys, &TQBROptions::LimitedEditorKeys, &TQBROptions::SetLimitedEditorKeys},
    {&TFrmOptions::chkbHideDisabledMenu, &TQBROptions::HideDisabledMenus, &TQBROptions::SetHideDisabledMenus},
    {&TFrmOptions::chkShowDiffInDialogs, &TQBROptions::ShowDiffStatusInDialogs,
     &TQBROptions::SetShowDiffStatusInDialogs},
    {&TFrmOptions::chkDontDiffIfEqual, &TQBROptions::DontDiffIfEqual, &TQBROptions::SetDontDiffIfEqual},
    {&TFrmOptions::chkShowProviderMessages, &TQBROptions::ShowProviderMessages, &TQBROptions::SetShowProviderMessages},
    {&TFrmOptions::chkbShowCommentFromPopup, &TQBROptions::PopupMenuCommentDialog,
     &TQBROptions::SetPopupMenuCommentDialog},
    {&TFrmOptions::chkbShowCommentFromAutoCheckout, &TQBROptions::AutoCheckoutCommentDialog,
     &TQBROptions::SetAutoCheckoutCommentDialog},
    {&TFrmOptions::chkbForceComment, &TQBROptions::ForceCheckInComments, &TQBROptions::SetForceCheckInComments},
};

std::string ReplaceFirst(const std::string& text, char what, const std::string& with) {
    const size_t at = text.find(what);
    return at == std::string::npos ? text : text.substr(0, at) + with + text.substr(at + 1);
}

void EnableList(TWinControl* control, bool enabled) {
    control->SetEnabled(enabled);
    control->SetColor(enabled ? clWindow : clBtnFace);
}

}  // namespace

std::string NormalizeExtension(const std::string& text) {
    std::string ext = Trim(text);
    if (!ext.empty() && ext.front() == '*') ext.erase(0, 1);
    if (ext.find('.') == std::string::npos) ext = "." + ext;
    return LowerCase(ext);
}

std::string NormalizeFileMask(const std::string& text) {
    return !text.empty() && text.front() == '.' ? "*" + text : text;
}

// ---------------------------------------------------------------------------------------------

TFrmOptions::TFrmOptions(TComponent* AOwner) : TQBRForm(AOwner, TFrmOptions::ClassInfo) {
    FindDesigned(pgcOptions, "pgcOptions");
    FindDesigned(tabsGeneral, "tabsGeneral");
    FindDesigned(tabsAdvanced, "tabsAdvanced");
    FindDesigned(tabsAssoc, "tabsAssoc");
    FindDesigned(tabsFiles, "tabsFiles");
    FindDesigned(tabsProviders, "tabsProviders");
    FindDesigned(btnOK, "btnOK");
    FindDesigned(btnCancel, "btnCancel");
    FindDesigned(MnuSourceControl, "MnuSourceControl");
    FindDesigned(chkbSynchOnOpen, "chkbSynchOnOpen");
    FindDesigned(chkbSyncOnClose, "chkbSyncOnClose");
    FindDesigned(chkbKeepCheckedOut, "chkbKeepCheckedOut");
    FindDesigned(cbAutoCheckout, "cbAutoCheckout");
    FindDesigned(chkbWarningFormMoved, "chkbWarningFormMoved");
    FindDesigned(btnSelectCmd, "btnSelectCmd");
    FindDesigned(edCmdName, "edCmdName");
    FindDesigned(hkeyOperation, "hkeyOperation");
    FindDesigned(chkbAutoCheck, "chkbAutoCheck");
    FindDesigned(cbCheckEvery, "cbCheckEvery");
    FindDesigned(chkRefreshOnActivate, "chkRefreshOnActivate");
    FindDesigned(chkbShowDisableMsg, "chkbShowDisableMsg");
    FindDesigned(chkLimitedEditorKeys, "chkLimitedEditorKeys");
    FindDesigned(chkbHideDisabledMenu, "chkbHideDisabledMenu");
    FindDesigned(chkShowDiffInDialogs, "chkShowDiffInDialogs");
    FindDesigned(chkDontDiffIfEqual, "chkDontDiffIfEqual");
    FindDesigned(chkShowProviderMessages, "chkShowProviderMessages");
    FindDesigned(chkbShowCommentFromPopup, "chkbShowCommentFromPopup");
    FindDesigned(chkbShowCommentFromAutoCheckout, "chkbShowCommentFromAutoCheckout");
    FindDesigned(chkbForceComment, "chkbForceComment");
    FindDesigned(chkbEnableAssoc, "chkbEnableAssoc");
    FindDesigned(cboxMainFiles, "cboxMainFiles");
    FindDesigned(btnAddMain, "btnAddMain");
    FindDesigned(btnRemoveMain, "btnRemoveMain");
    FindDesigned(lblFormExample, "lblFormExample");
    FindDesigned(lbAssoc, "lbAssoc");
    FindDesigned(btnAddAssoc, "btnAddAssoc");
    FindDesigned(btnEditAssoc, "btnEditAssoc");
    FindDesigned(btnRemoveAssoc, "btnRemoveAssoc");
    FindDesigned(lbCheckinFiles, "lbCheckinFiles");
    FindDesigned(btnCheckinAdd, "btnCheckinAdd");
    FindDesigned(btnCheckinEdit, "btnCheckinEdit");
    FindDesigned(btnCheckinRemove, "btnCheckinRemove");
    FindDesigned(lblCheckInExample, "lblCheckInExample");
    FindDesigned(lbWriteableFiles, "lbWriteableFiles");
    FindDesigned(btnAddWriteable, "btnAddWriteable");
    FindDesigned(btnRemoveWriteable, "btnRemoveWriteable");
    FindDesigned(lbProviders, "lbProviders");
    FindDesigned(btnSetDefaultProvider, "btnSetDefaultProvider");
    FindDesigned(lblDefaultProviderName, "lblDefaultProviderName");
    FindDesigned(edProviderUserName, "edProviderUserName");
    FindDesigned(btnProviderOptions, "btnProviderOptions");

    pgcOptions->SetActivePage(tabsGeneral);
    FProvidersConfig = std::make_unique<TQBRProvidersConfig>();
    FUserNames = std::make_unique<TStringList>();
    FLoadedUserNames = std::make_unique<TStringList>();
    LoadOptionBoxes();
    LoadGeneral();
    LoadAssociations();
    LoadFiles();
    LoadProviders();
}

TFrmOptions::~TFrmOptions() { SaveStateOnce(); }

void TFrmOptions::DeclareProperties(TPropertyBuilder<TFrmOptions>& p) {
#define QBR_OPTIONS_METHOD(name) p.Method(#name, &TFrmOptions::name)
    QBR_OPTIONS_METHOD(cbAutoCheckoutChange);
    QBR_OPTIONS_METHOD(chkbAutoCheckClick);
    QBR_OPTIONS_METHOD(btnSelectCmdClick);
    QBR_OPTIONS_METHOD(MenuCommandClick);
    QBR_OPTIONS_METHOD(hkeyOperationExit);
    QBR_OPTIONS_METHOD(chkbEnableAssocClick);
    QBR_OPTIONS_METHOD(cboxMainFilesChange);
    QBR_OPTIONS_METHOD(lbAssocClick);
    QBR_OPTIONS_METHOD(btnAddMainClick);
    QBR_OPTIONS_METHOD(btnRemoveMainClick);
    QBR_OPTIONS_METHOD(btnAddAssocClick);
    QBR_OPTIONS_METHOD(btnEditAssocClick);
    QBR_OPTIONS_METHOD(btnRemoveAssocClick);
    QBR_OPTIONS_METHOD(lbCheckinFilesClick);
    QBR_OPTIONS_METHOD(btnCheckinAddClick);
    QBR_OPTIONS_METHOD(btnCheckinEditClick);
    QBR_OPTIONS_METHOD(btnCheckinRemoveClick);
    QBR_OPTIONS_METHOD(btnAddWriteableClick);
    QBR_OPTIONS_METHOD(btnRemoveWriteableClick);
    QBR_OPTIONS_METHOD(lbProvidersClick);
    QBR_OPTIONS_METHOD(edProviderUserNameExit);
    QBR_OPTIONS_METHOD(btnSetDefaultProviderClick);
    QBR_OPTIONS_METHOD(btnProviderOptionsClick);
    QBR_OPTIONS_METHOD(btnOKClick);
#undef QBR_OPTIONS_METHOD
}

// ---------------------------------------------------------------------------------------------
// Loading

void TFrmOptions::LoadOptionBoxes() {
    const TQBROptions* o = GlobalConfig->Options();
    for (const TOptionBox& b : OptionBoxes) (this->*b.Box)->SetChecked((o->*b.Get)() != b.Inverted);
}

void TFrmOptions::SaveOptionBoxes() {
    TQBROptions* o = GlobalConfig->Options();
    for (const TOptionBox& b : OptionBoxes) (o->*b.Set)((this->*b.Box)->Checked() != b.Inverted);
}

void TFrmOptions::LoadGeneral() {
    const TQBROptions* o = GlobalConfig->Options();
    cbAutoCheckout->SetItemIndex(!o->AutoCheckout()        ? AutoCheckoutNever
                                 : o->SilentAutoCheckout() ? AutoCheckoutSilent
                                                           : AutoCheckoutPrompt);
    cbAutoCheckoutChange(cbAutoCheckout);

    TQBROptions* options = GlobalConfig->Options();
    ForEachCommand(MnuSourceControl->Items(), [this, options](TMenuItem* item) {
        item->SetShortCut(static_cast<TShortCut>(options->GetShortCut(item->Name())));
        item->OnClick = [this](TObject* Sender) { MenuCommandClick(Sender); };
    });

    cbCheckEvery->SetItemIndex(CheckEveryIndex(o->AutoCheckEvery()));
    chkbAutoCheck->SetChecked(cbCheckEvery->ItemIndex() >= 0);
    UpdateAutoCheckEnabling();
}

void TFrmOptions::LoadAssociations() {
    TQBRAssocConfig config;
    TStringList extensions;
    config.GetExtensions(extensions);
    for (int i = 0; i < extensions.Count(); ++i) {
        auto masks = std::make_unique<TAssocMasks>();
        config.GetAssociation(extensions[i], masks->Masks);
        cboxMainFiles->Items()->AddObject(extensions[i], masks.get());
        FAssocLists.push_back(std::move(masks));
    }
    if (cboxMainFiles->Items()->Count() > 0) cboxMainFiles->SetItemIndex(0);
    ShowExtension();
    // Checking the box runs its click, which enables or disables the controls.
    chkbEnableAssoc->SetChecked(!config.DisableAssociations());
    EnableAssocControls(chkbEnableAssoc->Checked());
}

void TFrmOptions::LoadFiles() {
    TQBRWriteableFiles writeable;
    writeable.GetMasks(*lbWriteableFiles->Items());
    TQBRDontCheckIn dontCheckIn;
    dontCheckIn.GetMasks(*lbCheckinFiles->Items());
}

void TFrmOptions::LoadProviders() {
    TStringList names;
    FProvidersConfig->GetProviderNames(names);
    lbProviders->Items()->Assign(names);
    for (int i = 0; i < lbProviders->Items()->Count(); ++i)
        FUserNames->Add(FProvidersConfig->GetProviderUserName(lbProviders->Items()->Get(i)));
    FLoadedUserNames->Assign(*FUserNames);
    FLoadedDefaultProvider = FProvidersConfig->GetDefaultProviderName();
    lblDefaultProviderName->SetCaption(FLoadedDefaultProvider);
}

// ---------------------------------------------------------------------------------------------
// General page

void TFrmOptions::cbAutoCheckoutChange(TObject*) {
    chkbWarningFormMoved->SetEnabled(cbAutoCheckout->ItemIndex() != AutoCheckoutNever);
}

void TFrmOptions::chkbAutoCheckClick(TObject*) { UpdateAutoCheckEnabling(); }

void TFrmOptions::UpdateAutoCheckEnabling() {
    const bool on = chkbAutoCheck->Checked();
    EnableList(cbCheckEvery, on);
    if (on && cbCheckEvery->ItemIndex() < 0) cbCheckEvery->SetItemIndex(CheckEveryWeek);
}

void TFrmOptions::btnSelectCmdClick(TObject*) {
    const TPoint corner = btnSelectCmd->ClientToScreen(TPoint(0, btnSelectCmd->Height()));
    MnuSourceControl->Popup(corner.X, corner.Y);
}

void TFrmOptions::MenuCommandClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr) return;
    // Choosing another command leaves the field, as the click on the button did.
    hkeyOperationExit(hkeyOperation);
    FSelectedItem = item;
    edCmdName->SetText(StripHotkey(item->Caption()));
    hkeyOperation->SetEnabled(true);
    hkeyOperation->SetHotKey(item->ShortCut());
    if (hkeyOperation->CanFocus()) hkeyOperation->SetFocus();
}

void TFrmOptions::hkeyOperationExit(TObject*) {
    if (FSelectedItem != nullptr) FSelectedItem->SetShortCut(hkeyOperation->HotKey());
}

// ---------------------------------------------------------------------------------------------
// Associations page

TStringList* TFrmOptions::SelectedMasks() const {
    const int index = cboxMainFiles->ItemIndex();
    return index < 0 ? nullptr : &static_cast<TAssocMasks*>(cboxMainFiles->Items()->Objects(index))->Masks;
}

void TFrmOptions::ShowExtension() {
    lbAssoc->Items()->Clear();
    TStringList* masks = SelectedMasks();
    if (masks != nullptr) lbAssoc->Items()->Assign(*masks);
    lblFormExample->SetCaption(masks != nullptr ? "Form1" + cboxMainFiles->Items()->Get(cboxMainFiles->ItemIndex()) : "");
    UpdateAssocButtons();
}

void TFrmOptions::UpdateAssocButtons() {
    const bool extension = cboxMainFiles->ItemIndex() >= 0;
    const bool mask = extension && lbAssoc->ItemIndex() >= 0;
    lbAssoc->SetEnabled(extension);
    btnAddAssoc->SetEnabled(extension);
    btnEditAssoc->SetEnabled(mask);
    btnRemoveAssoc->SetEnabled(mask);
}

void TFrmOptions::EnableAssocControls(bool enabled) {
    for (TControl* c : std::initializer_list<TControl*>{btnAddMain, btnRemoveMain, btnAddAssoc, btnRemoveAssoc,
                                                        btnEditAssoc, cboxMainFiles, lbAssoc})
        c->SetEnabled(enabled);
    // Enabled again, the mask buttons still need an extension and a mask to act on.
    if (enabled) UpdateAssocButtons();
}

void TFrmOptions::chkbEnableAssocClick(TObject*) { EnableAssocControls(chkbEnableAssoc->Checked()); }

void TFrmOptions::cboxMainFilesChange(TObject*) { ShowExtension(); }

void TFrmOptions::lbAssocClick(TObject*) { UpdateAssocButtons(); }

int TFrmOptions::AddExtension(const std::string& extension) {
    TStrings* items = cboxMainFiles->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (SameText(items->Get(i), extension)) return i;
    FAssocLists.push_back(std::make_unique<TAssocMasks>());
    return items->AddObject(extension, FAssocLists.back().get());
}

void TFrmOptions::btnAddMainClick(TObject*) {
    std::string answer;
    if (InputQuery(InputCaption, ExtensionPrompt, answer) && !Trim(answer).empty()) {
        cboxMainFiles->SetItemIndex(AddExtension(NormalizeExtension(answer)));
        ShowExtension();
    }
    if (btnAddAssoc->CanFocus()) btnAddAssoc->SetFocus();
}

void TFrmOptions::btnRemoveMainClick(TObject*) {
    const int index = cboxMainFiles->ItemIndex();
    if (index < 0) return;
    // The mask list stays with the dialog until it is freed.
    cboxMainFiles->Items()->Delete(index);
    cboxMainFiles->SetItemIndex(cboxMainFiles->Items()->Count() > 0 ? 0 : -1);
    ShowExtension();
}

void TFrmOptions::btnAddAssocClick(TObject*) {
    TStringList* masks = SelectedMasks();
    if (masks == nullptr) return;
    std::unique_ptr<TFrmAssociate> dialog(NewForm<TFrmAssociate>(nullptr));
    dialog->lblMain->SetCaption(cboxMainFiles->Items()->Get(cboxMainFiles->ItemIndex()));
    if (dialog->ShowModal() != mrOk) return;
    const std::string mask = NormalizeAssocMask(dialog->edAssoc->Text());
    // Compared as stored: "DFM" typed twice is one "*dfm".
    if (lbAssoc->Items()->IndexOf(mask) >= 0 || !ValidMask(mask)) return;
    lbAssoc->Items()->Add(mask);
    masks->Add(mask);
    UpdateAssocButtons();
}

void TFrmOptions::btnEditAssocClick(TObject*) {
    TStringList* masks = SelectedMasks();
    const int index = lbAssoc->ItemIndex();
    if (masks == nullptr || index < 0) return;
    std::unique_ptr<TFrmAssociate> dialog(NewForm<TFrmAssociate>(nullptr));
    dialog->lblMain->SetCaption(cboxMainFiles->Items()->Get(cboxMainFiles->ItemIndex()));
    dialog->edAssoc->SetText(lbAssoc->Items()->Get(index));
    if (dialog->ShowModal() != mrOk) return;
    const std::string mask = NormalizeAssocMask(dialog->edAssoc->Text());
    if (lbAssoc->Items()->IndexOf(mask) >= 0) {
        ShowMessageBox("Association already exists!", ErrorFlags, 0);
        return;
    }
    if (!ValidMask(mask)) return;
    const int stored = masks->IndexOf(lbAssoc->Items()->Get(index));
    lbAssoc->Items()->Put(index, mask);
    if (stored >= 0) masks->Put(stored, mask);
    lbAssoc->SetItemIndex(index);
}

void TFrmOptions::btnRemoveAssocClick(TObject*) {
    TStringList* masks = SelectedMasks();
    const int index = lbAssoc->ItemIndex();
    if (masks == nullptr || index < 0) return;
    const int stored = masks->IndexOf(lbAssoc->Items()->Get(index));
    if (stored >= 0) masks->Delete(stored);
    lbAssoc->Items()->Delete(index);
    UpdateAssocButtons();
}

// ---------------------------------------------------------------------------------------------
// Files page

void TFrmOptions::ShowCheckInExample() {
    const int index = lbCheckinFiles->ItemIndex();
    const std::string mask = index < 0 ? std::string() : lbCheckinFiles->Items()->Get(index);
    lblCheckInExample->SetCaption(StringReplace(ReplaceFirst(mask, '*', "Form1"), "?", "p", rfReplaceAll));
}

void TFrmOptions::lbCheckinFilesClick(TObject*) { ShowCheckInExample(); }

void TFrmOptions::btnCheckinAddClick(TObject*) {
    std::string answer;
    if (InputQuery(InputCaption, FileMaskPrompt, answer) && !answer.empty()) {
        const std::string mask = NormalizeFileMask(answer);
        if (ValidMask(mask)) {
            int index = lbCheckinFiles->Items()->IndexOf(mask);
            if (index < 0) index = lbCheckinFiles->Items()->Add(mask);
            lbCheckinFiles->SetItemIndex(index);
            if (lbCheckinFiles->CanFocus()) lbCheckinFiles->SetFocus();
        }
    }
    ShowCheckInExample();
}

void TFrmOptions::btnCheckinEditClick(TObject*) {
    const int index = lbCheckinFiles->ItemIndex();
    if (index < 0) return;
    std::string answer = lbCheckinFiles->Items()->Get(index);
    if (InputQuery("Quillpost", FileMaskPrompt, answer) && !answer.empty()) {
        const std::string mask = NormalizeFileMask(answer);
        if (ValidMask(mask)) {
            lbCheckinFiles->Items()->Put(index, mask);
            lbCheckinFiles->SetItemIndex(index);
        }
    }
    ShowCheckInExample();
}

void TFrmOptions::btnCheckinRemoveClick(TObject*) {
    const int index = lbCheckinFiles->ItemIndex();
    if (index >= 0) lbCheckinFiles->Items()->Delete(index);
    ShowCheckInExample();
}

void TFrmOptions::btnAddWriteableClick(TObject*) {
    std::string answer;
    if (!InputQuery(InputCaption, FileMaskPrompt, answer) || answer.empty()) return;
    const std::string mask = NormalizeFileMask(answer);
    if (ValidMask(mask) && lbWriteableFiles->Items()->IndexOf(mask) < 0) lbWriteableFiles->Items()->Add(mask);
}

void TFrmOptions::btnRemoveWriteableClick(TObject*) {
    const int index = lbWriteableFiles->ItemIndex();
    if (index < 0) return;
    lbWriteableFiles->Items()->Delete(index);
    const int count = lbWriteableFiles->Items()->Count();
    if (count > 0) lbWriteableFiles->SetItemIndex(std::min(std::max(index - 1, 0), count - 1));
}

// ---------------------------------------------------------------------------------------------
// Providers page

void TFrmOptions::lbProvidersClick(TObject*) {
    const int index = lbProviders->ItemIndex();
    const bool selected = index >= 0;
    btnSetDefaultProvider->SetEnabled(selected);
    edProviderUserName->SetEnabled(selected);
    btnProviderOptions->SetEnabled(selected);
    if (selected) edProviderUserName->SetText(FUserNames->Get(index));
}

void TFrmOptions::edProviderUserNameExit(TObject*) {
    const int index = lbProviders->ItemIndex();
    if (index < 0 || !edProviderUserName->Enabled() || edProviderUserName->Text() == FUserNames->Get(index)) return;
    FUserNames->Put(index, edProviderUserName->Text());
    FProvidersChanged = true;
}

void TFrmOptions::btnSetDefaultProviderClick(TObject*) {
    const int index = lbProviders->ItemIndex();
    if (index < 0) return;
    const std::string name = lbProviders->Items()->Get(index);
    lblDefaultProviderName->SetCaption(name);
    FProvidersChanged = true;
    if (SameText(name, "TeamCoherence") && chkbEnableAssoc->Checked() &&
        ShowMessageBox("TeamCoherence File Groups mechanism may conflict with Quillbridge Associations.\r"
                       "It is recommended that you disable the Assoications feature in Quillbridge. "
                       "Would you like to that now?",
                       QuestionFlags, TeamCoherenceHelpContext) == IDYES)
        chkbEnableAssoc->SetChecked(false);
}

void TFrmOptions::btnProviderOptionsClick(TObject*) {
    const int index = lbProviders->ItemIndex();
    if (index < 0) return;
    TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
    TComPtr<IQBRProvider> provider;
    try {
        if (GlobalProviderManager) provider = GlobalProviderManager->ProviderByName(lbProviders->Items()->Get(index));
    } catch (const Exception&) {
        // A library that does not load is what the message says.
        provider = nullptr;
    }
    if (!provider) {
        ShowMessageBox("The selected provider could not be loaded", ErrorFlags, 0);
        return;
    }
    if (!provider->HasCommandOptions(OptionsCommand)) {
        ShowMessageBox("The selected provider does not have provider-specific options", InformationFlags, 0);
        return;
    }
    SccCmdOpts options = nullptr;
    provider->ShowCommandOptions(OptionsCommand, options);
}

// ---------------------------------------------------------------------------------------------
// Saving

void TFrmOptions::btnOKClick(TObject*) {
    hkeyOperationExit(hkeyOperation);
    edProviderUserNameExit(edProviderUserName);
    SaveGeneral();
    SaveAdvanced();
    SaveAssociations();
    SaveFiles();
    SaveProviders();
    SetModalResult(mrOk);
}

void TFrmOptions::SaveGeneral() {
    TQBROptions* o = GlobalConfig->Options();
    const int mode = cbAutoCheckout->ItemIndex();
    o->SetAutoCheckout(mode == AutoCheckoutPrompt || mode == AutoCheckoutSilent);
    o->SetSilentAutoCheckout(mode == AutoCheckoutSilent);
    const int every = cbCheckEvery->ItemIndex();
    o->SetAutoCheckEvery(!chkbAutoCheck->Checked() || every < 0 ? 0 : CheckEveryDays[every]);

    ForEachCommand(MnuSourceControl->Items(), [this, o](TMenuItem* item) {
        if (item->ShortCut() == o->GetShortCut(item->Name())) return;
        o->SetShortCut(item->Name(), item->ShortCut());
        FShortCutsChanged = true;
    });
    if (FShortCutsChanged) FChanges.Include(ocShortCuts);
}

void TFrmOptions::SaveAdvanced() {
    const TQBROptions* o = GlobalConfig->Options();
    if (o->HideDisabledMenus() != chkbHideDisabledMenu->Checked()) FChanges.Include(ocMenuVisibility);
    if (o->ShowProviderMessages() != chkShowProviderMessages->Checked()) FChanges.Include(ocProviderMessages);
    SaveOptionBoxes();
}

void TFrmOptions::SaveAssociations() {
    TQBRAssocConfig config;
    config.ClearAssociations();
    // In the order shown, so that the list reads the same when the dialog opens again.
    for (int i = 0; i < cboxMainFiles->Items()->Count(); ++i)
        config.SetAssociation(cboxMainFiles->Items()->Get(i),
                              static_cast<TAssocMasks*>(cboxMainFiles->Items()->Objects(i))->Masks);
    config.SetDisableAssociations(!chkbEnableAssoc->Checked());
}

void TFrmOptions::SaveFiles() {
    TQBRWriteableFiles writeable;
    writeable.SetMasks(*lbWriteableFiles->Items());
    TQBRDontCheckIn dontCheckIn;
    dontCheckIn.SetMasks(*lbCheckinFiles->Items());
}

void TFrmOptions::SaveProviders() {
    if (!FProvidersChanged) return;
    // The machine's default needs write access to its root: only a change of it is written, so
    // that a user without that right can still keep a user name.
    const std::string defaultName = lblDefaultProviderName->Caption();
    if (defaultName != FLoadedDefaultProvider) {
        FProvidersConfig->SetDefaultProvider(defaultName);
        FLoadedDefaultProvider = defaultName;
    }
    for (int i = 0; i < lbProviders->Items()->Count(); ++i) {
        if (FUserNames->Get(i) == FLoadedUserNames->Get(i)) continue;
        FProvidersConfig->SetProviderUserName(lbProviders->Items()->Get(i), FUserNames->Get(i));
        FLoadedUserNames->Put(i, FUserNames->Get(i));
    }
    FChanges.Include(ocProviders);
}
