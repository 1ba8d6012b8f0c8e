#pragma once
// The object model's interfaces (operations in slot order after the three of IInterface), the
// item list every file command builds, shows and executes, and the globals that hold the
// services' public interfaces for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "com/Interface.h"
#include "model/KDLContnrs.h"
#include "sccapi/SccApi.h"

class TSccContext;
class IOTAProject;

class IQBRProvider;
class IQBRProject;
class IQBRProjectExtension;
class IQBRItem;
class TQBRItemList;

// ---------------------------------------------------------------------------------------------
// Providers

class IQBRProvider : public IInterface {
public:
    static constexpr TGUID IID{"{C39322F1-F2B3-4957-9D37-EB4D32E12EF4}"};
    virtual std::string Name() = 0;
    virtual std::string Version() = 0;
    virtual std::string UserName() = 0;
    virtual std::string SccName() = 0;
    // folder: the local folder that was filled; empty when nothing was done.
    virtual void OpenProjectFromSourceControl(std::string& folder) = 0;
    virtual bool ConnectProject(const std::string& projectFile) = 0;
    virtual bool CreateProject(const std::string& projectFile) = 0;
    virtual void RunSourceControl() = 0;
    virtual void ShowCommandOptions(int kind, SccCmdOpts& options) = 0;
    virtual bool HasCommandOptions(int kind) = 0;
    virtual bool HasCapability(int capability) = 0;
    virtual bool SupportsCancel() = 0;

protected:
    ~IQBRProvider() = default;
};

class IQBRProviderImpl : public IQBRProvider {
public:
    static constexpr TGUID IID{"{7970CDEB-2B87-419C-B125-F0E49AB705B0}"};
    using Parent = TInterfaceParent<IQBRProviderImpl, IQBRProvider>;
    // A new context with the project open, owned by the caller; empty when it cannot be opened.
    virtual std::unique_ptr<TSccContext> OpenProjectContext(const std::string& localPath,
                                                            const std::string& projectName,
                                                            const std::string& auxPath) = 0;
    virtual void SetUserName(const std::string& name) = 0;

protected:
    ~IQBRProviderImpl() = default;
};

class IQBRProviderManager : public IInterface {
public:
    static constexpr TGUID IID{"{3D07020F-BC86-48FE-BFFF-A482F6AE346E}"};
    virtual int Count() = 0;
    virtual std::string GetName(int index) = 0;
    virtual TComPtr<IQBRProvider> ProviderByName(const std::string& name) = 0;
    virtual bool HasProvider(const std::string& name) = 0;
    virtual TComPtr<IQBRProvider> CurrentProvider() = 0;
    virtual void ReloadSettings() = 0;

protected:
    ~IQBRProviderManager() = default;
};

class IQBRProviderManagerImpl : public IInterface {
public:
    static constexpr TGUID IID{"{00899127-8CC9-427F-BDEE-BDF4F7CB5EBE}"};
    virtual void SelectCurrent(const std::string& name) = 0;

protected:
    ~IQBRProviderManagerImpl() = default;
};

// ---------------------------------------------------------------------------------------------
// Projects

class IQBRProject : public IInterface {
public:
    static constexpr TGUID IID{"{B0612600-9E46-40FB-BEB2-5B05222750E8}"};
    virtual bool IsConnected() = 0;
    virtual std::string FileName() = 0;
    virtual TComPtr<IQBRProvider> Provider() = 0;
    virtual std::string Name() = 0;
    virtual TComPtr<IQBRProjectExtension> Extension() = 0;
    virtual void ShowProperties() = 0;
    virtual void AddFromSourceControl() = 0;
    virtual void RunSourceControl() = 0;

protected:
    ~IQBRProject() = default;
};

class IQBRProjectImpl : public IQBRProject {
public:
    static constexpr TGUID IID{"{7DD0CD89-A2EC-4B73-90B5-C10BACB23D03}"};
    using Parent = TInterfaceParent<IQBRProjectImpl, IQBRProject>;
    // Not owned by the caller; null when the project is not bound.
    virtual TSccContext* Context() = 0;
    virtual void Rebind() = 0;

protected:
    ~IQBRProjectImpl() = default;
};

class IQBRProjectExtension : public IInterface {
public:
    static constexpr TGUID IID{"{B48471C8-83AC-4ED4-ACD4-F665D55476DE}"};
    virtual int FileCount() = 0;
    virtual std::string GetFile(int index) = 0;
    virtual void AddFile(const std::string& name) = 0;
    virtual int FolderCount() = 0;
    virtual std::string GetFolder(int index) = 0;
    virtual void AddFolder(const std::string& name) = 0;
    virtual void Clear() = 0;

protected:
    ~IQBRProjectExtension() = default;
};

