#include "config/QBRConfigHelpers.h"

#include <cctype>

#include "ota/ToolsAPI.h"

std::string ProductName;
std::string ProductVersion;
std::string IdeNameAndVersion;
std::string IdeTag;
int IdeMajorVersion = 0;
std::string ProductVersionKey;
std::string ProductIdeKey;
std::string ProductToolBarName;

void InitProductStrings(const std::string& baseRegistryKey) {
    // "...\Delphi\6.0": the version part keeps its backslash, the name part is the component
    // before it.
    std::string versionPart;
    std::string head = baseRegistryKey;
    const size_t cut = baseRegistryKey.rfind('\\');
    if (cut != std::string::npos) {
        versionPart = baseRegistryKey.substr(cut);
        head = baseRegistryKey.substr(0, cut);
    }
    const size_t nameStart = head.rfind('\\');
    const std::string namePart = nameStart == std::string::npos ? head : head.substr(nameStart + 1);
    IdeNameAndVersion = namePart + versionPart;

    // First character and the major-version digit of a version written as d.d.
    IdeTag.clear();
    IdeMajorVersion = 0;
    const size_t len = IdeNameAndVersion.size();
    if (len >= 3) {
        IdeTag = {IdeNameAndVersion[0], IdeNameAndVersion[len - 3]};
        if (std::isdigit(static_cast<unsigned char>(IdeTag[1]))) IdeMajorVersion = IdeTag[1] - '0';
    } else if (len > 0) {
        IdeTag = IdeNameAndVersion.substr(0, 1);
    }

    ProductName = "Quillbridge";
    ProductVersion = "1.0";
    ProductVersionKey = "Software\\Brenwick\\" + ProductName + "\\" + ProductVersion;
    ProductIdeKey = ProductVersionKey + "\\" + IdeNameAndVersion;
    ProductToolBarName = "QuillbridgeToolBar";
}

void InitProductStrings() {
    std::string baseKey;
    if (auto services = IDEService<IOTAServices>()) baseKey = services->GetBaseRegistryKey();
    InitProductStrings(baseKey);
}

void ClearProductStrings() {
    ProductName.clear();
    ProductVersion.clear();
    IdeNameAndVersion.clear();
    IdeTag.clear();
    IdeMajorVersion = 0;
    ProductVersionKey.clear();
    ProductIdeKey.clear();
    ProductToolBarName.clear();
}

namespace {

std::string AbsoluteKey(const std::string& path) {
    if (path.empty() || path[0] == '\\') return path;
    return "\\" + path;
}

// A value of another type than asked for counts as absent, as it does for the properties of a
// TPersistentConfig: a damaged value must not keep a window or a dialog from opening.
template <typename T>
T ValueOr(TRegistry* reg, const std::string& name, const T& def, T (TRegistry::*read)(const std::string&)) {
    if (!reg->ValueExists(name)) return def;
    try {
        return (reg->*read)(name);
    } catch (const ERegistryException&) {
        return def;
    }
}

}  // namespace

std::string ConfigKeyOfClassName(const std::string& className) {
    std::string name = className;
    if (name.rfind("TQBR", 0) == 0) name.erase(0, 4);
    const std::string word = "config";
    for (size_t at = LowerCase(name).find(word); at != std::string::npos; at = LowerCase(name).find(word, at))
        name.erase(at, word.size());
    return name;
}

// ---------------------------------------------------------------------------------------------
// TPersistentConfig

QBR_IMPLEMENT_CLASS(TPersistentConfig);

TPersistentConfig::TPersistentConfig() = default;

TPersistentConfig::~TPersistentConfig() = default;

std::string TPersistentConfig::GetKeyName() const { return ProductIdeKey + "\\" + ConfigKeyOfClassName(ClassName()); }

void TPersistentConfig::Initialize() {
    FRegistry = std::make_unique<TRegistry>(QBR_KEY_READ_WRITE);
    FRegistry->SetRootKey(HKEY_CURRENT_USER);
    FRegistry->OpenKey(AbsoluteKey(GetKeyName()), true);
    SetDefaults();
    LoadProperties();
}

void TPersistentConfig::Finalize() noexcept {
    if (FFinalized) return;
    FFinalized = true;
    try {
        SaveProperties();
    } catch (...) {
        // Saving is best effort: a destructor must not throw.
    }
}

