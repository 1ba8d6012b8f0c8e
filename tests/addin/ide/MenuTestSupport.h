#pragma once
// The menu in the reference IDE with its windows, on top of stand-ins for the object model: a
// provider with the capabilities a test gives it, the current module's item with the status class
// a test gives it, the current project connected or not, and the files commands recording what
// the actions ask of them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/ItemStandIn.h"
#include "addin/ProjectStandIn.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "ide/QBRMenuManagerImpl.h"
#include "model/QBRTypes.h"
#include "support/IdeFixture.h"

namespace menutest {

using TLog = std::vector<std::string>;

class TFakeProvider : public TInterfaced<IQBRProvider> {
public:
    explicit TFakeProvider(std::string sccName) : FSccName(std::move(sccName)) {}
    std::set<int> Caps;
    int CapabilityCalls = 0;

    std::string Name() override { return FSccName; }
    std::string Version() override { return "1.0"; }
    std::string UserName() override { return "user"; }
    std::string SccName() override { return FSccName; }
    void OpenProjectFromSourceControl(std::string&) override {}
    bool ConnectProject(const std::string&) override { return false; }
    bool CreateProject(const std::string&) override { return false; }
    void RunSourceControl() override {}
    void ShowCommandOptions(int, SccCmdOpts&) override {}
    bool HasCommandOptions(int) override { return false; }
    bool HasCapability(int capability) override {
        ++CapabilityCalls;
        return Caps.count(capability) != 0;
    }
    bool SupportsCancel() override { return false; }

private:
    std::string FSccName;
};

class TFakeItem : public qbrtest::TItemStandIn {
public:
    TFakeItem(std::string fileName, TLog& log) : TItemStandIn(std::move(fileName)), FLog(log) {}
    int Status = 0;
    bool StatusFails = false;
    int StatusCalls = 0;
    TComPtr<IQBRProvider> ItsProvider;

    TComPtr<IQBRProvider> Provider() override { return ItsProvider; }
    int StatusClass() override {
        ++StatusCalls;
        if (StatusFails) throw Exception("The status of " + ShortName() + " cannot be read");
        return Status;
    }
    bool IsControlled() override { return Status != 3; }
    bool SaveInIDE() override { return true; }
    void ShowDifferences() override { FLog.push_back("ShowDifferences " + ShortName()); }
    void ShowHistory() override { FLog.push_back("ShowHistory " + ShortName()); }
    void ShowProperties() override { FLog.push_back("ShowProperties " + ShortName()); }
    void RunSourceControl() override { FLog.push_back("RunSourceControl " + ShortName()); }

private:
    TLog& FLog;
};

using TFakeProject = qbrtest::TProjectStandIn;

// The module, project and provider managers in one: what the menu asks of the object model.
class TFakeModel : public TInterfaced<IQBRModuleManager, IQBRProjectManager, IQBRProviderManager> {
public:
    TComPtr<TFakeItem> ModuleItem;   // the current module's
    TComPtr<TFakeItem> EditorItem;   // the current editor's
    std::vector<TComPtr<TFakeItem>> FileItems;  // ItemForFile looks here
    std::vector<TComPtr<TFakeProject>> Projects;
    TComPtr<TFakeProject> Current;
    TComPtr<IQBRProvider> Default;
    int ModuleItemCalls = 0;

