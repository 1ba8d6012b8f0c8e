#pragma once
// The settings tree: every option with its default, the list and window sections, the provider
// registry and the per-project binding file "Qbr.SCC".
#include <memory>
#include <string>

#include "config/QBRConfigHelpers.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "vcl/Controls.h"
#include "win/IniFiles.h"

// A published value of a settings section: field F<Name>, getter <Name>(), setter Set<Name>().
#define QBR_CONFIG_VALUE(Type, Name)                  \
public:                                               \
    Type Name() const { return F##Name; }             \
    void Set##Name(Type value) { F##Name = value; }   \
                                                      \
private:                                              \
    Type F##Name{};
#define QBR_CONFIG_STRING(Name)                                    \
public:                                                            \
    const std::string& Name() const { return F##Name; }            \
    void Set##Name(const std::string& value) { F##Name = value; }  \
                                                                   \
private:                                                           \
    std::string F##Name;

// ---------------------------------------------------------------------------------------------
// Options: ProductIdeKey\Options, held by the settings root for the whole run.

class TQBROptions : public TPersistentConfig {
    QBR_CLASS(TQBROptions, TPersistentConfig)
public:
    TQBROptions();
    ~TQBROptions() override;
    static void DeclareProperties(TPropertyBuilder<TQBROptions>& p);

    void SetDefaults() override;

    // Whether the quiet update check should run today.
    bool IsUpdateCheckDue() const;
    bool IsUpdateCheckDue(TDateTime today) const;

    // "ShortCut" + the menu item's component name; 0 = none. Read and written at once.
    int GetShortCut(const std::string& itemName);
    void SetShortCut(const std::string& itemName, int shortCut);

    QBR_CONFIG_VALUE(bool, UseEI)
    QBR_CONFIG_VALUE(bool, PopupMenuCommentDialog)
    QBR_CONFIG_VALUE(bool, ForceCheckInComments)
    QBR_CONFIG_VALUE(bool, AutoCheckout)
    QBR_CONFIG_VALUE(bool, SilentAutoCheckout)
    QBR_CONFIG_VALUE(bool, AutoCheckoutCommentDialog)
    QBR_CONFIG_VALUE(int, AutoCheckEvery)
    QBR_CONFIG_VALUE(bool, SyncOnOpen)
    QBR_CONFIG_VALUE(bool, SyncOnClose)
    QBR_CONFIG_VALUE(bool, KeepCheckedOut)
    QBR_CONFIG_VALUE(bool, WarnOnFormMove)
    QBR_CONFIG_STRING(MenuCaption)
    QBR_CONFIG_VALUE(bool, HideDisabledMenus)
    QBR_CONFIG_VALUE(bool, DiffIgnoreWhiteSpace)
    QBR_CONFIG_VALUE(bool, DiffIgnoreCase)
    QBR_CONFIG_VALUE(bool, DontDiffIfEqual)
    QBR_CONFIG_VALUE(bool, LimitedEditorKeys)
    QBR_CONFIG_VALUE(bool, ShowDisableMessage)
    QBR_CONFIG_VALUE(int, LastUpdateCheck)
    QBR_CONFIG_VALUE(bool, ShowProviderMessages)
    QBR_CONFIG_VALUE(bool, ShowDiffStatusInDialogs)
    QBR_CONFIG_VALUE(bool, RefreshStatusOnActivate)
};

// The settings root.
class TQBRConfig {
public:
    TQBRConfig();   // loads the options
    ~TQBRConfig();  // writes what changed since the last Save
    TQBRConfig(const TQBRConfig&) = delete;
    TQBRConfig& operator=(const TQBRConfig&) = delete;

    TQBROptions* Options() const { return FOptions.get(); }
    void Save();

private:
    std::unique_ptr<TQBROptions> FOptions;
};

// Set by the central manager for the whole run.
extern TQBRConfig* GlobalConfig;

// ---------------------------------------------------------------------------------------------
// Short-lived property sections

// ProductIdeKey\Ide.
class TQBRIdeConfig : public TPersistentConfig {
    QBR_CLASS(TQBRIdeConfig, TPersistentConfig)
public:
    TQBRIdeConfig();
    ~TQBRIdeConfig() override;
    static void DeclareProperties(TPropertyBuilder<TQBRIdeConfig>& p);

    // The title of the IDE's Open Project dialog.
    QBR_CONFIG_STRING(OpenProjectString)
};

// ProductVersionKey: shared by every IDE the add-in is installed into.
class TQBRGeneral : public TPersistentConfig {
    QBR_CLASS(TQBRGeneral, TPersistentConfig)
public:
    TQBRGeneral();
    ~TQBRGeneral() override;
    static void DeclareProperties(TPropertyBuilder<TQBRGeneral>& p);

    std::string GetKeyName() const override;
    // InstallDir from "DllName"; the user's name and address from the default mail account.
    void SetDefaults() override;

    // The folder of the add-in file (with its trailing delimiter); empty without "DllName".
    const std::string& InstallDir() const { return FInstallDir; }

    QBR_CONFIG_STRING(UserName)
    QBR_CONFIG_STRING(UserEmail)

private:
    std::string FInstallDir;
};

// ProductIdeKey\Assoc: DisableAssociations and one comma-text string value per main extension.
class TQBRAssocConfig : public TPersistentConfig {
    QBR_CLASS(TQBRAssocConfig, TPersistentConfig)
public:
    TQBRAssocConfig();
    ~TQBRAssocConfig() override;
    static void DeclareProperties(TPropertyBuilder<TQBRAssocConfig>& p);

    // Names of the plain string values, in registry order.
    void GetExtensions(TStrings& list);
    void GetAssociation(const std::string& extension, TStrings& list);
    void SetAssociation(const std::string& extension, const TStrings& list);
    // Removes every extension value; DisableAssociations stays.
    void ClearAssociations();

    QBR_CONFIG_VALUE(bool, DisableAssociations)
};

// ---------------------------------------------------------------------------------------------
// Mask lists: one comma-text value of ProductIdeKey\Options, written back whole when freed.

class TQBRMaskListConfig : public TRegConfig {
public:
    ~TQBRMaskListConfig() override;
    void GetMasks(TStrings& strings) const;
    void SetMasks(const TStrings& strings);
    TStringList* Masks() const { return FMasks.get(); }

protected:
    explicit TQBRMaskListConfig(std::string valueName);

private:
    std::string FValueName;
    std::unique_ptr<TStringList> FMasks;
};

// Files made writeable again after a command left them read-only.
class TQBRWriteableFiles : public TQBRMaskListConfig {
public:
    TQBRWriteableFiles();
    // Some mask matches the full name or the bare name.
    bool IsWriteable(const std::string& fileName) const;
};

// Files never offered for adding to source control.
class TQBRDontCheckIn : public TQBRMaskListConfig {
public:
    TQBRDontCheckIn();
    // No mask matches the full name.
    bool IsAllowed(const std::string& fileName) const;
};

// ---------------------------------------------------------------------------------------------
// Window placement: ProductIdeKey\Window\<component name>.

class TWindowConfig : public TRegConfig {
public:
    explicit TWindowConfig(TControl* control);

    void Restore();
    void Save();
    // Extra integers under the same key ("ColumnWidth" + column index).
    int ReadValue(const std::string& name, int def);
    void WriteValue(const std::string& name, int value);

    TControl* Control() const { return FControl; }

private:
    TControl* FControl;  // not owned
};

// ProductVersionKey\Web: where the feedback forms and the update check go, shared by every IDE.
// The host is a name (with an optional ":port"); it is always reached over HTTPS.
class TQBRWebConfig : public TPersistentConfig {
    QBR_CLASS(TQBRWebConfig, TPersistentConfig)
public:
    TQBRWebConfig();
    ~TQBRWebConfig() override;
    static void DeclareProperties(TPropertyBuilder<TQBRWebConfig>& p);

    std::string GetKeyName() const override;
    void SetDefaults() override;

    // "https://" + WebHost + path.
    std::string WebAddress(const std::string& path) const;

    QBR_CONFIG_STRING(WebHost)
    // The version document the updater reads (an https:// address).
    QBR_CONFIG_STRING(UpdateAddress)
    // A PEM file of certificates trusted beside the system's; empty for none.
    QBR_CONFIG_STRING(TrustedCAFile)
};


// ProductIdeKey\Tips: one Boolean per one-time tip.
class TTipsConfig : public TRegConfig {
public:
    TTipsConfig();
    // A tip that was never shown is shown.
    bool GetShowTip(const std::string& tipName);
    void SetShowTip(const std::string& tipName, bool value);
};

// ---------------------------------------------------------------------------------------------
// The machine's SCC provider registry (HKEY_LOCAL_MACHINE) and per-IDE user names per provider.

class TQBRProvidersConfig : public TRegConfig {
public:
    // Stays on InstalledSCCProviders (read-only) between operations.
    TQBRProvidersConfig();

    void GetProviderNames(TStrings& list);
    // "ProviderRegKey"; empty when absent.
    std::string GetDefaultProviderKey();
    // The provider whose key is the default one (letter case ignored), else the first installed.
    std::string GetDefaultProviderName();
    // "SCCServerPath" of the provider's key. The name must be installed (assertion).
    std::string GetProviderDllPath(const std::string& name);
    // Needs write access to the machine root: raises ERegistryException without it.
    void SetDefaultProvider(const std::string& name);
    std::string GetProviderUserName(const std::string& name);
    void SetProviderUserName(const std::string& name, const std::string& userName);

private:
    // The key path that InstalledSCCProviders records for name.
    std::string ProviderKey(const std::string& name);
    // A string value of another machine key; empty when the key or the value is missing.
    std::string ReadOtherKey(const std::string& key, const std::string& valueName);
};

// ---------------------------------------------------------------------------------------------
// The binding file "Qbr.SCC" beside a project.

class TQBRProjectIni {
public:
    // The file need not exist: <folder>/Default addresses the folder's "Default" section.
    explicit TQBRProjectIni(const std::string& projectFileName);

    TIniFile* IniFile() const { return FIniFile.get(); }
    const std::string& Section() const { return FSection; }

    // The project's own section or "Default" exists.
    bool IsBound() const;
    // From the project's own section when it exists, else from "Default"; empty when missing.
    std::string GetProvider() const;
    std::string GetProjectName() const;
    std::string GetAuxPath() const;
    // Always into the project's own section.
    void SetProvider(const std::string& text);
    void SetProjectName(const std::string& text);
    void SetAuxPath(const std::string& text);

    // Extra directories and files of the project (no "Default" fallback).
    void AddDir(const std::string& path);
    void AddFile(const std::string& path);
    void ReadDirs(TStrings& list) const;
    void ReadFiles(TStrings& list) const;
    void ClearDirsAndFiles();
    // Why the path cannot be recorded as an extra directory or file; "" when it can.
    std::string DirRefusal(const std::string& path) const;
    std::string FileRefusal(const std::string& path) const;

private:
    std::string ReadBinding(const std::string& key) const;
    std::unique_ptr<TIniFile> FIniFile;
    std::string FSection;
};
