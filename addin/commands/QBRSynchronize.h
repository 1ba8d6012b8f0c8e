#pragma once
// Synchronising a project with the repository: the list of files to add, get and check in, the
// list of files to get when a project opens, and the executor that runs the three groups in turn.
#include <string>

#include "commands/QBRFileListBuilderImpl.h"
#include "model/QBRTypes.h"

// Files to add (the project's own), files to get (missing or different), then the user's
// remaining check-outs; all statuses in one provider call.
class TQBRSynchFileListBuilder : public TQBRBuilderOf<TQBRListBuilderBase, IQBRListBuilder> {
protected:
    void BuildItems(TQBRItemList& list) override;
};

// The files to get after a project opened: missing or different, not out to the user.
class TQBRSyncOpenListBuilder : public TQBRAllFilesListBuilder {
protected:
    void BuildItems(TQBRItemList& list) override;
};

class TQBRSyncExecute : public TInterfaced<IQBRExecute, IQBRExecuteOptions> {
public:
    TQBRSyncExecute();
    ~TQBRSyncExecute() override;

    void SetProject(IQBRProject* project) override;
    // Get, Check In, Add, each group in one call; a failing group is reported and the next runs.
    void Execute(TQBRItemList& list, const std::string& comment) override;

    bool HasAdvancedOptions() override { return false; }
    void ShowAdvancedOptions() override {}
    bool SupportsComment() override;
    int MaxCommentLength() override;
    bool CanKeepCheckedOut() override { return true; }
    void SetKeepCheckedOut(bool value) override;
    bool KeepCheckedOutByDefault() override { return false; }
    bool CommentRequired() override;

private:
    TComPtr<IQBRCommandExecute> FGetExecutor;
    TComPtr<IQBRCommandExecute> FCheckInExecutor;
    TComPtr<IQBRCommandExecute> FAddExecutor;
};
