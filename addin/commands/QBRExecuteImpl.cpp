#include "commands/QBRExecuteImpl.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "commands/IDEFormReloader.h"
#include "commands/QBRCommandHooks.h"
#include "config/QBRConfig.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "vcl/Forms.h"
#include "win/Windows.h"

namespace {

constexpr const char* UnitName = "QBRExecuteImpl";
constexpr const char* NotInitialized = "Command should be initialized first";
constexpr int SetCommandLine = 118;
constexpr int HasAdvancedOptionsLine = 131;
constexpr int ShowAdvancedOptionsLine = 137;
constexpr int SupportsCommentLine = 143;
constexpr int MaxCommentLengthLine = 160;
constexpr int CanKeepCheckedOutLine = 168;
constexpr int CommentRequiredLine = 178;
constexpr int TextOutCapability = 15;
constexpr UINT ReloadQuestionFlags = 292;  // yes/no, No the default

const char* const ProgressTexts[] = {"Getting Files...",     "Checking Out Files...",
                                     "Checking In Files...", "Undoing Checkout of Files...",
                                     "Adding Files...",      "Deleting Files..."};
const char* const OperationNames[] = {"Get", "Check Out", "Check In", "Undo Check Out", "Add", "Remove"};

// A file that cannot be read reads as empty.
std::string ReadContents(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The open module of a file, the way the IDE resolves it (a form file to its unit).
TComPtr<IOTAModule> OpenModuleOf(const std::string& fileName) {
    TComPtr<IOTAModuleServices> modules = TIDE::ModuleServices();
    return modules ? modules->FindModule(fileName) : nullptr;
}

// The files of a module whose editors hold unsaved changes; none when nothing is modified.
std::vector<std::string> ModifiedModuleFiles(IOTAModule* module) {
    std::vector<std::string> files;
    bool modified = false;
    const int count = module->GetModuleFileCount();
    for (int i = 0; i < count; ++i) {
        TComPtr<IOTAEditor> editor = TIDEHelper::GetModuleFileEditor(module, i);
        if (!editor) continue;
        files.push_back(editor->GetFileName());
        modified = modified || editor->GetModified();
    }
    if (!modified) files.clear();
    return files;
}

}  // namespace

std::string ExecuteProgressText(int command) {
    return command >= 0 && command < 6 ? ProgressTexts[command] : std::string();
}

TQBRCommandExecute::TQBRCommandExecute() = default;

TQBRCommandExecute::~TQBRCommandExecute() = default;

void TQBRCommandExecute::SetCommand(int kind) {
    Assert(kind >= 0 && kind < 6, UnitName, SetCommandLine);
    FCommand = kind;
    FInitialized = true;
}

void TQBRCommandExecute::RequireInitialized(int line) const { Assert(FInitialized, NotInitialized, UnitName, line); }

TComPtr<IQBRProvider> TQBRCommandExecute::RequireProvider(int line) const {
    TComPtr<IQBRProvider> provider = FProject ? FProject->Provider() : nullptr;
    Assert(static_cast<bool>(provider), UnitName, line);
    return provider;
}

bool TQBRCommandExecute::HasAdvancedOptions() {
    RequireInitialized(HasAdvancedOptionsLine);
    return RequireProvider(HasAdvancedOptionsLine)->HasCommandOptions(FCommand);
}

void TQBRCommandExecute::ShowAdvancedOptions() {
    RequireInitialized(ShowAdvancedOptionsLine);
    RequireProvider(ShowAdvancedOptionsLine)->ShowCommandOptions(FCommand, FCommandOptions);
}

bool TQBRCommandExecute::SupportsComment() {
    RequireInitialized(SupportsCommentLine);
    TComPtr<IQBRProvider> provider = RequireProvider(SupportsCommentLine);
    switch (FCommand) {
    case SCC_COMMAND_CHECKOUT: return provider->HasCapability(11);
    case SCC_COMMAND_CHECKIN: return provider->HasCapability(12);
    case SCC_COMMAND_ADD: return provider->HasCapability(13);
    case SCC_COMMAND_REMOVE: return provider->HasCapability(14);
    default: return false;
    }
}

int TQBRCommandExecute::MaxCommentLength() {
    RequireInitialized(MaxCommentLengthLine);
    RequireProvider(MaxCommentLengthLine);
    TSccContext& context = RequireContext();
    return static_cast<int>(FCommand == SCC_COMMAND_CHECKOUT ? context.CheckoutCommentLen() : context.CommentLen());
}

bool TQBRCommandExecute::CanKeepCheckedOut() {
    RequireInitialized(CanKeepCheckedOutLine);
    return FCommand == SCC_COMMAND_CHECKIN || FCommand == SCC_COMMAND_ADD;
}

bool TQBRCommandExecute::KeepCheckedOutByDefault() { return FCommand == SCC_COMMAND_ADD; }

bool TQBRCommandExecute::CommentRequired() {
    RequireInitialized(CommentRequiredLine);
    return FCommand == SCC_COMMAND_CHECKIN && GlobalConfig != nullptr &&
           GlobalConfig->Options()->ForceCheckInComments();
}

TSccContext& TQBRCommandExecute::RequireContext() const {
    TComPtr<IQBRProjectImpl> impl;
    TSccContext* context = FProject && FProject.Supports(impl) ? impl->Context() : nullptr;
    if (context == nullptr)
        throw EKDLException("The project " + (FProject ? FProject->Name() : std::string()) +
                            " is not connected to source control");
    return *context;
}

void TQBRCommandExecute::Execute(TQBRItemList& list, const std::string& comment) {
    RequireInitialized(SetCommandLine);
    // Statuses are stale after any attempt, whatever came of it.
    struct TRefreshAtEnd {
        ~TRefreshAtEnd() {
            if (TQBRItemsManagerImpl* items = ItemsManagerImpl()) items->RefreshAll();
        }
    } refresh;

    TSccContext& context = RequireContext();
    if (HWND owner = context.ParentWindow()) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    std::unique_ptr<TQBRProgressWindow> progress;
    TComPtr<IQBRProvider> provider = FProject->Provider();
    if (provider && provider->HasCapability(TextOutCapability) && ProgressWindowFactory) {
        progress = ProgressWindowFactory(context);
        if (progress) progress->SetCaptionText(ExecuteProgressText(FCommand));
    }
    const TStringsArray names = ItemListNames(list);
    if (FCommand == SCC_COMMAND_CHECKIN || FCommand == SCC_COMMAND_ADD) SaveFiles(list);

    SCCRTN result = SCC_OK;
    try {
        auto busy = NewCursorRecall(crAppStart);
        result = CallProvider(context, names, comment);
    } catch (...) {
        PostProcess(list);
        throw;
    }
    PostProcess(list);
    progress.reset();
    // The provider failed without naming why: never let that pass for success.
    if (result == SCC_E_NONSPECIFICERROR) {
        const std::string what = names.size() == 1 ? names.front() : std::to_string(names.size()) + " files";
        ShowMessageBox(std::string(OperationNames[FCommand]) + " of " + what + " failed: " + SccResultText(result),
                       MB_OK | MB_ICONERROR, 0);
    }
}

void TQBRCommandExecute::SaveFiles(const TQBRItemList& list) const {
    bool failed = false;
    for (int i = 0; i < list.Count(); ++i) {
        TComPtr<IQBRItem> item = list.Items(i);
        // A file the IDE does not have open has nothing unsaved.
        if (!OpenModuleOf(item->FileName())) continue;
        try {
            if (!item->SaveInIDE()) {
                failed = true;
                break;
            }
        } catch (...) {
            HandleCurrentException();
            failed = true;
        }
    }
    if (failed) throw EKDLException("All files must be saved for this operation to complete succesfully");
}

SCCRTN TQBRCommandExecute::CallProvider(TSccContext& context, const std::vector<std::string>& names,
                                        const std::string& comment) {
    // Modified buffers left now are the user's unsaved work: what the disk held before tells
    // afterwards whether the command changed the file under them.
    FModifiedBuffers.clear();
    if (FCommand != SCC_COMMAND_REMOVE) {
        if (TComPtr<IOTAModuleServices> modules = TIDE::ModuleServices()) {
            const int count = modules->GetModuleCount();
            for (int i = 0; i < count; ++i) {
                TComPtr<IOTAModule> module = modules->GetModule(i);
                if (!module) continue;
                std::map<std::string, std::string> contents;
                for (const std::string& file : ModifiedModuleFiles(module.Get())) contents[file] = ReadContents(file);
                if (!contents.empty()) FModifiedBuffers[UpperCase(module->GetFileName())] = std::move(contents);
            }
        }
    }
    switch (FCommand) {
    case SCC_COMMAND_GET: return context.GetFiles(names, FCommandOptions);
    case SCC_COMMAND_CHECKOUT: return context.CheckOutFiles(names, comment, FCommandOptions);
    case SCC_COMMAND_CHECKIN: return context.CheckInFiles(names, comment, FKeepCheckedOut, FCommandOptions);
    case SCC_COMMAND_UNCHECKOUT: return context.UndoCheckOutFiles(names, FCommandOptions);
    case SCC_COMMAND_ADD: return context.AddFiles(names, comment, FKeepCheckedOut, FCommandOptions);
    default: return context.RemoveFiles(names, comment, FCommandOptions);
    }
}

void TQBRCommandExecute::PostProcess(TQBRItemList& list) const {
    MakeWriteable(list);
    if (FCommand != SCC_COMMAND_REMOVE) ReloadFiles(list);
}

void TQBRCommandExecute::MakeWriteable(const TQBRItemList& list) const {
    TQBRWriteableFiles writeable;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string fileName = list.Items(i)->FileName();
        try {
            if (writeable.IsWriteable(fileName)) ClearReadOnly(fileName);
        } catch (...) {
            HandleCurrentException();
        }
    }
}

