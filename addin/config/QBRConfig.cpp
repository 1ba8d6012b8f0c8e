#include "config/QBRConfig.h"

#include <cmath>

#include "lifecycle/KDLSysUtils.h"
#include "rtl/Masks.h"
#include "vcl/Forms.h"
#include "web/lib/QBRWebPost.h"

TQBRConfig* GlobalConfig = nullptr;

// ---------------------------------------------------------------------------------------------
// TQBROptions

QBR_IMPLEMENT_CLASS(TQBROptions);

void TQBROptions::DeclareProperties(TPropertyBuilder<TQBROptions>& p) {
    using T = TQBROptions;
    p.Property("UseEI", &T::UseEI, &T::SetUseEI).Default(true);
    p.Property("PopupMenuCommentDialog", &T::PopupMenuCommentDialog, &T::SetPopupMenuCommentDialog).Default(false);
    p.Property("ForceCheckInComments", &T::ForceCheckInComments, &T::SetForceCheckInComments).Default(false);
    p.Property("AutoCheckout", &T::AutoCheckout, &T::SetAutoCheckout).Default(true);
    p.Property("SilentAutoCheckout", &T::SilentAutoCheckout, &T::SetSilentAutoCheckout).Default(false);
    p.Property("AutoCheckoutCommentDialog", &T::AutoCheckoutCommentDialog, &T::SetAutoCheckoutCommentDialog)
        .Default(false);
    p.Property("AutoCheckEvery", &T::AutoCheckEvery, &T::SetAutoCheckEvery).Default(7);
    p.Property("SyncOnOpen", &T::SyncOnOpen, &T::SetSyncOnOpen).Default(false);
    p.Property("SyncOnClose", &T::SyncOnClose, &T::SetSyncOnClose).Default(false);
    p.Property("KeepCheckedOut", &T::KeepCheckedOut, &T::SetKeepCheckedOut).Default(false);
    p.Property("WarnOnFormMove", &T::WarnOnFormMove, &T::SetWarnOnFormMove).Default(true);
    p.Property("MenuCaption", &T::MenuCaption, &T::SetMenuCaption);
    p.Property("HideDisabledMenus", &T::HideDisabledMenus, &T::SetHideDisabledMenus).Default(true);
    p.Property("DiffIgnoreWhiteSpace", &T::DiffIgnoreWhiteSpace, &T::SetDiffIgnoreWhiteSpace).Default(false);
    p.Property("DiffIgnoreCase", &T::DiffIgnoreCase, &T::SetDiffIgnoreCase).Default(false);
    p.Property("DontDiffIfEqual", &T::DontDiffIfEqual, &T::SetDontDiffIfEqual).Default(false);
    p.Property("LimitedEditorKeys", &T::LimitedEditorKeys, &T::SetLimitedEditorKeys).Default(false);
    p.Property("ShowDisableMessage", &T::ShowDisableMessage, &T::SetShowDisableMessage).Default(false);
    p.Property("LastUpdateCheck", &T::LastUpdateCheck, &T::SetLastUpdateCheck).Default(0);
    p.Property("ShowProviderMessages", &T::ShowProviderMessages, &T::SetShowProviderMessages).Default(true);
    p.Property("ShowDiffStatusInDialogs", &T::ShowDiffStatusInDialogs, &T::SetShowDiffStatusInDialogs).Default(true);
    p.Property("RefreshStatusOnActivate", &T::RefreshStatusOnActivate, &T::SetRefreshStatusOnActivate)
        .Default(true);
}

TQBROptions::TQBROptions() { Initialize(); }

TQBROptions::~TQBROptions() { Finalize(); }

void TQBROptions::SetDefaults() { FMenuCaption = "S&ource Control"; }

bool TQBROptions::IsUpdateCheckDue() const { return IsUpdateCheckDue(Date()); }

bool TQBROptions::IsUpdateCheckDue(TDateTime today) const {
    if (FAutoCheckEvery <= 0) return false;
    const double days = std::trunc(today - static_cast<double>(FLastUpdateCheck));
    return days >= FAutoCheckEvery;
}

int TQBROptions::GetShortCut(const std::string& itemName) { return ReadIntegerDef("ShortCut" + itemName, 0); }

void TQBROptions::SetShortCut(const std::string& itemName, int shortCut) {
    FRegistry->WriteInteger("ShortCut" + itemName, shortCut);
}

// ---------------------------------------------------------------------------------------------
// TQBRConfig

TQBRConfig::TQBRConfig() : FOptions(std::make_unique<TQBROptions>()) {}

TQBRConfig::~TQBRConfig() = default;

void TQBRConfig::Save() { FOptions->SaveProperties(); }

// ---------------------------------------------------------------------------------------------
// TQBRIdeConfig

QBR_IMPLEMENT_CLASS(TQBRIdeConfig);

