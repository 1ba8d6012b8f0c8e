#pragma once
// Items: one object per file name (letter case ignored) with its cached SCC status, and the
// items manager, an identity map that never keeps an item alive.
#include <string>

#include "model/KDLContnrs.h"
#include "model/QBRTypes.h"

class TSccContext;
class TQBRItemsManagerImpl;

// Status classes of a file.
constexpr int scCheckedIn = 0;
constexpr int scCheckedOutByOther = 1;
constexpr int scCheckedOut = 2;
constexpr int scNotControlled = 3;

int StatusClassOf(SccLong status);
bool IsDeletedStatus(SccLong status);
// Whether a file of statusClass may take part in command (only its low seven bits count).
bool IsCommandEligible(int statusClass, int command);
bool IsStatusEligible(SccLong status, int command);
bool IsItemEligible(IQBRItem* item, int command);
// Asks the statuses of all the list's items in one call of context and caches them in the items.
void QueryListStatuses(const TQBRItemList& list, TSccContext& context);
// The synchronisation's action: Add for a file not controlled, Check In for one checked out by
// the user and still on disk, Get otherwise.
int SyncCommandFor(IQBRItem* item);

class TQBRItemImpl : public TInterfaced<IQBRItem, IQBRItemImpl> {
public:
    // Only the items manager creates items.
    TQBRItemImpl(TQBRItemsManagerImpl* manager, IQBRProject* project, const std::string& fileName);
    ~TQBRItemImpl() override;

    std::string FileName() override { return FFileName; }
    std::string ShortName() override { return FShortName; }
    TComPtr<IQBRProvider> Provider() override;
    int StatusClass() override;
    bool IsControlled() override;
    void InvalidateStatus() override;
    void Get(SccCmdOpts options) override;
    void CheckOut(const std::string& comment, SccCmdOpts options) override;
    void UndoCheckOut(SccCmdOpts options) override;
    void CheckIn(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) override;
    void Add(const std::string& comment, bool keepCheckedOut, SccCmdOpts options) override;
    void Remove(const std::string& comment, SccCmdOpts options) override;
    void Rename(const std::string& newName) override;
    bool IsDifferent() override;
    bool IsDeleted() override;
    bool SaveInIDE() override;
    void ReloadInIDE() override;
    void ShowDifferences() override;
    void ShowHistory() override;
    void ShowProperties() override;
    void RunSourceControl() override;

    SccLong GetStatus() override;
    void SetStatus(SccLong status) override;

    const std::string& ProjectFileName() const { return FProjectFileName; }
    TSccContext* Context() const { return FContext; }
    bool StatusStale() const { return FStatusStale; }
    // The context is being closed: the item goes on without it until it is invalidated again.
    void ForgetContext(TSccContext* context);
    // The manager is going away first: the item no longer unregisters itself, and nothing will
    // tell it when its project's context is freed.
    void Orphan() {
        FManager = nullptr;
        FContext = nullptr;
    }

private:
    TSccContext& RequireContext(int line);
    // Tells the user about a result that is neither success nor an error the provider named.
    void CheckFileResult(SCCRTN result, const char* operation);
    TComPtr<IQBRProject> Project();

    std::string FProjectFileName;
    TSccContext* FContext = nullptr;  // the project's; not owned
    std::string FFileName;
    std::string FShortName;
    bool FStatusStale = true;
    SccLong FStatus = 0;
    TQBRItemsManagerImpl* FManager;
    int FSlot = -1;
};

class TQBRItemsManagerImpl : public TInterfaced<IQBRItemsManagerImpl> {
public:
    TQBRItemsManagerImpl();
    ~TQBRItemsManagerImpl() override;

    TComPtr<IQBRItem> FindOrCreateItemForProjectFile(const std::string& fileName,
                                                     const std::string& projectFileName) override;
    TComPtr<IQBRItem> FindOrCreateItem(const std::string& fileName, IQBRProject* project) override;
    TComPtr<IQBRItem> FindOrCreateUnboundItem(const std::string& fileName) override;
    void RefreshProjectItems(IQBRProject* project) override;
    void RefreshAll() override;

    // The live item of a file name, or empty.
    TComPtr<IQBRItem> FindItem(const std::string& fileName);
    // Items that hold context drop it (the context is about to be freed).
    void ContextClosed(TSccContext* context);
    int LiveCount() const { return FIndex.Count(); }

    // Registration by the items themselves.
    int Register(TQBRItemImpl* item);
    void Unregister(TQBRItemImpl* item, int slot);

private:
    template <class F>
    void ForEachItem(F&& f);

    TKDLObjHashTable FIndex;  // file name -> slot + 1
    TKDLObjectList<TQBRItemImpl> FItems;
};

// The items manager of the run (GlobalItemsManager's object); null when there is none.
TQBRItemsManagerImpl* ItemsManagerImpl();
