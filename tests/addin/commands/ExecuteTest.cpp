// The executor: one provider call per command, saving before it, and what comes after it:
// writeable masks, reloads that never throw away unsaved work, fresh statuses.
#include "CommandsTestSupport.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "dialogs/uFrmExecuteProgress.h"
#include "scc/SccContext.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace commandstest {
namespace {

class ExecuteTest : public CommandsTest {
protected:
    void SetUp() override { StartOnControlledDemo(false, SCC_CAP_TEXTOUT); }

    TComPtr<IQBRCommandExecute> Executor(int command) {
        TComPtr<IQBRCommandExecute> execute = MakeInterfaced<TQBRCommandExecute>();
        execute->SetProject(Project.Get());
        execute->SetCommand(command);
        return execute;
    }
    // Runs command on the files; answers what is left of the list.
    std::vector<std::string> Run(int command, const std::vector<std::string>& names, const std::string& comment = "",
                                 bool keep = false) {
        TComPtr<IQBRCommandExecute> execute = Executor(command);
        execute.As<IQBRExecuteOptions>()->SetKeepCheckedOut(keep);
        TQBRItemList list;
        for (const std::string& name : names) list.Add(ItemOf(name).Get());
        execute->Execute(list, comment);
        return ItemListNames(list);
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : Ide.Events()) out.push_back(e.Text);
        return out;
    }
    // Opens the file and types into its buffer (writable whatever the file is); answers the text.
    std::string TypeInto(const std::string& name, const std::string& keys) {
        Driver.OpenFile(Demo(name));
        TIDEHelper::SetBufferReadOnly(Demo(name), false);
        Driver.Type(keys);
        return Driver.Text();
    }
    long CountEvents(const std::string& text) const {
        auto events = Events();
        return std::count(events.begin(), events.end(), text);
    }
};

TEST_F(ExecuteTest, EachCommandIsOneProviderCallWithItsCommentAndFlags) {
    qbrtest::WriteFile(Demo("New.pas"), "unit New;");
    qbrtest::WriteFile(Demo("Old.pas"), "unit Old;");
    const struct {
        int command;
        const char* entry;
        const char* file;
        const char* second;
        bool hasComment;
        SccLong flags;  // with keep checked out asked for
    } cases[] = {
        {SCC_COMMAND_GET, "SccGet", "Unit1.pas", "DataMod.pas", false, 0},
        {SCC_COMMAND_CHECKOUT, "SccCheckout", "Unit1.pas", "DataMod.pas", true, 0},
        {SCC_COMMAND_CHECKIN, "SccCheckin", "Unit1.pas", "DataMod.pas", true, SCC_KEEP_CHECKEDOUT},
        {SCC_COMMAND_UNCHECKOUT, "SccUncheckout", "Unit1.pas", "DataMod.pas", false, 0},
        {SCC_COMMAND_ADD, "SccAdd", "New.pas", "Old.pas", true, 0},
        {SCC_COMMAND_REMOVE, "SccRemove", "Unit2.pas", "DataMod.pas", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Alpha->ClearCalls();
        Run(c.command, {c.file, c.second}, "why", true);
        ASSERT_EQ(Alpha->CallsOf(c.entry).size(), 1u);
        const TestSccCall call = Alpha->CallsOf(c.entry)[0];
        EXPECT_EQ(call.Files, DemoNames({c.file, c.second}));
        EXPECT_EQ(call.HasComment, c.hasComment);
        if (c.hasComment) {
            EXPECT_EQ(call.Comment, "why");
        }
        EXPECT_EQ(call.Flags & SCC_KEEP_CHECKEDOUT, c.flags);
        if (c.command == SCC_COMMAND_ADD) {
            EXPECT_EQ(call.FileFlags, (std::vector<SccLong>{SCC_KEEP_CHECKEDOUT, SCC_KEEP_CHECKEDOUT}));
        }
    }
    EXPECT_TRUE(Alpha->Violations().empty());
}

TEST_F(ExecuteTest, StatusesAreStaleAfterwardsEvenWhenTheProviderFails) {
    TComPtr<IQBRItem> unit1 = ItemOf("Unit1.pas");
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
    Run(SCC_COMMAND_CHECKOUT, {"Unit1.pas"});
    EXPECT_EQ(unit1->StatusClass(), scCheckedOut);
    Alpha->NextResult("SccCheckin", SCC_E_ACCESSFAILURE);
    EXPECT_THROW(Run(SCC_COMMAND_CHECKIN, {"Unit1.pas"}), ESccError);
    Alpha->ClearCalls();
    EXPECT_EQ(unit1->StatusClass(), scCheckedOut);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);
}

TEST_F(ExecuteTest, ANonSpecificFailureOfAListIsToldToTheUser) {
    Alpha->NextResult("SccGet", SCC_E_NONSPECIFICERROR);
    Person.ExpectMessageBox("Get of 2 files failed: Non-Specific failure", IDOK);
    Run(SCC_COMMAND_GET, {"Unit1.pas", "Unit2.pas"});
    Alpha->NextResult("SccCheckout", SCC_E_NONSPECIFICERROR);
    Person.ExpectMessageBox("Check Out of " + Demo("Unit1.pas") + " failed: Non-Specific failure", IDOK);
    Run(SCC_COMMAND_CHECKOUT, {"Unit1.pas"});
}

