#include "commands/QBRSynchronize.h"

#include "commands/QBRExecuteImpl.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "rtl/SysUtils.h"
#include "scc/SccContext.h"

namespace {

TComPtr<IQBRCommandExecute> NewCommandExecute(int command) {
    TComPtr<IQBRCommandExecute> execute = MakeInterfaced<TQBRCommandExecute>();
    execute->SetCommand(command);
    return execute;
}

TComPtr<IQBRExecuteOptions> OptionsOf(const TComPtr<IQBRCommandExecute>& execute) {
    return execute.As<IQBRExecuteOptions>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The builders

void TQBRSynchFileListBuilder::BuildItems(TQBRItemList& list) {
    FNames.Clear();
    FHelper.CollectProjectFiles(FNames);
    const int projectCount = FNames.Count();
    FHelper.CollectExtraFiles(FNames);
    TSccContext* context = FHelper.Context();
    if (context == nullptr || FNames.Count() == 0) return;
    const TStringsArray names = StringListNames(&FNames);
    TIntegerArray statuses;
    context->QueryInfoFiles(names, statuses);

    TQBRItemList gets;
    TQBRItemList checkIns;
    for (size_t i = 0; i < names.size(); ++i) {
        const SccLong status = statuses[i];
        const std::string& name = names[i];
        const bool eligibleForAdd = static_cast<int>(i) < projectCount && IsStatusEligible(status, SCC_COMMAND_ADD) &&
                                    FHelper.MayAdd(name);
        TQBRItemList* target = eligibleForAdd                                  ? &list
                               : IsStatusEligible(status, SCC_COMMAND_GET)     ? &gets
                                                                               : nullptr;
        if (target == nullptr || target->ContainsName(name)) continue;
        TComPtr<IQBRItem> item = GlobalItemsManager->FindOrCreateItem(name, FProject.Get());
        if (TComPtr<IQBRItemImpl> impl; item.Supports(impl)) impl->SetStatus(status);
        target->Add(item.Get());
        if (target == &gets && IsStatusEligible(status, SCC_COMMAND_CHECKIN)) checkIns.Add(item.Get());
    }
    FHelper.PopulateList(SCC_COMMAND_GET, gets);
    FHelper.PopulateList(SCC_COMMAND_CHECKIN, checkIns);
    for (int i = 0; i < gets.Count(); ++i) {
        TComPtr<IQBRItem> item = gets.Items(i);
        if (list.ContainsName(item->FileName())) continue;
        if (!FileExists(item->FileName()) || item->IsDifferent()) list.Add(item.Get());
    }
    for (int i = 0; i < checkIns.Count(); ++i) list.Add(checkIns.Items(i).Get());
}

void TQBRSyncOpenListBuilder::BuildItems(TQBRItemList& list) {
    FCommand = SCC_COMMAND_GET;
    TQBRAllFilesListBuilder::BuildItems(list);
    for (int i = list.Count() - 1; i >= 0; --i) {
        TComPtr<IQBRItem> item = list.Items(i);
        const bool keep =
            item->StatusClass() != scCheckedOut && (!FileExists(item->FileName()) || item->IsDifferent());
        if (!keep) list.Delete(i);
    }
}

// ---------------------------------------------------------------------------------------------
// The executor

TQBRSyncExecute::TQBRSyncExecute()
    : FGetExecutor(NewCommandExecute(SCC_COMMAND_GET)),
      FCheckInExecutor(NewCommandExecute(SCC_COMMAND_CHECKIN)),
      FAddExecutor(NewCommandExecute(SCC_COMMAND_ADD)) {}

TQBRSyncExecute::~TQBRSyncExecute() = default;

void TQBRSyncExecute::SetProject(IQBRProject* project) {
    for (const auto* execute : {&FGetExecutor, &FCheckInExecutor, &FAddExecutor}) (*execute)->SetProject(project);
}

void TQBRSyncExecute::Execute(TQBRItemList& list, const std::string& comment) {
    TQBRItemList gets;
    TQBRItemList checkIns;
    TQBRItemList adds;
    for (int i = 0; i < list.Count(); ++i) {
        TComPtr<IQBRItem> item = list.Items(i);
        const int action = SyncCommandFor(item.Get());
        (action == SCC_COMMAND_ADD ? adds : action == SCC_COMMAND_CHECKIN ? checkIns : gets).Add(item.Get());
    }
    const std::pair<TQBRItemList*, IQBRCommandExecute*> groups[] = {
        {&gets, FGetExecutor.Get()}, {&checkIns, FCheckInExecutor.Get()}, {&adds, FAddExecutor.Get()}};
    for (const auto& [group, execute] : groups) {
        if (group->Count() == 0) continue;
        try {
            execute->Execute(*group, comment);
        } catch (...) {
            HandleCurrentException();
        }
    }
}

bool TQBRSyncExecute::SupportsComment() {
    for (const auto* execute : {&FGetExecutor, &FCheckInExecutor, &FAddExecutor})
        if (OptionsOf(*execute)->SupportsComment()) return true;
    return false;
}

int TQBRSyncExecute::MaxCommentLength() { return OptionsOf(FCheckInExecutor)->MaxCommentLength(); }

void TQBRSyncExecute::SetKeepCheckedOut(bool value) {
    OptionsOf(FCheckInExecutor)->SetKeepCheckedOut(value);
    OptionsOf(FAddExecutor)->SetKeepCheckedOut(value);
}

bool TQBRSyncExecute::CommentRequired() {
    return GlobalConfig != nullptr && GlobalConfig->Options()->ForceCheckInComments();
}