    TComPtr<IQBRItem> CurrentModuleItem() override {
        ++ModuleItemCalls;
        return ModuleItem;
    }
    TComPtr<IQBRItem> CurrentEditorItem() override { return EditorItem ? EditorItem : ModuleItem; }
    TComPtr<IQBRItem> TopBufferItem() override { return ModuleItem; }
    TComPtr<IQBRItem> ItemForFile(const std::string& fileName) override {
        for (auto& item : FileItems)
            if (SameText(item->FileName(), fileName)) return item;
        return nullptr;
    }
    TComPtr<IQBRProject> CurrentProject() override { return Current; }
    TComPtr<IQBRProject> ProjectByFileName(const std::string& fileName) override {
        for (auto& p : Projects)
            if (SameText(p->FileName(), fileName)) return p;
        return nullptr;
    }
    int Count() override { return Default ? 1 : 0; }
    std::string GetName(int) override { return Default ? Default->Name() : ""; }
    TComPtr<IQBRProvider> ProviderByName(const std::string&) override { return Default; }
    bool HasProvider(const std::string&) override { return Default != nullptr; }
    TComPtr<IQBRProvider> CurrentProvider() override { return Default; }
    void ReloadSettings() override {}
};

// Records what the menu asks of the files commands, one line a call.
class TRecordingFilesCommands : public TInterfaced<IQBRFilesCommands> {
public:
    explicit TRecordingFilesCommands(TLog& log) : FLog(log) {}
    void SetCheckMode(int mode) override { FLog.push_back("SetCheckMode " + std::to_string(mode)); }
    void SetProject(IQBRProject* project) override {
        FLog.push_back("SetProject " + (project ? project->FileName().substr(project->FileName().rfind('/') + 1) : ""));
    }
    void SetItem(IQBRItem* item) override { FLog.push_back("SetItem " + (item ? item->ShortName() : "")); }
    void ExecuteCommand(int kind, bool singleFile, bool showDialog) override {
        FLog.push_back("ExecuteCommand " + std::to_string(kind) + (singleFile ? " single" : " list") +
                       (showDialog ? " dialog" : ""));
    }
    void GetUpdatedFiles() override { FLog.push_back("GetUpdatedFiles"); }
    void CheckInModifiedFiles() override { FLog.push_back("CheckInModifiedFiles"); }
    void SynchronizeFiles() override { FLog.push_back("SynchronizeFiles"); }
    void GetFilesOnOpen() override { FLog.push_back("GetFilesOnOpen"); }
    void CheckInFilesOnClose() override { FLog.push_back("CheckInFilesOnClose"); }

private:
    TLog& FLog;
};

class MenuTest : public qbrtest::IdeTest {
protected:
    explicit MenuTest(qbrtest::TIdeTestOptions options = {.Windows = true}) : IdeTest(std::move(options)) {
        InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey());
        FConfig = std::make_unique<TQBRConfig>();
        GlobalConfig = FConfig.get();
        Model = MakeInterfaced<TFakeModel>();
        GlobalModuleManager = Model;
        GlobalProjectManager = Model;
        GlobalProviderManager = Model;
        GlobalFilesCommands = MakeInterfaced<TRecordingFilesCommands>(Log);
    }
    ~MenuTest() override {
        StopMenu();
        ShutdownIde();
        GlobalFilesCommands = nullptr;
        GlobalModuleManager = nullptr;
        GlobalProjectManager = nullptr;
        GlobalProviderManager = nullptr;
        Model = nullptr;
        GlobalConfig = nullptr;
        FConfig.reset();
        ClearProductStrings();
    }

    void StartMenu() {
        FManager = NewMenuManager();
        ASSERT_TRUE(FManager) << "no menu manager";
    }
    void StopMenu() { FManager = nullptr; }
    TQBRMenuManagerImpl& Manager() const { return *dynamic_cast<TQBRMenuManagerImpl*>(FManager.Get()); }
    TQBRMenu& Menu() const { return *Manager().Menu(); }
    TQBROptions& Options() const { return *FConfig->Options(); }
    TAppBuilder* MainForm() const { return UI().Windows().MainForm(); }
    TMenuItem* Root() const { return Menu().MnuSourceControl()->Items(); }

    // An action brought up to date as the IDE does, answering whether it is enabled.
    bool EnabledNow(const std::string& action) const {
        TCustomAction* a = Menu().Action(action);
        a->Update();
        return a->Enabled();
    }

    TComPtr<TFakeProvider> NewProvider(const std::string& sccName) { return MakeInterfaced<TFakeProvider>(sccName); }
    TComPtr<TFakeItem> NewItem(const std::string& fileName) { return MakeInterfaced<TFakeItem>(fileName, Log); }
    TComPtr<TFakeProject> NewProject(const std::string& fileName) {
        auto p = MakeInterfaced<TFakeProject>(fileName, "$/Demo");
        Model->Projects.push_back(p);
        return p;
    }

    TLog Log;
    TComPtr<TFakeModel> Model;

private:
    std::unique_ptr<TQBRConfig> FConfig;
    TComPtr<IQBRMenuManager> FManager;
};

}  // namespace menutest