void TQBRIdeConfig::DeclareProperties(TPropertyBuilder<TQBRIdeConfig>& p) {
    p.Property("OpenProjectString", &TQBRIdeConfig::OpenProjectString, &TQBRIdeConfig::SetOpenProjectString);
}

TQBRIdeConfig::TQBRIdeConfig() { Initialize(); }

TQBRIdeConfig::~TQBRIdeConfig() { Finalize(); }

// ---------------------------------------------------------------------------------------------
// TQBRGeneral

QBR_IMPLEMENT_CLASS(TQBRGeneral);

void TQBRGeneral::DeclareProperties(TPropertyBuilder<TQBRGeneral>& p) {
    p.Property("UserName", &TQBRGeneral::UserName, &TQBRGeneral::SetUserName);
    p.Property("UserEmail", &TQBRGeneral::UserEmail, &TQBRGeneral::SetUserEmail);
}

TQBRGeneral::TQBRGeneral() { Initialize(); }

TQBRGeneral::~TQBRGeneral() { Finalize(); }

std::string TQBRGeneral::GetKeyName() const { return ProductVersionKey; }

void TQBRGeneral::SetDefaults() {
    TRegistry ide(KEY_READ);
    ide.SetRootKey(HKEY_CURRENT_USER);
    ide.OpenKey("\\" + ProductIdeKey, true);
    std::string dllName;
    try {
        dllName = ide.ReadString("DllName");
    } catch (const ERegistryException&) {
        // A value of another type counts as absent.
    }
    FInstallDir = dllName.empty() ? std::string() : ExtractFilePath(dllName);
    GetDefaultMailAccount(FUserName, FUserEmail);
}

// ---------------------------------------------------------------------------------------------
// TQBRAssocConfig

QBR_IMPLEMENT_CLASS(TQBRAssocConfig);

void TQBRAssocConfig::DeclareProperties(TPropertyBuilder<TQBRAssocConfig>& p) {
    p.Property("DisableAssociations", &TQBRAssocConfig::DisableAssociations, &TQBRAssocConfig::SetDisableAssociations)
        .Default(false);
}

TQBRAssocConfig::TQBRAssocConfig() { Initialize(); }

TQBRAssocConfig::~TQBRAssocConfig() { Finalize(); }

void TQBRAssocConfig::GetExtensions(TStrings& list) {
    TStringList names;
    FRegistry->GetValueNames(names);
    list.Clear();
    for (int i = 0; i < names.Count(); ++i)
        if (FRegistry->GetDataType(names.Get(i)) == rdString) list.Add(names.Get(i));
}

void TQBRAssocConfig::GetAssociation(const std::string& extension, TStrings& list) {
    std::string text;
    try {
        text = FRegistry->ReadString(extension);
    } catch (const ERegistryException&) {
        // A value of another type is no association.
    }
    list.SetCommaText(text);
}

void TQBRAssocConfig::SetAssociation(const std::string& extension, const TStrings& list) {
    FRegistry->WriteString(extension, list.CommaText());
}

void TQBRAssocConfig::ClearAssociations() {
    TStringList extensions;
    GetExtensions(extensions);
    for (int i = 0; i < extensions.Count(); ++i) FRegistry->DeleteValue(extensions.Get(i));
}

// ---------------------------------------------------------------------------------------------
// Mask lists

