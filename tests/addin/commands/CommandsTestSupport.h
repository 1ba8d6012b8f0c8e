#pragma once
// The file commands on the demo project: the object model started by the central manager, the
// demo bound to the scripted provider Alpha with its files controlled, units associated with their
// forms, and a file-list dialog that plays the person in front of it.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/config/ConfigTestSupport.h"
#include "addin/model/ModelTestSupport.h"
#include "commands/QBRCommandHooks.h"
#include "commands/QBRExecuteImpl.h"
#include "commands/QBRFileListBuilderFactory.h"
#include "commands/QBRFilesCommandsImpl.h"

namespace commandstest {

inline const std::vector<std::string> DemoFiles = {"Project1.dpr", "Unit1.pas",   "Unit1.dfm",  "Unit2.pas",
                                                   "Unit2.dfm",    "DataMod.pas", "DataMod.dfm"};

// What a file-list dialog was asked, and how the person answers it.
struct TDialogRecord {
    std::string Caption;
    std::vector<std::string> Listed;  // file names at Setup
    std::string Selected;             // SelectItem
    bool CheckedAll = false;
    bool Shown = false;
};

// The person ticks the entries of the list that stay (the list holds every entry on the way in)
// and answers OK (true, with the comment) or Cancel.
using TDialogPlay = std::function<bool(TQBRItemList& list, std::string& comment, IQBRExecuteOptions* options)>;

class TScriptedListDialog : public TQBRFileListDialog {
public:
    TScriptedListDialog(TDialogRecord& record, TDialogPlay play) : FRecord(record), FPlay(std::move(play)) {}
    void SetCaption(const std::string& caption) override { FRecord.Caption = caption; }
    bool ShowWhenEmpty() override { return true; }
    void Setup(TQBRItemList& list, IQBRExecute* execute) override {
        FList = &list;
        FExecute = execute;
        FRecord.Listed = ItemListNames(list);
    }
    void SelectItem(IQBRItem* item) override { FRecord.Selected = item->FileName(); }
    void CheckAll(bool value) override { FRecord.CheckedAll = value; }
    int ShowModal() override {
        FRecord.Shown = true;
        std::string comment;
        TComPtr<IQBRExecuteOptions> options;
        Supports(FExecute, options);
        if (!FPlay || !FPlay(*FList, comment, options.Get())) return mrCancel;
        FExecute->Execute(*FList, comment);
        return mrOk;
    }

private:
    TDialogRecord& FRecord;
    TDialogPlay FPlay;
    TQBRItemList* FList = nullptr;
    IQBRExecute* FExecute = nullptr;
};

// OK on everything listed, with a comment.
inline TDialogPlay AcceptAll(std::string comment = "") {
    return [comment](TQBRItemList&, std::string& text, IQBRExecuteOptions*) {
        text = comment;
        return true;
    };
}

// Every file-list dialog of the commands is answered by a play and recorded, until this goes.
class TScriptedDialogs {
public:
    TScriptedDialogs()
        : FDialogs(FileListDialogFactory), FSyncDialogs(SyncListDialogFactory), FProgress(ProgressWindowFactory) {}
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;
    ~TScriptedDialogs() {
        FileListDialogFactory = FDialogs;
        SyncListDialogFactory = FSyncDialogs;
        ProgressWindowFactory = FProgress;
    }
    void Answer(TDialogPlay play) {
        FileListDialogFactory = [this, play](IQBRProject*) -> std::unique_ptr<TQBRFileListDialog> {
            Records.emplace_back();
            return std::make_unique<TScriptedListDialog>(Records.back(), play);
        };
        SyncListDialogFactory = FileListDialogFactory;
    }
    std::deque<TDialogRecord> Records;

private:
    TFileListDialogFactory FDialogs;
    TFileListDialogFactory FSyncDialogs;
    TProgressWindowFactory FProgress;
};

// Units go with their forms.
inline void AssociateForms() { configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey + "\\Assoc", ".pas", "*.dfm"); }

class CommandsTest : public modeltest::ModelTest {
protected:
    explicit CommandsTest(qbrtest::TIdeTestOptions options = {}) : ModelTest(std::move(options)) {}

    // The demo bound to Alpha, every file of it controlled and checked in, the add-in running and
    // the demo open.
    void StartOnControlledDemo(bool associate = true, SccLong extraCaps = 0, SccLong lessCaps = 0) {
        if (associate) AssociateForms();
        Alpha = &BindDemoToAlpha();
        Alpha->SetCapabilities((Alpha->Capabilities() | extraCaps) & ~lessCaps);
        for (const std::string& name : DemoFiles)
            Alpha->AddControlledFile(modeltest::DemoProject, Demo(name), qbrtest::ReadFile(Demo(name)));
        StartAddIn();
        Project = OpenDemo();
        ASSERT_TRUE(Project && Project->IsConnected());
        Alpha->ClearCalls();
    }

    // Every dialog is answered by play.
    void AnswerDialogs(TDialogPlay play) { Script.Answer(std::move(play)); }

    TComPtr<IQBRItem> ItemOf(const std::string& name) {
        return GlobalItemsManager->FindOrCreateItem(Demo(name), Project.Get());
    }

    // The files of the demo as full names.
    std::vector<std::string> DemoNames(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const std::string& name : names) out.push_back(Demo(name));
        return out;
    }

    // Checks the file out to another user in the repository.
    void CheckOutToOther(const std::string& name) {
        TestSccFile file = *Alpha->FindFile(modeltest::DemoProject, Demo(name));
        file.CheckedOutBy.push_back("someone");
        Alpha->PutFile(modeltest::DemoProject, Demo(name), file);
    }

    TestSccControl* Alpha = nullptr;
    TComPtr<IQBRProject> Project;
    TScriptedDialogs Script;
    std::deque<TDialogRecord>& Dialogs = Script.Records;
};

}  // namespace commandstest