TEST_F(ExecuteTest, CheckInSavesTheBuffersFirstAndStopsWhenTheIdeRefuses) {
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.Type("edited");
    const std::string edited = Driver.Text();
    Run(SCC_COMMAND_CHECKIN, {"Unit1.pas"});
    EXPECT_EQ(Alpha->FindFile(modeltest::DemoProject, Demo("Unit1.pas"))->Content, edited);

    // A module whose notifier refuses the overwrite cannot be saved.
    struct TRefuse : TNotifierObject<IOTAModuleNotifier> {
        bool CheckOverwrite() override { return false; }
        void ModuleRenamed(const std::string&) override {}
    };
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    TIDEHelper::SetBufferReadOnly(Demo("Unit1.pas"), false);
    Driver.Type("again");
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(Demo("Unit1.pas"));
    const int index = module->AddNotifier(MakeInterfaced<TRefuse>().Get());
    Alpha->ClearCalls();
    try {
        Run(SCC_COMMAND_CHECKIN, {"Unit1.pas"});
        ADD_FAILURE() << "no exception";
    } catch (const EKDLException& e) {
        EXPECT_EQ(e.Message(), "All files must be saved for this operation to complete succesfully");
    }
    module->RemoveNotifier(index);
    EXPECT_TRUE(Alpha->CallsOf("SccCheckin").empty());
    // Files the IDE does not have open have nothing to save.
    ItemOf("Unit2.pas")->CheckOut("", nullptr);
    Run(SCC_COMMAND_CHECKIN, {"Unit2.pas"});
    EXPECT_EQ(Alpha->CallsOf("SccCheckin").size(), 1u);
}

TEST_F(ExecuteTest, WriteableMasksApplyToEveryCommandAndRemoveReloadsNothing) {
    configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey + "\\Options", "WriteableFiles", "*.dfm");
    Driver.OpenFile(Demo("Unit2.pas"));
    Ide.ClearEvents();
    EXPECT_EQ(Run(SCC_COMMAND_GET, {"Unit2.pas", "Unit2.dfm"}), std::vector<std::string>{});
    EXPECT_TRUE(IsFileWritable(Demo("Unit2.dfm")));
    EXPECT_TRUE(IsFileReadOnly(Demo("Unit2.pas")));
    EXPECT_EQ(CountEvents("Reloaded(" + Demo("Unit2.pas") + ")"), 1);

    ClearReadOnly(Demo("Unit2.pas"));
    FileSetAttr(Demo("Unit2.dfm"), faReadOnly);
    Ide.ClearEvents();
    Run(SCC_COMMAND_REMOVE, {"Unit2.pas", "Unit2.dfm"});
    EXPECT_TRUE(IsFileWritable(Demo("Unit2.dfm")));
    EXPECT_EQ(CountEvents("Reloaded(" + Demo("Unit2.pas") + ")"), 0);
}

TEST_F(ExecuteTest, AGetNeverThrowsAwayUnsavedWorkWithoutAsking) {
    const std::string mine = TypeInto("Unit1.pas", "mine");
    TestSccFile newer = *Alpha->FindFile(modeltest::DemoProject, Demo("Unit1.pas"));
    newer.Content = "unit Unit1; { theirs }";
    Alpha->PutFile(modeltest::DemoProject, Demo("Unit1.pas"), newer);

    Person.ExpectMessageBox(Demo("Unit1.pas") + " has changed on disk*lose those changes?", IDNO);
    Run(SCC_COMMAND_GET, {"Unit1.pas"});
    EXPECT_EQ(Driver.Text(), mine);
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit1.pas")), newer.Content);
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());  // as the file is now

    newer.Content = "unit Unit1; { theirs, later }";
    Alpha->PutFile(modeltest::DemoProject, Demo("Unit1.pas"), newer);
    Person.ExpectMessageBox(Demo("Unit1.pas") + " has changed on disk*", IDYES);
    Run(SCC_COMMAND_GET, {"Unit1.pas"});
    EXPECT_EQ(Driver.Text(), newer.Content);
}

TEST_F(ExecuteTest, AModifiedBufferOverAFileTheCommandLeftAloneStaysWithoutAQuestion) {
    const std::string mine = TypeInto("Unit1.pas", "mine");
    Ide.ClearEvents();
    Run(SCC_COMMAND_CHECKOUT, {"Unit1.pas"});
    EXPECT_EQ(Driver.Text(), mine);
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(CountEvents("Reloaded(" + Demo("Unit1.pas") + ")"), 0);
    // An unchanged buffer is read again.
    Driver.OpenFile(Demo("Unit2.pas"));
    Run(SCC_COMMAND_CHECKOUT, {"Unit2.pas"});
    EXPECT_EQ(CountEvents("Reloaded(" + Demo("Unit2.pas") + ")"), 1);
}