TQBRMaskListConfig::TQBRMaskListConfig(std::string valueName)
    : FValueName(std::move(valueName)), FMasks(std::make_unique<TStringList>()) {
    OpenProductKey("Options", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    FMasks->SetCommaText(ReadStringDef(FValueName, ""));
}

TQBRMaskListConfig::~TQBRMaskListConfig() {
    try {
        Registry()->WriteString(FValueName, FMasks->CommaText());
    } catch (...) {
        // Without write access the list is simply not kept.
    }
}

void TQBRMaskListConfig::GetMasks(TStrings& strings) const { strings.Assign(*FMasks); }

void TQBRMaskListConfig::SetMasks(const TStrings& strings) { FMasks->Assign(strings); }

TQBRWriteableFiles::TQBRWriteableFiles() : TQBRMaskListConfig("WriteableFiles") {}

bool TQBRWriteableFiles::IsWriteable(const std::string& fileName) const {
    const std::string bareName = ExtractFileName(fileName);
    for (int i = 0; i < Masks()->Count(); ++i) {
        const std::string mask = Masks()->Get(i);
        if (MatchesMask(fileName, mask) || MatchesMask(bareName, mask)) return true;
    }
    return false;
}

TQBRDontCheckIn::TQBRDontCheckIn() : TQBRMaskListConfig("DontCheckIn") {}

bool TQBRDontCheckIn::IsAllowed(const std::string& fileName) const {
    for (int i = 0; i < Masks()->Count(); ++i)
        if (MatchesMask(fileName, Masks()->Get(i))) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TWindowConfig

TWindowConfig::TWindowConfig(TControl* control) : FControl(control) {
    OpenProductKey("Window\\" + control->Name(), HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
}

int TWindowConfig::ReadValue(const std::string& name, int def) { return ReadIntegerDef(name, def); }

void TWindowConfig::WriteValue(const std::string& name, int value) { Registry()->WriteInteger(name, value); }

void TWindowConfig::Restore() {
    auto* form = dynamic_cast<TCustomForm*>(FControl);
    if (form == nullptr) {
        int width = ReadIntegerDef("Width", FControl->Width());
        int height = ReadIntegerDef("Height", FControl->Height());
        int top = std::max(0, ReadIntegerDef("Top", FControl->Top()));
        int left = std::max(0, ReadIntegerDef("Left", FControl->Left()));
        FControl->SetBounds(left, top, width, height);
        return;
    }
    if (!Registry()->ValueExists("State")) {
        form->SetPosition(poScreenCenter);
        return;
    }
    int state = ReadIntegerDef("State", form->WindowState());
    if (state < wsNormal || state > wsMaximized) state = form->WindowState();

    // The stored bounds are the last normal placement (Save keeps them while the form is
    // maximised), so they apply in every state: a form that reopens maximised returns to them.
    int width = ReadIntegerDef("Width", form->Width());
    int height = ReadIntegerDef("Height", form->Height());
    int top = form->Top();
    int left = form->Left();
    if (form->BorderIcons().Contains(biMinimize)) {
        top = ReadIntegerDef("Top", top);
        left = ReadIntegerDef("Left", left);
    } else {
        // Dialogs keep their size but always open centred.
        form->SetPosition(poScreenCenter);
    }
    form->SetBounds(std::max(0, left), std::max(0, top), width, height);
    form->SetWindowState(static_cast<TWindowState>(state));
}

void TWindowConfig::Save() {
    TRegistry* reg = Registry();
    if (auto* form = dynamic_cast<TCustomForm*>(FControl)) {
        reg->WriteInteger("State", form->WindowState());
        if (form->WindowState() != wsNormal) return;
    }
    reg->WriteInteger("Width", FControl->Width());
    reg->WriteInteger("Height", FControl->Height());
    reg->WriteInteger("Top", FControl->Top());
    reg->WriteInteger("Left", FControl->Left());
}

// ---------------------------------------------------------------------------------------------
// TQBRWebConfig

QBR_IMPLEMENT_CLASS(TQBRWebConfig);

void TQBRWebConfig::DeclareProperties(TPropertyBuilder<TQBRWebConfig>& p) {
    p.Property("WebHost", &TQBRWebConfig::WebHost, &TQBRWebConfig::SetWebHost);
    p.Property("UpdateAddress", &TQBRWebConfig::UpdateAddress, &TQBRWebConfig::SetUpdateAddress);
    p.Property("TrustedCAFile", &TQBRWebConfig::TrustedCAFile, &TQBRWebConfig::SetTrustedCAFile);
}

TQBRWebConfig::TQBRWebConfig() { Initialize(); }

TQBRWebConfig::~TQBRWebConfig() { Finalize(); }

std::string TQBRWebConfig::GetKeyName() const { return ProductVersionKey + "\\Web"; }

void TQBRWebConfig::SetDefaults() {
    FWebHost = DefaultWebHost;
    FUpdateAddress = DefaultUpdateAddress;
}

std::string TQBRWebConfig::WebAddress(const std::string& path) const { return "https://" + FWebHost + path; }

// ---------------------------------------------------------------------------------------------
// TTipsConfig

TTipsConfig::TTipsConfig() { OpenProductKey("Tips", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE); }

bool TTipsConfig::GetShowTip(const std::string& tipName) { return ReadBoolDef(tipName, true); }

void TTipsConfig::SetShowTip(const std::string& tipName, bool value) { Registry()->WriteBool(tipName, value); }

// ---------------------------------------------------------------------------------------------
// TQBRProvidersConfig

namespace {

const char* const SccProviderKey = "\\Software\\SourceCodeControlProvider";
const char* const InstalledProvidersKey = "\\Software\\SourceCodeControlProvider\\InstalledSCCProviders";

}  // namespace

TQBRProvidersConfig::TQBRProvidersConfig() { OpenKey(InstalledProvidersKey, HKEY_LOCAL_MACHINE, KEY_READ); }

void TQBRProvidersConfig::GetProviderNames(TStrings& list) { Registry()->GetValueNames(list); }

std::string TQBRProvidersConfig::GetDefaultProviderKey() {
    return ReadOtherKey(SccProviderKey, "ProviderRegKey");
}

std::string TQBRProvidersConfig::GetDefaultProviderName() {
    TStringList names;
    GetProviderNames(names);
    const std::string defaultKey = GetDefaultProviderKey();
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(ReadStringDef(names.Get(i), ""), defaultKey)) return names.Get(i);
    return names.Count() > 0 ? names.Get(0) : std::string();
}

std::string TQBRProvidersConfig::ProviderKey(const std::string& name) {
    QBR_ASSERT(Registry()->ValueExists(name), "Provider " + name + " is not installed");
    return Registry()->ReadString(name);
}

std::string TQBRProvidersConfig::GetProviderDllPath(const std::string& name) {
    return ReadOtherKey(ProviderKey(name), "SCCServerPath");
}

std::string TQBRProvidersConfig::ReadOtherKey(const std::string& key, const std::string& valueName) {
    const HKEY before = Registry()->CurrentKey();
    auto temp = OpenTempKey(key, HKEY_LOCAL_MACHINE, KEY_READ);
    // A key that cannot be opened leaves us on InstalledSCCProviders, whose provider entries
    // must not be read as values of the other key.
    if (before != nullptr && Registry()->CurrentKey() == before) return {};
    return ReadStringDef(valueName, "");
}

void TQBRProvidersConfig::SetDefaultProvider(const std::string& name) {
    const std::string key = ProviderKey(name);
    auto temp = OpenTempKey(SccProviderKey, HKEY_LOCAL_MACHINE, QBR_KEY_READ_WRITE);
    // Without write access the accessor is still on InstalledSCCProviders, opened for reading,
    // and the write raises.
    Registry()->WriteString("ProviderRegKey", key);
}

std::string TQBRProvidersConfig::GetProviderUserName(const std::string& name) {
    auto temp = OpenTempKey(ProductIdeKey + "\\Providers\\" + name, HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    return ReadStringDef("UserName", "");
}

void TQBRProvidersConfig::SetProviderUserName(const std::string& name, const std::string& userName) {
    auto temp = OpenTempKey(ProductIdeKey + "\\Providers\\" + name, HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    Registry()->WriteString("UserName", userName);
}

// ---------------------------------------------------------------------------------------------
// TQBRProjectIni

namespace {

const char* const DefaultSection = "Default";

}  // namespace

TQBRProjectIni::TQBRProjectIni(const std::string& projectFileName)
    : FIniFile(std::make_unique<TIniFile>(ExtractFilePath(projectFileName) + "Qbr.SCC")),
      FSection(ExtractFileName(projectFileName)) {}

bool TQBRProjectIni::IsBound() const {
    return FIniFile->SectionExists(FSection) || FIniFile->SectionExists(DefaultSection);
}

std::string TQBRProjectIni::ReadBinding(const std::string& key) const {
    const std::string section = FIniFile->SectionExists(FSection) ? FSection : DefaultSection;
    return FIniFile->ReadString(section, key, "");
}

std::string TQBRProjectIni::GetProvider() const { return ReadBinding("SCC_Provider"); }
std::string TQBRProjectIni::GetProjectName() const { return ReadBinding("SCC_Project_Name"); }
std::string TQBRProjectIni::GetAuxPath() const { return ReadBinding("SCC_Aux_Path"); }

void TQBRProjectIni::SetProvider(const std::string& text) { FIniFile->WriteString(FSection, "SCC_Provider", text); }
void TQBRProjectIni::SetProjectName(const std::string& text) {
    FIniFile->WriteString(FSection, "SCC_Project_Name", text);
}
void TQBRProjectIni::SetAuxPath(const std::string& text) { FIniFile->WriteString(FSection, "SCC_Aux_Path", text); }

void TQBRProjectIni::AddDir(const std::string& path) { FIniFile->WriteString(FSection + "\\Dirs", path, "1"); }
void TQBRProjectIni::AddFile(const std::string& path) { FIniFile->WriteString(FSection + "\\Files", path, "1"); }
void TQBRProjectIni::ReadDirs(TStrings& list) const { FIniFile->ReadSection(FSection + "\\Dirs", list); }
void TQBRProjectIni::ReadFiles(TStrings& list) const { FIniFile->ReadSection(FSection + "\\Files", list); }

std::string TQBRProjectIni::DirRefusal(const std::string& path) const {
    return IniWriteRefusal((FSection + "\\Dirs").c_str(), path.c_str(), "1", FIniFile->FileName());
}

std::string TQBRProjectIni::FileRefusal(const std::string& path) const {
    return IniWriteRefusal((FSection + "\\Files").c_str(), path.c_str(), "1", FIniFile->FileName());
}

void TQBRProjectIni::ClearDirsAndFiles() {
    FIniFile->EraseSection(FSection + "\\Dirs");
    FIniFile->EraseSection(FSection + "\\Files");
}