class IQBRProjectManager : public IInterface {
public:
    static constexpr TGUID IID{"{A927EDFA-CB11-43D1-A2A5-D3132A6167A7}"};
    virtual TComPtr<IQBRProject> CurrentProject() = 0;
    virtual TComPtr<IQBRProject> ProjectByFileName(const std::string& fileName) = 0;

protected:
    ~IQBRProjectManager() = default;
};

class IQBRProjectManagerImpl : public IQBRProjectManager {
public:
    static constexpr TGUID IID{"{79DF97D0-A473-43CD-9593-EBB731E08034}"};
    using Parent = TInterfaceParent<IQBRProjectManagerImpl, IQBRProjectManager>;
    virtual void AddProject(IOTAProject* ideProject, bool checkExisting) = 0;

protected:
    ~IQBRProjectManagerImpl() = default;
};

// ---------------------------------------------------------------------------------------------
// Items

class IQBRItem : public IInterface {
public:
    static constexpr TGUID IID{"{C70E453D-4BA0-48CE-89AF-08B3556264A6}"};
    virtual std::string FileName() = 0;
    virtual std::string ShortName() = 0;
    virtual TComPtr<IQBRProvider> Provider() = 0;
    virtual int StatusClass() = 0;
    virtual bool IsControlled() = 0;
    virtual void InvalidateStatus() = 0;
    virtual void Get(SccCmdOpts options) = 0;
    virtual void CheckOut(const std::string& comment, SccCmdOpts options) = 0;
    virtual void UndoCheckOut(SccCmdOpts options) = 0;
    virtual void CheckIn(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) = 0;
    virtual void Add(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) = 0;
    virtual void Remove(const std::string& comment, SccCmdOpts options) = 0;
    virtual void Rename(const std::string& newName) = 0;
    virtual bool IsDifferent() = 0;
    virtual bool IsDeleted() = 0;
    virtual bool SaveInIDE() = 0;
    virtual void ReloadInIDE() = 0;
    virtual void ShowDifferences() = 0;
    virtual void ShowHistory() = 0;
    virtual void ShowProperties() = 0;
    virtual void RunSourceControl() = 0;

protected:
    ~IQBRItem() = default;
};

class IQBRItemImpl : public IInterface {
public:
    static constexpr TGUID IID{"{2A61CD46-77D1-41BE-AA49-8DB34D0B2D92}"};
    virtual SccLong GetStatus() = 0;
    virtual void SetStatus(SccLong status) = 0;

protected:
    ~IQBRItemImpl() = default;
};

class IQBRItemsManager : public IInterface {
public:
    static constexpr TGUID IID{"{014AAF3C-6F63-494D-96F9-6CC11E2864CD}"};
    virtual TComPtr<IQBRItem> FindOrCreateItemForProjectFile(const std::string& fileName,
                                                             const std::string& projectFileName) = 0;
    virtual TComPtr<IQBRItem> FindOrCreateItem(const std::string& fileName, IQBRProject* project) = 0;
    virtual TComPtr<IQBRItem> FindOrCreateUnboundItem(const std::string& fileName) = 0;

protected:
    ~IQBRItemsManager() = default;
};

class IQBRItemsManagerImpl : public IQBRItemsManager {
public:
    static constexpr TGUID IID{"{9D76AFFE-C34F-44FE-A21D-C10A7E159F0A}"};
    using Parent = TInterfaceParent<IQBRItemsManagerImpl, IQBRItemsManager>;
    virtual void RefreshProjectItems(IQBRProject* project) = 0;
    virtual void RefreshAll() = 0;

protected:
    ~IQBRItemsManagerImpl() = default;
};

// ---------------------------------------------------------------------------------------------
// Modules

class IQBRModuleManager : public IInterface {
public:
    static constexpr TGUID IID{"{2FEE1CE2-4F82-46C1-9134-D2B5EF47DE04}"};
    virtual TComPtr<IQBRItem> CurrentModuleItem() = 0;
    virtual TComPtr<IQBRItem> CurrentEditorItem() = 0;
    virtual TComPtr<IQBRItem> TopBufferItem() = 0;
    virtual TComPtr<IQBRItem> ItemForFile(const std::string& fileName) = 0;

protected:
    ~IQBRModuleManager() = default;
};