bool TQBRCommandExecute::MayReload(const std::string& fileName) const {
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(fileName);
    if (!module) return true;
    auto found = FModifiedBuffers.find(UpperCase(module->GetFileName()));
    if (found == FModifiedBuffers.end()) return true;
    bool changed = false;
    for (const auto& [file, before] : found->second) changed = changed || ReadContents(file) != before;
    if (changed)
        changed = ShowMessageBox(fileName +
                                     " has changed on disk, and the IDE holds changes to it that are not saved."
                                     "\n\nReload it from disk and lose those changes?",
                                 ReloadQuestionFlags, 0) == IDYES;
    if (!changed) {
        // The buffer stays; it must not be writable over a file that is read-only now, or the
        // other way round.
        for (const auto& entry : found->second)
            if (FileExists(entry.first)) TIDEHelper::SetBufferReadOnly(entry.first, IsFileReadOnly(entry.first));
    }
    return changed;
}

void TQBRCommandExecute::ReloadFiles(TQBRItemList& list) const {
    for (int i = list.Count() - 1; i >= 0; --i) {
        TComPtr<IQBRItem> item = list.Items(i);
        try {
            if (MayReload(item->FileName())) item->ReloadInIDE();
            list.Delete(i);
        } catch (...) {
            // Left for the form reloader, which closes what depends on the file first.
        }
    }
    if (list.Count() == 0) return;
    try {
        TStringList names;
        for (const std::string& name : ItemListNames(list)) names.Add(name);
        TIDEFormReloader(&names).Reload();
    } catch (...) {
        HandleCurrentException();
    }
}
