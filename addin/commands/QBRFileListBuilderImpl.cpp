#include "commands/QBRFileListBuilderImpl.h"

#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "rtl/SysUtils.h"
#include "scc/SccContext.h"

namespace {

constexpr const char* UnitName = "QBRFileListBuilderImpl";
constexpr int BuildListLine = 96;
constexpr int PopulateListCapability = 16;
constexpr const char* AllEntries = "";  // ListFiles' suffix for "*.*"

// The item of a name, holding the status that was asked for it, so that nothing asks again.
TComPtr<IQBRItem> ItemWithStatus(const std::string& fileName, IQBRProject* project, SccLong status) {
    TComPtr<IQBRItem> item = GlobalItemsManager->FindOrCreateItem(fileName, project);
    TComPtr<IQBRItemImpl> impl;
    if (item.Supports(impl)) impl->SetStatus(status);
    return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The helper

TQBRListBuilderHelper::TQBRListBuilderHelper()
    : FDontCheckIn(std::make_unique<TQBRDontCheckIn>()), FAssoc(std::make_unique<TQBRAssoc>()) {
    FAssociationsEnabled = FAssoc->Enabled();
}

TQBRListBuilderHelper::~TQBRListBuilderHelper() = default;

void TQBRListBuilderHelper::SetProject(IQBRProject* project) {
    FProject = project;
    FContext = nullptr;
    TComPtr<IQBRProjectImpl> impl;
    if (FProject && FProject.Supports(impl)) FContext = impl->Context();
}

void TQBRListBuilderHelper::AddWithAssociates(const std::string& name, TStrings& names) const {
    names.Add(name);
    if (FAssociationsEnabled) FAssoc->AssociatedFiles(name, names);
}

void TQBRListBuilderHelper::CollectProjectFiles(TStrings& names) const {
    TComPtr<IOTAProject> ideProject = TIDEHelper::FindFileProject(FProject->FileName());
    if (!ideProject) return;
    if (TComPtr<IOTAProjectGroup> group = TIDEHelper::GetProjectGroup()) {
        const std::string groupFile = group->GetFileName();
        if (!groupFile.empty()) AddWithAssociates(groupFile, names);
    }
    AddWithAssociates(ideProject->GetFileName(), names);
    const int count = ideProject->GetModuleCount();
    for (int i = 0; i < count; ++i) {
        const std::string name = ideProject->GetModuleFileName(i);
        if (!name.empty()) AddWithAssociates(name, names);
    }
}

void TQBRListBuilderHelper::CollectExtraFiles(TStrings& names) const {
    if (FProject->FileName().empty()) return;
    TComPtr<IQBRProjectExtension> extension = FProject->Extension();
    if (!extension) return;
    for (int i = 0; i < extension->FileCount(); ++i) AddWithAssociates(extension->GetFile(i), names);
    TStringList entries;
    for (int i = 0; i < extension->FolderCount(); ++i) {
        entries.Clear();
        ListFiles(extension->GetFolder(i), &entries, AllEntries);
        for (int j = 0; j < entries.Count(); ++j) AddWithAssociates(entries[j], names);
    }
}

bool TQBRListBuilderHelper::MayAdd(const std::string& fileName) const {
    return FDontCheckIn->IsAllowed(fileName) && FileExists(fileName);
}

void TQBRListBuilderHelper::FilterByStatus(TStrings& names, int command, TQBRItemList& list) const {
    if (FContext == nullptr || names.Count() == 0) return;
    const TStringsArray array = StringListNames(&names);
    TIntegerArray statuses;
    FContext->QueryInfoFiles(array, statuses);
    const bool adding = (command & 0x7F) == SCC_COMMAND_ADD;
    for (size_t i = 0; i < array.size(); ++i) {
        const SccLong status = statuses[i];
        if (!IsStatusEligible(status, command)) continue;
        if (adding && !MayAdd(array[i])) continue;
        if (list.ContainsName(array[i])) continue;
        list.Add(ItemWithStatus(array[i], FProject.Get(), status).Get());
    }
}

void TQBRListBuilderHelper::PopulateList(int command, TQBRItemList& list) const {
    if (FContext == nullptr) return;
    TComPtr<IQBRProvider> provider = FProject->Provider();
    if (!provider || !provider->HasCapability(PopulateListCapability)) return;
    const TStringsArray names = ItemListNames(list);
    TIntegerArray statuses = ItemListStatuses(list);
    TPopulateData data{&list, command};
    FContext->PopulateList(
        static_cast<SCCCOMMAND>(command), names, statuses,
        [this](bool addOrKeep, const std::string& fileName, SccLong status, SccLong&, void* raw) {
            OnPopulate(addOrKeep, fileName, status, *static_cast<TPopulateData*>(raw));
        },
        &data);
}

void TQBRListBuilderHelper::OnPopulate(bool addOrKeep, const std::string& fileName, SccLong status,
                                       TPopulateData& data) const {
    if (!addOrKeep) {
        // A name the list does not hold is nothing to drop.
        const int position = data.List->IndexOfName(fileName);
        if (position < 0) return;
        TComPtr<IQBRItemImpl> impl;
        if (data.List->Items(position).Supports(impl)) impl->SetStatus(status);
        data.List->Delete(position);
        return;
    }
    if (!IsStatusEligible(status, data.Command)) return;
    if (data.List->ContainsName(fileName)) {
        TComPtr<IQBRItemImpl> impl;
        if (data.List->Items(data.List->IndexOfName(fileName)).Supports(impl)) impl->SetStatus(status);
        return;
    }
    data.List->Add(ItemWithStatus(fileName, FProject.Get(), status).Get());
}

// ---------------------------------------------------------------------------------------------
// The builders

TQBRListBuilderBase::TQBRListBuilderBase() = default;

TQBRListBuilderBase::~TQBRListBuilderBase() = default;

void TQBRListBuilderBase::AssignProject(IQBRProject* project) {
    FProject = project;
    FHelper.SetProject(project);
}

void TQBRListBuilderBase::RunBuild(TQBRItemList& list) {
    Assert(static_cast<bool>(FProject), UnitName, BuildListLine);
    BuildItems(list);
}

void TQBRAllFilesListBuilder::BuildItems(TQBRItemList& list) {
    FNames.Clear();
    FHelper.CollectProjectFiles(FNames);
    FHelper.CollectExtraFiles(FNames);
    FHelper.FilterByStatus(FNames, FCommand, list);
    FHelper.PopulateList(FCommand, list);
}

void TQBRDiffFilesListBuilder::BuildItems(TQBRItemList& list) {
    TQBRAllFilesListBuilder::BuildItems(list);
    const bool getting = (FCommand & 0x7F) == SCC_COMMAND_GET;
    for (int i = list.Count() - 1; i >= 0; --i) {
        TComPtr<IQBRItem> item = list.Items(i);
        const bool keep = item->IsDifferent() && !(getting && item->StatusClass() == scCheckedOut);
        if (!keep) list.Delete(i);
    }
}

void TQBRAddFilesListBuilder::BuildItems(TQBRItemList& list) {
    FNames.Clear();
    FHelper.CollectProjectFiles(FNames);
    FHelper.FilterByStatus(FNames, SCC_COMMAND_ADD, list);
}

void TQBRSingleFileListBuilder::BuildItems(TQBRItemList& list) {
    if (!FItem) return;
    Consider(FItem.Get(), list);
    if (!FHelper.AssociationsEnabled() || !GlobalModuleManager) return;
    FNames.Clear();
    FHelper.Assoc().AssociatedFiles(FItem->FileName(), FNames);
    for (int i = 0; i < FNames.Count(); ++i)
        if (TComPtr<IQBRItem> associate = GlobalModuleManager->ItemForFile(FNames[i])) Consider(associate.Get(), list);
}

void TQBRSingleFileListBuilder::Consider(IQBRItem* item, TQBRItemList& list) {
    if (list.ContainsName(item->FileName())) return;
    if (!IsItemEligible(item, FCommand)) return;
    if ((FCommand & 0x7F) == SCC_COMMAND_ADD && !FHelper.MayAdd(item->FileName())) return;
    list.Add(item);
}