void TPersistentConfig::LoadProperties() {
    const std::vector<const TPropInfo*> props = GetPropList(this);
    // Resized, not cleared: a property whose value cannot be read again keeps what was last
    // loaded, so a later save does not count it as changed.
    FDefaults.resize(props.size());
    for (size_t i = 0; i < props.size(); ++i) {
        const TPropInfo& prop = *props[i];
        QBR_ASSERT(prop.IsReadable() && prop.IsWritable(), ClassName() + "." + prop.Name + " is read only");
        try {
            if (IsOrdinalKind(prop.Kind)) {
                int32_t value;
                if (FRegistry->ValueExists(prop.Name))
                    // Any non-zero number is true, as ReadBool reads it.
                    value = prop.EnumType == &BooleanInfo() ? FRegistry->ReadBool(prop.Name)
                                                             : FRegistry->ReadInteger(prop.Name);
                else
                    value = prop.HasDefault ? static_cast<int32_t>(prop.Default) : 0;
                SetOrdProp(this, prop, value);
                FDefaults[i].OrdValue = value;
            } else if (IsStringKind(prop.Kind)) {
                if (FRegistry->ValueExists(prop.Name)) SetStrProp(this, prop, FRegistry->ReadString(prop.Name));
                FDefaults[i].StrValue = GetStrProp(this, prop);
            } else {
                QBR_ASSERT(false, ClassName() + "." + prop.Name + " has an unsupported type");
            }
        } catch (...) {
            // One bad value must not keep the others from loading.
        }
    }
    Loaded();
}

void TPersistentConfig::SaveProperties() {
    BeforeSave();
    const std::vector<const TPropInfo*> props = GetPropList(this);
    if (FDefaults.size() < props.size()) FDefaults.resize(props.size());
    for (size_t i = 0; i < props.size(); ++i) {
        const TPropInfo& prop = *props[i];
        try {
            if (IsOrdinalKind(prop.Kind)) {
                const auto value = static_cast<int32_t>(GetOrdProp(this, prop));
                if (value != FDefaults[i].OrdValue) {
                    FRegistry->WriteInteger(prop.Name, value);
                    FDefaults[i].OrdValue = value;
                }
            } else if (IsStringKind(prop.Kind)) {
                const std::string value = GetStrProp(this, prop);
                if (value != FDefaults[i].StrValue) {
                    FRegistry->WriteString(prop.Name, value);
                    FDefaults[i].StrValue = value;
                }
            } else {
                QBR_ASSERT(false, ClassName() + "." + prop.Name + " has an unsupported type");
            }
        } catch (...) {
            // A failed write leaves the value marked as changed, so a later save tries again.
        }
    }
}

int TPersistentConfig::ReadIntegerDef(const std::string& name, int def) {
    if (!FRegistry || !FRegistry->ValueExists(name)) return def;
    try {
        return FRegistry->ReadInteger(name);
    } catch (const ERegistryException&) {
        return def;  // a value of another type is ignored, as for properties
    }
}

// ---------------------------------------------------------------------------------------------
// TRegConfig

TRegConfig::TRegConfig() = default;

TRegConfig::~TRegConfig() = default;

TRegistry* TRegConfig::Registry() {
    if (!FRegistry) FRegistry = std::make_unique<TRegistry>();
    return FRegistry.get();
}

void TRegConfig::OpenKey(const std::string& path, HKEY rootKey, REGSAM access) {
    TRegistry* reg = Registry();
    reg->SetAccess(access);
    reg->SetRootKey(rootKey);
    reg->OpenKey(AbsoluteKey(path), true);
}

void TRegConfig::OpenProductKey(const std::string& subKeyName, HKEY rootKey, REGSAM access) {
    OpenKey(ProductIdeKey + "\\" + subKeyName, rootKey, access);
}

bool TRegConfig::ReadBoolDef(const std::string& name, bool def) {
    return ValueOr(Registry(), name, def, &TRegistry::ReadBool);
}

int TRegConfig::ReadIntegerDef(const std::string& name, int def) {
    return ValueOr(Registry(), name, def, &TRegistry::ReadInteger);
}

std::string TRegConfig::ReadStringDef(const std::string& name, const std::string& def) {
    return ValueOr(Registry(), name, def, &TRegistry::ReadString);
}

TComPtr<IInterface> TRegConfig::OpenTempKey(const std::string& path, HKEY rootKey, REGSAM access) {
    TComPtr<IInterface> saved = MakeInterfaced<TTempConfig>(this);
    OpenKey(path, rootKey, access);
    return saved;
}

TTempConfig::TTempConfig(TRegConfig* config) : Config(config) {
    TRegistry* reg = config->Registry();
    SavedPath = reg->CurrentPath();
    SavedRootKey = reg->RootKey();
    SavedAccess = reg->Access();
}

TTempConfig::~TTempConfig() {
    if (SavedPath.empty()) {
        // No key was open before the switch: go back to none rather than stay on the temporary one.
        TRegistry* reg = Config->Registry();
        reg->SetAccess(SavedAccess);
        reg->SetRootKey(SavedRootKey);
        reg->CloseKey();
        return;
    }
    Config->OpenKey(SavedPath, SavedRootKey, SavedAccess);
}