class IQBRModuleManagerImpl : public IQBRModuleManager {
public:
    static constexpr TGUID IID{"{8B612F6B-B788-4234-BD90-E763BBBFD9C9}"};
    using Parent = TInterfaceParent<IQBRModuleManagerImpl, IQBRModuleManager>;
    virtual void Clear() = 0;
    virtual void ForgetFiles(const std::string& oldName, const std::string& newName) = 0;

protected:
    ~IQBRModuleManagerImpl() = default;
};

// ---------------------------------------------------------------------------------------------
// IDE integration services

class IQBRIDENotifier : public IInterface {
public:
    static constexpr TGUID IID{"{D056545A-7E78-4936-AF7C-2D9748376614}"};
    virtual void Register() = 0;
    virtual void Unregister() = 0;

protected:
    ~IQBRIDENotifier() = default;
};

class IQBRMenuManager : public IInterface {
public:
    static constexpr TGUID IID{"{D3BD94AA-B486-4973-8D3A-F7F30EC83C12}"};
    virtual void ApplyMenuOptions() = 0;
    virtual void RebindKeys() = 0;
    virtual void ResetState() = 0;

protected:
    ~IQBRMenuManager() = default;
};

class IQBRLockMenu : public IInterface {
public:
    static constexpr TGUID IID{"{D6DA2A4D-D235-4F63-89A5-13A1570EB0FB}"};
    virtual bool IsUnlocked() = 0;
    virtual void SetLockMode(int mode) = 0;

protected:
    ~IQBRLockMenu() = default;
};

class IQBRMsgLog : public IInterface {
public:
    static constexpr TGUID IID{"{10EE5998-7B49-4BD6-9990-8DFF4C07B02B}"};
    virtual void ApplyOptions() = 0;

protected:
    ~IQBRMsgLog() = default;
};

// ---------------------------------------------------------------------------------------------
// Commands

class IQBRListBuilder : public IInterface {
public:
    static constexpr TGUID IID{"{9AFCD909-C7B3-4DC0-9FE4-D52C6F43F584}"};
    virtual void SetProject(IQBRProject* project) = 0;
    virtual void BuildList(TQBRItemList& list) = 0;

protected:
    ~IQBRListBuilder() = default;
};

class IQBRCommandListBuilder : public IQBRListBuilder {
public:
    static constexpr TGUID IID{"{73F0218E-0248-4F0E-979B-48873C9FA28F}"};
    using Parent = TInterfaceParent<IQBRCommandListBuilder, IQBRListBuilder>;
    virtual void SetCommand(int kind) = 0;

protected:
    ~IQBRCommandListBuilder() = default;
};

class IQBRSingleFileListBuilder : public IQBRCommandListBuilder {
public:
    static constexpr TGUID IID{"{123D89EE-19AA-4049-A6B1-E378B51E5A02}"};
    using Parent = TInterfaceParent<IQBRSingleFileListBuilder, IQBRCommandListBuilder>;
    virtual void SetItem(IQBRItem* item) = 0;

protected:
    ~IQBRSingleFileListBuilder() = default;
};

class IQBRExecute : public IInterface {
public:
    static constexpr TGUID IID{"{78B83BF0-6E6C-410C-BAC0-48F76499E310}"};
    virtual void SetProject(IQBRProject* project) = 0;
    virtual void Execute(TQBRItemList& list, const std::string& comment) = 0;

protected:
    ~IQBRExecute() = default;
};

class IQBRCommandExecute : public IQBRExecute {
public:
    static constexpr TGUID IID{"{DA918C88-E3ED-4D40-8EAD-4C600709E931}"};
    using Parent = TInterfaceParent<IQBRCommandExecute, IQBRExecute>;
    virtual void SetCommand(int kind) = 0;

protected:
    ~IQBRCommandExecute() = default;
};

class IQBRExecuteOptions : public IInterface {
public:
    static constexpr TGUID IID{"{CDDF1210-6686-4DF4-ADA0-D7DF6C625491}"};
    virtual bool HasAdvancedOptions() = 0;
    virtual void ShowAdvancedOptions() = 0;
    virtual bool SupportsComment() = 0;
    virtual int MaxCommentLength() = 0;
    virtual bool CanKeepCheckedOut() = 0;
    virtual void SetKeepCheckedOut(bool value) = 0;
    virtual bool KeepCheckedOutByDefault() = 0;
    virtual bool CommentRequired() = 0;

protected:
    ~IQBRExecuteOptions() = default;
};

