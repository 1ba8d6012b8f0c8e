#include "model/QBRProvidersImpl.h"

#include <atomic>

#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/Masks.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "settings_ui/uFrmTip.h"
#include "vcl/Forms.h"

namespace {

std::atomic<int> LiveProviders{0};

constexpr int CapabilityIndexModulus = 128;
constexpr int LastCapabilityIndex = 17;

HWND IDEWindow() { return Application != nullptr ? Application->Handle() : nullptr; }

TComPtr<IInterface> HourGlass() { return NewCursorRecall(crHourGlass); }

bool IsProjectFile(const std::string& fileName) {
    TStringList masks;
    masks.SetCommaText(ProjectFileMasks);
    const std::string ext = "*" + LowerCase(ExtractFileExt(fileName));
    for (int i = 0; i < masks.Count(); ++i)
        if (SameText(masks[i], ext)) return true;
    return false;
}

// A name the provider lists for a folder may be bound only when it really lies inside it: an
// absolute path without ".." parts below the folder. Anything else would write a binding
// file somewhere the user never chose.
bool LiesInsideFolder(const std::string& name, const std::string& folder) {
    if (name.empty() || name[0] != '/') return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return IsSubPath(name, JoinPath(folder, "Default"));
}

}  // namespace

SccLong ProviderCapabilityBit(int capability) {
    const int index = ((capability % CapabilityIndexModulus) + CapabilityIndexModulus) % CapabilityIndexModulus;
    if (index <= 15) return static_cast<SccLong>(1u << index);
    if (index == 16) return SCC_CAP_POPULATELIST;
    if (index == LastCapabilityIndex) return SCC_CAP_GET_NOUI;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The manager

TQBRProviderManagerImpl::TQBRProviderManagerImpl() {
    TQBRProvidersConfig config;
    config.GetProviderNames(FNames);
    FProviders.resize(FNames.Count());
    SelectCurrent(config.GetDefaultProviderName());
    if (FNames.Count() > 0 && SameText(FNames[FCurrentIndex], "TeamCoherence") &&
        !TQBRAssocConfig().DisableAssociations())
        ShowTip("TCAssoc", "Important!",
                "TeamCoherence File Groups mechanism may conflict with Quillbridge Associations. \r"
                "It is recommended that you disable the Assoications feature in Quillbridge.\r"
                "Use the Options dialog to disable it, or click the Disable button now.",
                [] { TQBRAssocConfig().SetDisableAssociations(true); }, "Disable");
}

TQBRProviderManagerImpl::~TQBRProviderManagerImpl() = default;

int TQBRProviderManagerImpl::Count() { return FNames.Count(); }

std::string TQBRProviderManagerImpl::GetName(int index) {
    if (index < 0 || index >= FNames.Count())
        throw Exception(Format("Provider index out of bounds (%d)", index));
    return FNames[index];
}

TComPtr<IQBRProvider> TQBRProviderManagerImpl::ProviderAt(int index) {
    if (index < 0 || index >= static_cast<int>(FProviders.size())) return nullptr;
    if (!FProviders[index]) {
        TQBRProvidersConfig config;
        const std::string name = FNames[index];
        // A failure leaves the entry empty, so the next request tries again.
        FProviders[index] = MakeInterfaced<TQBRProviderImpl>(config.GetProviderDllPath(name), name);
    }
    return FProviders[index];
}

TComPtr<IQBRProvider> TQBRProviderManagerImpl::ProviderByName(const std::string& name) {
    const int index = FNames.IndexOf(name);
    return index < 0 ? nullptr : ProviderAt(index);
}

bool TQBRProviderManagerImpl::HasProvider(const std::string& name) { return FNames.IndexOf(name) >= 0; }

TComPtr<IQBRProvider> TQBRProviderManagerImpl::CurrentProvider() { return ProviderAt(FCurrentIndex); }

void TQBRProviderManagerImpl::ReloadSettings() {
    TQBRProvidersConfig config;
    TStringList names;
    config.GetProviderNames(names);
    // A provider installed since start-up joins the list, so that choosing it as the current one
    // works; the entries of the others stay as they are (projects may use their objects).
    for (int i = 0; i < names.Count(); ++i) {
        if (FNames.IndexOf(names[i]) >= 0) continue;
        FNames.Add(names[i]);
        FProviders.emplace_back();
    }
    SelectCurrent(config.GetDefaultProviderName());
    for (int i = 0; i < names.Count(); ++i) {
        const int index = FNames.IndexOf(names[i]);
        if (index < 0 || !FProviders[index]) continue;
        TComPtr<IQBRProviderImpl> impl;
        if (FProviders[index].Supports(impl)) impl->SetUserName(config.GetProviderUserName(names[i]));
    }
}

void TQBRProviderManagerImpl::SelectCurrent(const std::string& name) {
    const int index = FNames.IndexOf(name);
    FCurrentIndex = index < 0 ? 0 : index;
}

// ---------------------------------------------------------------------------------------------
// A provider

int TQBRProviderImpl::LiveCount() { return LiveProviders.load(); }

TQBRProviderImpl::TQBRProviderImpl(const std::string& libraryPath, const std::string& name) {
    ++LiveProviders;
    try {
        FLibrary = std::make_unique<TSccProvider>(libraryPath);
        FContext = std::make_unique<TSccContext>(FLibrary.get(), IDEWindow());
    } catch (...) {
        FContext.reset();
        FLibrary.reset();
        --LiveProviders;
        throw;
    }
    FName = name;
    const auto version = static_cast<std::uint32_t>(FContext->Version());
    FMajorVersion = version >> 16;
    FMinorVersion = version & 0xFFFFu;
    FVersionText = std::to_string(FMajorVersion) + "." + std::to_string(FMinorVersion);
    FUserName = TQBRProvidersConfig().GetProviderUserName(FName);
}

TQBRProviderImpl::~TQBRProviderImpl() {
    FContext.reset();
    FLibrary.reset();
    --LiveProviders;
}

std::string TQBRProviderImpl::SccName() { return FContext->SccName(); }

void TQBRProviderImpl::SetUserName(const std::string& name) {
    if (name == FUserName) return;
    FUserName = name;
    TQBRProvidersConfig().SetProviderUserName(FName, name);
}

void TQBRProviderImpl::WriteBinding(const std::string& projectFile, const std::string& auxPath,
                                    const std::string& projectName) {
    TQBRProjectIni ini(projectFile);
    ini.SetProvider(FName);
    ini.SetAuxPath(auxPath);
    ini.SetProjectName(projectName);
}

bool TQBRProviderImpl::ConnectProject(const std::string& projectFile) {
    auto cursor = HourGlass();
    std::string user = FUserName;
    std::string projectName;
    std::string auxPath;
    const bool chosen = FContext->GetProjPathForFolder(user, projectName, auxPath, ExtractFileDir(projectFile));
    SetUserName(user);
    if (chosen) WriteBinding(projectFile, auxPath, projectName);
    return chosen;
}

bool TQBRProviderImpl::CreateProject(const std::string& projectFile) {
    auto cursor = HourGlass();
    std::string projectName = ExtractBaseName(projectFile);
    const std::string folder = ExtractFileDir(projectFile);
    std::string user = FUserName;
    std::string auxPath;
    if (!FContext->GetProjPathNew(user, projectName, folder, auxPath)) return false;
    SetUserName(user);
    bool created;
    {
        TSccContext ctx(FLibrary.get(), IDEWindow());
        created = ctx.OpenProject(user, projectName, auxPath, folder, "", true);
        SetUserName(user);
    }
    // A project the provider did not create must not be recorded as bound.
    if (!created) return false;
    WriteBinding(projectFile, auxPath, projectName);
    return true;
}

void TQBRProviderImpl::OpenProjectFromSourceControl(std::string& folder) {
    auto cursor = HourGlass();
    folder.clear();
    std::string user = FUserName;
    std::string projectName;
    std::string auxPath;
    std::string localPath;
    if (!FContext->GetProjPathBrowse(user, projectName, auxPath, localPath)) return;
    SetUserName(user);
    std::unique_ptr<TSccContext> ctx = OpenProjectContext(localPath, projectName, auxPath);
    if (!ctx) return;
    const bool recursive =
        ShowMessageBox("Would you like to do a recursive Get of the project?", MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
    if (!ctx->GetFolder(localPath, recursive)) return;
    WriteFolderBindings(*ctx, localPath, projectName, auxPath);
    folder = localPath;
}

void TQBRProviderImpl::WriteFolderBindings(TSccContext& ctx, const std::string& localPath,
                                           const std::string& projectName, const std::string& auxPath) {
    TStringList list;
    list.Add(localPath);
    ctx.PopulateStrings(SCC_COMMAND_GET, &list, true);
    bool bound = false;
    std::string skipped;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string name = list[i];
        if (!IsProjectFile(name)) continue;
        if (!LiesInsideFolder(name, localPath)) {
            skipped += "\r" + name;
            continue;
        }
        WriteBinding(name, auxPath, projectName);
        bound = true;
    }
    if (!bound) WriteBinding(JoinPath(localPath, "Default"), auxPath, projectName);
    if (!skipped.empty())
        ShowMessageBox("These project files lie outside " + localPath + " and were not bound:" + skipped,
                       MB_OK | MB_ICONERROR, 0);
}

std::unique_ptr<TSccContext> TQBRProviderImpl::OpenProjectContext(const std::string& localPath,
                                                                  const std::string& projectName,
                                                                  const std::string& auxPath) {
    try {
        auto ctx = std::make_unique<TSccContext>(FLibrary.get(), IDEWindow());
        std::string user = FUserName;
        bool opened;
        {
            auto cursor = HourGlass();
            opened = ctx->OpenProject(user, projectName, auxPath, localPath, "", false);
        }
        if (!opened) return nullptr;
        SetUserName(user);
        return ctx;
    } catch (const Exception&) {
        // A project that cannot be opened is simply not connected.
        return nullptr;
    }
}

void TQBRProviderImpl::RunSourceControl() {
    auto cursor = HourGlass();
    FContext->RunScc("");
}

void TQBRProviderImpl::ShowCommandOptions(int kind, SccCmdOpts& options) {
    auto cursor = HourGlass();
    FContext->GetCommandOptions(kind, options);
}

bool TQBRProviderImpl::HasCommandOptions(int kind) {
    auto cursor = HourGlass();
    return FContext->HasAdvancedOptions(kind);
}

bool TQBRProviderImpl::HasCapability(int capability) {
    const SccLong bit = ProviderCapabilityBit(capability);
    return bit != 0 && FContext->HasCap(bit);
}

bool TQBRProviderImpl::SupportsCancel() {
    constexpr int TextOutCapability = 15;
    if (!HasCapability(TextOutCapability)) return false;
    if (!FContext->SetOption(SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES)) return false;
    FContext->SetOption(SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_NO);
    return true;
}
