#include "model/QBRItemsManagerImpl.h"

#include "config/QBRConfig.h"
#include "ide/IDEHelpers.h"
#include "ide/QBRDelayedDispatcherImpl.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRProjectsImpl.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"

namespace {

constexpr const char* UnitName = "QBRItemsManagerImpl";
constexpr int AddLine = 208;
constexpr int CheckInLine = 216;
constexpr int CheckOutLine = 225;
constexpr int RunSccLine = 257;
constexpr int GetLine = 263;
constexpr int IsDifferentLine = 350;
constexpr int RemoveLine = 365;
constexpr int RenameLine = 372;
constexpr int DiffLine = 395;
constexpr int HistoryLine = 423;
constexpr int PropertiesLine = 444;
constexpr int UndoCheckOutLine = 452;

constexpr int ItemsBuckets = 100;
constexpr int ItemsCapacity = 200;
constexpr int QuickDiffChecksum = 1;

TComPtr<IInterface> HourGlass() { return NewCursorRecall(crHourGlass); }

bool OptionDiffIgnoreCase() { return GlobalConfig != nullptr && GlobalConfig->Options()->DiffIgnoreCase(); }
bool OptionDiffIgnoreSpace() { return GlobalConfig != nullptr && GlobalConfig->Options()->DiffIgnoreWhiteSpace(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status routines

int StatusClassOf(SccLong status) {
    if (status == SCC_STATUS_NOTCONTROLLED || status == SCC_STATUS_INVALID || (status & SCC_STATUS_DELETED) != 0)
        return scNotControlled;
    if ((status & SCC_STATUS_OUTBYUSER) != 0) return scCheckedOut;
    if ((status & SCC_STATUS_OUTOTHER) != 0) return scCheckedOutByOther;
    return scCheckedIn;
}

bool IsDeletedStatus(SccLong status) {
    return status != SCC_STATUS_NOTCONTROLLED && status != SCC_STATUS_INVALID && (status & SCC_STATUS_DELETED) != 0;
}

bool IsCommandEligible(int statusClass, int command) {
    switch (command & 0x7F) {
    case SCC_COMMAND_GET:
    case SCC_COMMAND_REMOVE:
    case SCC_COMMAND_DIFF:
    case SCC_COMMAND_HISTORY:
    case SCC_COMMAND_RENAME:
    case SCC_COMMAND_PROPERTIES:
        return statusClass == scCheckedIn || statusClass == scCheckedOutByOther || statusClass == scCheckedOut;
    case SCC_COMMAND_CHECKOUT:
        return statusClass == scCheckedIn || statusClass == scCheckedOutByOther;
    case SCC_COMMAND_CHECKIN:
    case SCC_COMMAND_UNCHECKOUT:
        return statusClass == scCheckedOut;
    case SCC_COMMAND_ADD:
        return statusClass == scNotControlled;
    default:
        return false;
    }
}

bool IsStatusEligible(SccLong status, int command) { return IsCommandEligible(StatusClassOf(status), command); }

bool IsItemEligible(IQBRItem* item, int command) { return IsCommandEligible(item->StatusClass(), command); }

int SyncCommandFor(IQBRItem* item) {
    if (!item->IsControlled()) return SCC_COMMAND_ADD;
    // A checked-out file gone from disk has nothing to check in: it can only be got back.
    if (item->StatusClass() == scCheckedOut && FileExists(item->FileName())) return SCC_COMMAND_CHECKIN;
    return SCC_COMMAND_GET;
}

void QueryListStatuses(const TQBRItemList& list, TSccContext& context) {
    if (list.Count() == 0) return;
    TIntegerArray statuses;
    context.QueryInfoFiles(ItemListNames(list), statuses);
    for (int i = 0; i < list.Count(); ++i) {
        TComPtr<IQBRItemImpl> impl;
        if (list.Items(i).Supports(impl)) impl->SetStatus(statuses[static_cast<size_t>(i)]);
    }
}

// ---------------------------------------------------------------------------------------------
// An item

TQBRItemImpl::TQBRItemImpl(TQBRItemsManagerImpl* manager, IQBRProject* project, const std::string& fileName)
    : FFileName(fileName), FManager(manager) {
    if (project != nullptr) FProjectFileName = project->FileName();
    InvalidateStatus();
    FShortName = ExtractFileName(FFileName);
    if (FManager != nullptr) FSlot = FManager->Register(this);
}

TQBRItemImpl::~TQBRItemImpl() {
    if (FManager != nullptr) FManager->Unregister(this, FSlot);
}

TComPtr<IQBRProject> TQBRItemImpl::Project() { return FindKnownProject(FProjectFileName); }

TComPtr<IQBRProvider> TQBRItemImpl::Provider() {
    TComPtr<IQBRProject> project = Project();
    return project ? project->Provider() : nullptr;
}

void TQBRItemImpl::InvalidateStatus() {
    FContext = nullptr;
    TComPtr<IQBRProject> project = Project();
    TComPtr<IQBRProjectImpl> impl;
    if (project && project.Supports(impl)) FContext = impl->Context();
    FStatusStale = true;
}

void TQBRItemImpl::ForgetContext(TSccContext* context) {
    if (FContext != context) return;
    FContext = nullptr;
    FStatusStale = true;
}

SccLong TQBRItemImpl::GetStatus() {
    if (!FStatusStale) return FStatus;
    // A failing query raises and leaves the cache stale.
    FStatus = FContext != nullptr ? FContext->QueryInfoFile(FFileName) : SCC_STATUS_NOTCONTROLLED;
    FStatusStale = false;
    return FStatus;
}

void TQBRItemImpl::SetStatus(SccLong status) {
    FStatus = status;
    FStatusStale = false;
}

int TQBRItemImpl::StatusClass() { return StatusClassOf(GetStatus()); }

bool TQBRItemImpl::IsControlled() { return StatusClass() != scNotControlled; }

bool TQBRItemImpl::IsDeleted() { return IsDeletedStatus(GetStatus()); }

TSccContext& TQBRItemImpl::RequireContext(int line) {
    Assert(FContext != nullptr, UnitName, line);
    return *FContext;
}

void TQBRItemImpl::CheckFileResult(SCCRTN result, const char* operation) {
    // The provider failed without saying why: still a failure, never a silent success.
    if (result == SCC_E_NONSPECIFICERROR)
        ShowMessageBox(std::string(operation) + " of " + FFileName + " failed: " + SccResultText(result),
                       MB_OK | MB_ICONERROR, 0);
}

void TQBRItemImpl::Get(SccCmdOpts options) {
    TSccContext& ctx = RequireContext(GetLine);
    CheckFileResult(ctx.GetFile(FFileName, options), "Get");
}

void TQBRItemImpl::CheckOut(const std::string& comment, SccCmdOpts options) {
    TSccContext& ctx = RequireContext(CheckOutLine);
    const SCCRTN result = ctx.CheckOutFile(FFileName, comment, options);
    FStatusStale = true;
    CheckFileResult(result, "Check Out");
}

void TQBRItemImpl::UndoCheckOut(SccCmdOpts options) {
    TSccContext& ctx = RequireContext(UndoCheckOutLine);
    const SCCRTN result = ctx.UndoCheckOutFile(FFileName, options);
    FStatusStale = true;
    CheckFileResult(result, "Undo Check Out");
}

void TQBRItemImpl::CheckIn(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) {
    TSccContext& ctx = RequireContext(CheckInLine);
    const SCCRTN result = ctx.CheckInFile(FFileName, comment, keepCheckedOut, options);
    FStatusStale = true;
    CheckFileResult(result, "Check In");
}

void TQBRItemImpl::Add(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) {
    TSccContext& ctx = RequireContext(AddLine);
    const SCCRTN result = ctx.AddFile(FFileName, comment, keepCheckedOut, options);
    FStatusStale = true;
    CheckFileResult(result, "Add");
}

void TQBRItemImpl::Remove(const std::string& comment, SccCmdOpts options) {
    TSccContext& ctx = RequireContext(RemoveLine);
    const SCCRTN result = ctx.RemoveFile(FFileName, comment, options);
    FStatusStale = true;
    CheckFileResult(result, "Remove");
}

void TQBRItemImpl::Rename(const std::string& newName) {
    TSccContext& ctx = RequireContext(RenameLine);
    const SCCRTN result = ctx.RenameFile(FFileName, newName);
    // The item goes on standing for the old name, which is no longer controlled.
    FContext = nullptr;
    FStatusStale = true;
    CheckFileResult(result, "Rename");
}

bool TQBRItemImpl::IsDifferent() {
    TSccContext& ctx = RequireContext(IsDifferentLine);
    return ctx.QuickDiffFile(FFileName, OptionDiffIgnoreCase(), OptionDiffIgnoreSpace(), QuickDiffChecksum);
}

bool TQBRItemImpl::SaveInIDE() { return TIDEHelper::SaveToDisk(FFileName); }

void TQBRItemImpl::ReloadInIDE() { TIDEHelper::ReloadFromDisk(FFileName); }

void TQBRItemImpl::ShowDifferences() {
    auto cursor = HourGlass();
    TSccContext& ctx = RequireContext(DiffLine);
    const bool ignoreCase = OptionDiffIgnoreCase();
    const bool ignoreSpace = OptionDiffIgnoreSpace();
    if (GlobalConfig != nullptr && GlobalConfig->Options()->DontDiffIfEqual() && !IsDifferent()) {
        ShowMessageBox("The files are identical", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    SccCmdOpts options = nullptr;
    if (IsShiftDown() && ctx.HasAdvancedOptions(SCC_COMMAND_DIFF)) ctx.GetCommandOptions(SCC_COMMAND_DIFF, options);
    CheckFileResult(ctx.DiffFile(FFileName, ignoreCase, ignoreSpace, options), "Show Differences");
}

void TQBRItemImpl::ShowHistory() {
    auto cursor = HourGlass();
    TSccContext& ctx = RequireContext(HistoryLine);
    SccCmdOpts options = nullptr;
    if (IsShiftDown() && ctx.HasAdvancedOptions(SCC_COMMAND_HISTORY))
        ctx.GetCommandOptions(SCC_COMMAND_HISTORY, options);
    bool reload = false;
    CheckFileResult(ctx.History(FFileName, options, reload), "Show History");
    if (reload) {
        InvalidateStatus();
        ReloadInIDE();
    }
}

void TQBRItemImpl::ShowProperties() {
    auto cursor = HourGlass();
    TSccContext& ctx = RequireContext(PropertiesLine);
    bool reload = false;
    CheckFileResult(ctx.Properties(FFileName, reload), "Properties");
    if (reload) ReloadInIDE();
}

void TQBRItemImpl::RunSourceControl() {
    auto cursor = HourGlass();
    TSccContext& ctx = RequireContext(RunSccLine);
    CheckFileResult(ctx.RunScc(FFileName), "Run Source Control");
}

// ---------------------------------------------------------------------------------------------
// The items manager

TQBRItemsManagerImpl::TQBRItemsManagerImpl() : FIndex(ItemsBuckets) { FItems.SetCapacity(ItemsCapacity); }

TQBRItemsManagerImpl::~TQBRItemsManagerImpl() {
    // Items may outlive the manager (a list still holds them): they must not reach back.
    ForEachItem([](TQBRItemImpl& item) { item.Orphan(); });
}

template <class F>
void TQBRItemsManagerImpl::ForEachItem(F&& f) {
    for (int slot = 0; slot < FItems.Count(); ++slot)
        if (TQBRItemImpl* item = FItems.Items(slot)) f(*item);
}

int TQBRItemsManagerImpl::Register(TQBRItemImpl* item) {
    const int slot = FItems.Add(item);
    FIndex.PutIndex(item->FileName(), slot + 1);
    return slot;
}

void TQBRItemsManagerImpl::Unregister(TQBRItemImpl* item, int slot) {
    FItems.Delete(slot);
    FIndex.Remove(item->FileName());
}

TComPtr<IQBRItem> TQBRItemsManagerImpl::FindItem(const std::string& fileName) {
    const int slot = FIndex.FindIndex(fileName) - 1;
    if (slot < 0) return nullptr;
    return TComPtr<IQBRItem>(FItems.Items(slot));
}

TComPtr<IQBRItem> TQBRItemsManagerImpl::FindOrCreateItemForProjectFile(const std::string& fileName,
                                                                       const std::string& projectFileName) {
    if (TComPtr<IQBRItem> item = FindItem(fileName)) return item;
    TComPtr<IQBRProject> project = GlobalProjectManager ? GlobalProjectManager->ProjectByFileName(projectFileName)
                                                        : nullptr;
    return MakeInterfaced<TQBRItemImpl>(this, project.Get(), fileName);
}

TComPtr<IQBRItem> TQBRItemsManagerImpl::FindOrCreateItem(const std::string& fileName, IQBRProject* project) {
    if (TComPtr<IQBRItem> item = FindItem(fileName)) return item;
    return MakeInterfaced<TQBRItemImpl>(this, project, fileName);
}

TComPtr<IQBRItem> TQBRItemsManagerImpl::FindOrCreateUnboundItem(const std::string& fileName) {
    return FindOrCreateItem(fileName, nullptr);
}

void TQBRItemsManagerImpl::RefreshProjectItems(IQBRProject* project) {
    const std::string fileName = project->FileName();
    ForEachItem([&](TQBRItemImpl& item) {
        if (item.ProjectFileName() == fileName) item.InvalidateStatus();
    });
}

void TQBRItemsManagerImpl::RefreshAll() {
    ForEachItem([](TQBRItemImpl& item) { item.InvalidateStatus(); });
    PostDelayedRefresh();
}

void TQBRItemsManagerImpl::ContextClosed(TSccContext* context) {
    ForEachItem([&](TQBRItemImpl& item) { item.ForgetContext(context); });
}

TQBRItemsManagerImpl* ItemsManagerImpl() {
    return GlobalItemsManager ? dynamic_cast<TQBRItemsManagerImpl*>(GlobalItemsManager.Get()) : nullptr;
}
