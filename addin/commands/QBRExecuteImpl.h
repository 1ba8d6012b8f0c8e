#pragma once
// Runs one command (Get, Check Out, Check In, Undo Check Out, Add, Remove) on a list of items of
// one project in one provider call, and tells the file-list dialogs what the command offers.
#include <map>
#include <string>

#include "model/QBRTypes.h"

class TSccContext;

// Progress texts of the commands 0 to 5.
std::string ExecuteProgressText(int command);

class TQBRCommandExecute : public TInterfaced<IQBRCommandExecute, IQBRExecuteOptions> {
public:
    TQBRCommandExecute();
    ~TQBRCommandExecute() override;

    void SetProject(IQBRProject* project) override { FProject = project; }
    // The list loses the entries whose files were reloaded in the IDE.
    void Execute(TQBRItemList& list, const std::string& comment) override;
    void SetCommand(int kind) override;

    bool HasAdvancedOptions() override;
    void ShowAdvancedOptions() override;
    bool SupportsComment() override;
    int MaxCommentLength() override;
    bool CanKeepCheckedOut() override;
    void SetKeepCheckedOut(bool value) override { FKeepCheckedOut = value; }
    bool KeepCheckedOutByDefault() override;
    bool CommentRequired() override;

    int Command() const { return FCommand; }
    bool KeepCheckedOut() const { return FKeepCheckedOut; }
    SccCmdOpts CommandOptions() const { return FCommandOptions; }

private:
    void RequireInitialized(int line) const;
    TComPtr<IQBRProvider> RequireProvider(int line) const;
    TSccContext& RequireContext() const;
    void SaveFiles(const TQBRItemList& list) const;
    SCCRTN CallProvider(TSccContext& context, const std::vector<std::string>& names, const std::string& comment);
    void PostProcess(TQBRItemList& list) const;
    void MakeWriteable(const TQBRItemList& list) const;
    void ReloadFiles(TQBRItemList& list) const;
    // Whether a file whose buffer has unsaved changes may be read again from disk.
    bool MayReload(const std::string& fileName) const;

    bool FInitialized = false;
    int FCommand = 0;
    SccCmdOpts FCommandOptions = nullptr;
    TComPtr<IQBRProject> FProject;
    bool FKeepCheckedOut = false;
    // The contents on disk of the files of modified buffers when the provider was called
    // (upper-cased module file name -> file name -> contents).
    std::map<std::string, std::map<std::string, std::string>> FModifiedBuffers;
};