class IQBRFilesCommands : public IInterface {
public:
    static constexpr TGUID IID{"{80A2717C-F09D-4BDE-9758-E79BCDE9C185}"};
    virtual void SetCheckMode(int mode) = 0;
    virtual void SetProject(IQBRProject* project) = 0;
    virtual void SetItem(IQBRItem* item) = 0;
    virtual void ExecuteCommand(int kind, bool singleFile, bool showDialog) = 0;
    virtual void GetUpdatedFiles() = 0;
    virtual void CheckInModifiedFiles() = 0;
    virtual void SynchronizeFiles() = 0;
    virtual void GetFilesOnOpen() = 0;
    virtual void CheckInFilesOnClose() = 0;

protected:
    ~IQBRFilesCommands() = default;
};

class IQBRProjectCommands : public IInterface {
public:
    static constexpr TGUID IID{"{88F1908D-6D72-41BB-A88A-CED9529DBBDC}"};
    virtual bool AddProject(IQBRProject* project) = 0;
    virtual bool ConnectProject(IQBRProject* project) = 0;
    virtual void ShareFiles(IQBRProject* project) = 0;
    virtual void OpenProjectFromSourceControl(std::string& folder) = 0;
    virtual void ShowProjectProperties(IQBRProject* project) = 0;
    virtual void RunSourceControl(IQBRProject* project) = 0;

protected:
    ~IQBRProjectCommands() = default;
};

class IQBRCommands : public IInterface {
public:
    static constexpr TGUID IID{"{0DA951D8-7557-4E10-998D-1168436C2431}"};
    virtual void ShowOptions() = 0;
    virtual void ShowHelpContents() = 0;
    virtual void ShowAbout() = 0;

protected:
    ~IQBRCommands() = default;
};

class IQBRWebCommands : public IInterface {
public:
    static constexpr TGUID IID{"{1274B458-9270-46BE-B361-97CF9E491575}"};
    virtual void CheckForUpdates(bool quiet) = 0;
    virtual void OpenWebSite() = 0;
    virtual void JoinMailingList() = 0;
    virtual void BrowseMailingList() = 0;
    virtual void SubmitSuggestion() = 0;
    virtual void ReportBug() = 0;

protected:
    ~IQBRWebCommands() = default;
};

// ---------------------------------------------------------------------------------------------
// The item list: an ordered set of items keyed by file name, letter case ignored. Deleting moves
// the last entry into the hole, so callers that delete while walking go from the end.

class TQBRItemList {
public:
    TQBRItemList();
    ~TQBRItemList();
    TQBRItemList(const TQBRItemList&) = delete;
    TQBRItemList& operator=(const TQBRItemList&) = delete;

    // The position of the entry with the item's file name, adding the item when there is none.
    int Add(IQBRItem* item);
    void AddList(const TQBRItemList& other);
    void Delete(int position);
    int Count() const { return static_cast<int>(FItems.size()); }
    TComPtr<IQBRItem> Items(int position) const;
    int IndexOfName(const std::string& fileName) const;
    bool ContainsName(const std::string& fileName) const { return IndexOfName(fileName) >= 0; }
    int IndexOf(IQBRItem* item) const;
    bool Contains(IQBRItem* item) const { return IndexOf(item) >= 0; }

private:
    TKDLObjHashTable FIndex;  // file name -> position + 1
    std::vector<TComPtr<IQBRItem>> FItems;
};

// The file names of a list's items, in list order.
std::vector<std::string> ItemListNames(const TQBRItemList& list);
// The cached statuses of a list's items, in list order.
std::vector<SccLong> ItemListStatuses(const TQBRItemList& list);

// ---------------------------------------------------------------------------------------------
// The services' public interfaces, set by the central manager for the whole run.

extern TComPtr<IQBRMsgLog> GlobalMsgLog;
extern TComPtr<IQBRProviderManager> GlobalProviderManager;
extern TComPtr<IQBRProjectManager> GlobalProjectManager;
extern TComPtr<IQBRItemsManager> GlobalItemsManager;
extern TComPtr<IQBRModuleManager> GlobalModuleManager;
extern TComPtr<IQBRMenuManager> GlobalMenuManager;
extern TComPtr<IQBRLockMenu> GlobalLockMenu;
extern TComPtr<IQBRProjectCommands> GlobalProjectCommands;
extern TComPtr<IQBRFilesCommands> GlobalFilesCommands;
extern TComPtr<IQBRCommands> GlobalCommands;
extern TComPtr<IQBRWebCommands> GlobalWebCommands;