TEST_F(ExecuteTest, OnlyAProviderWithTextOutputGetsTheProgressWindow) {
    std::vector<std::string> captions;
    struct TWindow : TQBRProgressWindow {
        explicit TWindow(std::vector<std::string>& c) : Captions(c) {}
        void SetCaptionText(const std::string& text) override { Captions.push_back(text); }
        std::vector<std::string>& Captions;
    };
    ProgressWindowFactory = [&](TSccContext&) { return std::make_unique<TWindow>(captions); };
    Run(SCC_COMMAND_GET, {"Unit1.pas"});
    Run(SCC_COMMAND_CHECKOUT, {"Unit1.pas"});
    EXPECT_EQ(captions, (std::vector<std::string>{"Getting Files...", "Checking Out Files..."}));
}

TEST_F(ExecuteTest, CancelInTheProgressWindowStopsAGetAtTheNextFile) {
    TQBRItemList list;
    for (int i = 0; i < 600; ++i) {
        const std::string name = Work() + "/many/File" + std::to_string(i) + ".txt";
        qbrtest::WriteFile(name, "x");
        Alpha->AddControlledFile(modeltest::DemoProject, name, "x");
        list.Add(GlobalItemsManager->FindOrCreateItem(name, Project.Get()).Get());
    }
    TestSccStep step;
    step.RunDefault = true;
    step.Messages = {{SCC_MSG_STARTCANCEL, ""}};
    step.PerFileMessages = {{SCC_MSG_STATUS, "Getting a file"}, {SCC_MSG_DOCANCEL, ""}};
    step.FinalMessages = {{SCC_MSG_STOPCANCEL, ""}};
    Alpha->Queue("SccGet", step);
    // The add-in's progress window; the person presses its Cancel button at the third file.
    struct TWindow : TQBRProgressWindow {
        explicit TWindow(TSccContext& context) : Form(TFrmExecuteProgress::New(&context)) {}
        void SetCaptionText(const std::string& text) override { Form->SetCaptionText(text); }
        std::unique_ptr<TFrmExecuteProgress> Form;
    };
    std::string caption;
    int statuses = 0;
    ProgressWindowFactory = [&](TSccContext& context) {
        auto window = std::make_unique<TWindow>(context);
        TFrmExecuteProgress* form = window->Form.get();
        TSccTextOutHook receive = SccTextOutHook;
        SccTextOutHook = [&, form, receive](const std::string& text, DWORD kind) {
            if (kind == SCC_MSG_STATUS && ++statuses == 3) {
                caption = form->Caption();
                EXPECT_TRUE(form->Visible());
                form->btnCancel->Click();
            }
            return receive(text, kind);
        };
        return window;
    };
    Person.ExpectMessageBox("Are you sure you want to cancel this operation?", IDYES);
    TComPtr<IQBRCommandExecute> execute = Executor(SCC_COMMAND_GET);
    execute->Execute(list, "");
    EXPECT_EQ(caption, "Getting Files...");
    EXPECT_FALSE(SccTextOutHook);  // the window went with the execution
    ASSERT_EQ(Alpha->CallsOf("SccGet").size(), 1u);
    const TestSccCall call = Alpha->CallsOf("SccGet")[0];
    EXPECT_EQ(call.Result, SCC_I_OPERATIONCANCELED);
    // Pressed while the third file was announced: the two before it were got, no other.
    EXPECT_EQ(call.FileResults.size(), 2u);
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(ExecuteTest, TheOptionsTellTheDialogWhatTheCommandOffers) {
    GlobalConfig->Options()->SetForceCheckInComments(true);
    const struct {
        int command;
        bool comment, canKeep, keepByDefault, required;
    } cases[] = {
        {SCC_COMMAND_GET, false, false, false, false},  {SCC_COMMAND_CHECKOUT, true, false, false, false},
        {SCC_COMMAND_CHECKIN, true, true, false, true}, {SCC_COMMAND_UNCHECKOUT, false, false, false, false},
        {SCC_COMMAND_ADD, true, true, true, false},     {SCC_COMMAND_REMOVE, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto options = Executor(c.command).As<IQBRExecuteOptions>();
        EXPECT_EQ(options->SupportsComment(), c.comment);
        EXPECT_EQ(options->CanKeepCheckedOut(), c.canKeep);
        EXPECT_EQ(options->KeepCheckedOutByDefault(), c.keepByDefault);
        EXPECT_EQ(options->CommentRequired(), c.required);
    }
    TComPtr<IQBRCommandExecute> fresh = MakeInterfaced<TQBRCommandExecute>();
    fresh->SetProject(Project.Get());
    EXPECT_THROW(fresh.As<IQBRExecuteOptions>()->SupportsComment(), EAssertionFailed);
    EXPECT_THROW(fresh->SetCommand(6), EAssertionFailed);
}

}  // namespace
}  // namespace commandstest
