#pragma once
// The installed SCC providers and the provider objects: each loads its library on first use,
// keeps one main context on it and carries out the provider-level commands.
#include <memory>
#include <string>
#include <vector>

#include "model/QBRTypes.h"
#include "rtl/Classes.h"

class TSccProvider;
class TSccContext;

class TQBRProviderManagerImpl : public TInterfaced<IQBRProviderManager, IQBRProviderManagerImpl> {
public:
    // Reads the installed providers and selects the machine's current one.
    TQBRProviderManagerImpl();
    ~TQBRProviderManagerImpl() override;

    int Count() override;
    std::string GetName(int index) override;
    TComPtr<IQBRProvider> ProviderByName(const std::string& name) override;
    bool HasProvider(const std::string& name) override;
    TComPtr<IQBRProvider> CurrentProvider() override;
    void ReloadSettings() override;

    void SelectCurrent(const std::string& name) override;

private:
    TComPtr<IQBRProvider> ProviderAt(int index);

    TStringList FNames;
    std::vector<TComPtr<IQBRProvider>> FProviders;
    int FCurrentIndex = 0;
};

class TQBRProviderImpl : public TInterfaced<IQBRProviderImpl> {
public:
    // Loads and initializes the library; raises when either fails.
    TQBRProviderImpl(const std::string& libraryPath, const std::string& name);
    ~TQBRProviderImpl() override;

    std::string Name() override { return FName; }
    std::string Version() override { return FVersionText; }
    std::string UserName() override { return FUserName; }
    std::string SccName() override;
    void OpenProjectFromSourceControl(std::string& folder) override;
    bool ConnectProject(const std::string& projectFile) override;
    bool CreateProject(const std::string& projectFile) override;
    void RunSourceControl() override;
    void ShowCommandOptions(int kind, SccCmdOpts& options) override;
    bool HasCommandOptions(int kind) override;
    bool HasCapability(int capability) override;
    bool SupportsCancel() override;

    std::unique_ptr<TSccContext> OpenProjectContext(const std::string& localPath, const std::string& projectName,
                                                    const std::string& auxPath) override;
    void SetUserName(const std::string& name) override;

    TSccContext* Context() const { return FContext.get(); }
    unsigned MajorVersion() const { return FMajorVersion; }
    unsigned MinorVersion() const { return FMinorVersion; }

    // Provider objects alive in this process (0 once every one has been released).
    static int LiveCount();

private:
    void WriteBinding(const std::string& projectFile, const std::string& auxPath, const std::string& projectName);
    void WriteFolderBindings(TSccContext& ctx, const std::string& localPath, const std::string& projectName,
                             const std::string& auxPath);

    std::unique_ptr<TSccProvider> FLibrary;
    std::string FName;
    unsigned FMinorVersion = 0;
    unsigned FMajorVersion = 0;
    std::string FVersionText;
    std::string FUserName;
    std::unique_ptr<TSccContext> FContext;
};

// The SCC capability bit that a capability index stands for; 0 for an index outside 0..17
// (the index is taken modulo 128 first).
SccLong ProviderCapabilityBit(int capability);
