#pragma once
// The settings framework: product strings naming the registry keys, property-table sections
// (TPersistentConfig) and key-based sections (TRegConfig) with scoped key switches.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/Interface.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/TypInfo.h"
#include "win/Registry.h"

// ---------------------------------------------------------------------------------------------
// Product strings: written once at start-up, before any section exists.

extern std::string ProductName;         // "Quillbridge"
extern std::string ProductVersion;      // "1.0", the settings version
extern std::string IdeNameAndVersion;   // "Delphi\6.0"
extern std::string IdeTag;              // "D6"
extern int IdeMajorVersion;             // 6
extern std::string ProductVersionKey;   // "Software\Brenwick\Quillbridge\1.0"
extern std::string ProductIdeKey;       // ProductVersionKey + "\Delphi\6.0"
extern std::string ProductToolBarName;  // "QuillbridgeToolBar"

// From the IDE's base registry key (IOTAServices). Without IDE services the key counts as empty.
void InitProductStrings();
// From a given base key such as "Software\Borland\Delphi\6.0".
void InitProductStrings(const std::string& baseRegistryKey);
// Empties every product string again (the module unloads).
void ClearProductStrings();

// HKEY_CURRENT_USER with KEY_READ | KEY_WRITE, as every user section opens its key.
constexpr REGSAM QBR_KEY_READ_WRITE = KEY_READ | KEY_WRITE;

// ---------------------------------------------------------------------------------------------
// TPersistentConfig

// The value of one published property as last read from or written to the registry.
struct TDefaultValue {
    int32_t OrdValue = 0;
    std::string StrValue;
};

// A section whose values are its published properties: the value names are the property names.
// Loading takes the registry value, else the declared default (0 for ordinals without one;
// strings keep what SetDefaults gave them). Saving writes only what changed since the last load
// or save. An error in one property never stops the others.
//
// C++ does not dispatch virtual calls from constructors and destructors, so the most-derived
// class calls Initialize() at the end of its constructor and Finalize() at the start of its
// destructor:
//   TQBROptions::TQBROptions() { Initialize(); }
//   TQBROptions::~TQBROptions() { Finalize(); }
// Fields are zero-initialised: declared defaults live only in the property table.
class TPersistentConfig : public TPersistent {
    QBR_CLASS(TPersistentConfig, TPersistent)
public:
    TPersistentConfig();
    ~TPersistentConfig() override;

    // ProductIdeKey + "\" + the class name without a leading "TQBR" and without any "Config".
    virtual std::string GetKeyName() const;
    // After the key is opened, before any property is loaded.
    virtual void SetDefaults() {}
    // After all properties are loaded.
    virtual void Loaded() {}
    // At the start of SaveProperties.
    virtual void BeforeSave() {}

    // Reads every published property again; raises EAssertionFailed "<Class>.<Prop> is read only"
    // for a property without getter or setter.
    void LoadProperties();
    // Writes every published property whose value differs from the one last read or written.
    void SaveProperties();
    // A value that is not a property; def when absent.
    int ReadIntegerDef(const std::string& name, int def);

    TRegistry* Registry() const { return FRegistry.get(); }

protected:
    // Opens the key, calls SetDefaults and loads the properties (then Loaded).
    void Initialize();
    // Saves once; never throws (it runs in destructors).
    void Finalize() noexcept;

    std::vector<TDefaultValue> FDefaults;
    std::unique_ptr<TRegistry> FRegistry;

private:
    bool FFinalized = false;
};

// The key name of a class name by the rule of GetKeyName, without the ProductIdeKey prefix.
std::string ConfigKeyOfClassName(const std::string& className);

// ---------------------------------------------------------------------------------------------
// TRegConfig

// A section that is not a flat set of properties: one registry accessor on one key at a time.
class TRegConfig {
public:
    TRegConfig();
    virtual ~TRegConfig();
    TRegConfig(const TRegConfig&) = delete;
    TRegConfig& operator=(const TRegConfig&) = delete;

    // Opens path (made absolute) under root with access, creating it when allowed. A failure is
    // ignored: the accessor keeps the key it had, or none when the root changed.
    void OpenKey(const std::string& path, HKEY rootKey, REGSAM access);
    // OpenKey on ProductIdeKey + "\" + subKeyName.
    void OpenProductKey(const std::string& subKeyName, HKEY rootKey, REGSAM access);

    // The value in the currently open key, else def.
    bool ReadBoolDef(const std::string& name, bool def);
    int ReadIntegerDef(const std::string& name, int def);
    std::string ReadStringDef(const std::string& name, const std::string& def);

    // Switches to another key until the returned reference is released, then back to the key,
    // root and access that were current here. Switches nest.
    [[nodiscard]] TComPtr<IInterface> OpenTempKey(const std::string& path, HKEY rootKey, REGSAM access);

    // The accessor (created on first use).
    TRegistry* Registry();

protected:
    std::unique_ptr<TRegistry> FRegistry;
};

// Restores its TRegConfig's key when the last reference goes.
class TTempConfig : public TInterfacedObject {
public:
    explicit TTempConfig(TRegConfig* config);
    ~TTempConfig() override;

    std::string SavedPath;
    HKEY SavedRootKey = HKEY_CURRENT_USER;
    REGSAM SavedAccess = KEY_ALL_ACCESS;
    TRegConfig* Config;  // not owned
};
