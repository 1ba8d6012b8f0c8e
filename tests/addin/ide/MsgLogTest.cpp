// The message log: what a provider reports during an operation reaches the IDE's message view in
// the group "Quillbridge", once the provider call has returned and the IDE's message loop turns.
#include "addin/commands/CommandsTestSupport.h"
#include "addin/model/LocalRepositorySupport.h"
#include "config/QBRConfig.h"
#include "ide/QBRMsgLogImpl.h"
#include "scc/SccContext.h"

namespace {

// The lines of the add-in's group from the message at index from on.
std::vector<std::string> GroupLines(const THostIDE& ide, size_t from = 0) {
    std::vector<std::string> out;
    const auto& messages = ide.Messages();
    for (size_t i = from; i < messages.size(); ++i)
        if (messages[i].Group == MsgLogGroupName) out.push_back(messages[i].Text);
    return out;
}

// Hands every request to the IDE and counts the message groups the add-in creates.
class TMessageServicesSpy : public TInterfaced<IOTAMessageServices> {
public:
    explicit TMessageServicesSpy(IInterface* ide) : FIDE(ide) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        if (TInterfaced<IOTAMessageServices>::QueryInterface(iid, obj) == S_OK) return S_OK;
        return FIDE->QueryInterface(iid, obj);
    }
    TComPtr<IOTAMessageGroup> GetGroup(const std::string& name) override { return Ide()->GetGroup(name); }
    TComPtr<IOTAMessageGroup> AddMessageGroup(const std::string& name) override {
        ++GroupsAdded;
        return Ide()->AddMessageGroup(name);
    }
    void AddTitleMessage(const std::string& text, IOTAMessageGroup* group) override {
        Ide()->AddTitleMessage(text, group);
    }
    void ShowMessageView(IOTAMessageGroup* group) override { Ide()->ShowMessageView(group); }
    int GroupsAdded = 0;

private:
    TComPtr<IOTAMessageServices> Ide() const {
        TComPtr<IOTAMessageServices> out;
        Supports(FIDE, out);
        return out;
    }
    IInterface* FIDE;
};

class MsgLogTest : public commandstest::CommandsTest {
protected:
    void SetUp() override { StartOnControlledDemo(); }

    // Checks Unit2 out without a dialog while the provider sends these messages.
    void CheckOutSending(const std::vector<TestSccMessage>& messages) {
        TestSccStep step;
        step.RunDefault = true;
        step.Messages = messages;
        Alpha->Queue("SccCheckout", step);
        GlobalFilesCommands->SetItem(ItemOf("Unit2.pas").Get());
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true, false);
    }
    void Switch(bool on) {
        GlobalConfig->Options()->SetShowProviderMessages(on);
        GlobalMsgLog->ApplyOptions();
    }
};

TEST_F(MsgLogTest, TheProvidersReportsAreWrittenOnTheNextTurnOfTheMessageLoop) {
    const struct {
        const char* name;
        std::vector<TestSccMessage> sent;
        std::vector<std::string> written;
    } cases[] = {
        {"each kind of report",
         {{SCC_MSG_INFO, "Checked out."}, {SCC_MSG_WARNING, "Careful."}, {SCC_MSG_ERROR, "Failed."}},
         {"Checked out.", "Careful.", "Failed."}},
        {"three lines", {{SCC_MSG_INFO, "one\r\ntwo\nthree\r\n"}}, {"one", "two", "three"}},
        {"tabs and blanks", {{SCC_MSG_INFO, " \tname\tvalue \x01"}}, {"name  value"}},
        {"blanks and line breaks only", {{SCC_MSG_WARNING, " \r\n\t \n"}}, {}},
        {"a status text is no report", {{SCC_MSG_STATUS, "Working...", true}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = Ide.Messages().size();
        CheckOutSending(c.sent);
        EXPECT_TRUE(GroupLines(Ide, from).empty()) << "written during the operation";
        Driver.RunMessageLoop();
        EXPECT_EQ(GroupLines(Ide, from), c.written);
    }
}

TEST_F(MsgLogTest, TheOptionDecidesFromTheNextReportOn) {
    Switch(false);
    CheckOutSending({{SCC_MSG_INFO, "while off"}});
    Driver.RunMessageLoop();
    EXPECT_TRUE(GroupLines(Ide).empty());

    Switch(true);
    CheckOutSending({{SCC_MSG_INFO, "while on"}});
    Driver.RunMessageLoop();
    EXPECT_EQ(GroupLines(Ide), std::vector<std::string>{"while on"});
}

TEST_F(MsgLogTest, TheGroupIsCreatedOnceAndKeptForLaterReports) {
    auto spy = MakeInterfaced<TMessageServicesSpy>(BorlandIDEServices);
    IInterface* ide = std::exchange(BorlandIDEServices, static_cast<IOTAMessageServices*>(spy.Get()));
    CheckOutSending({{SCC_MSG_INFO, "first"}});
    Driver.RunMessageLoop();
    CheckOutSending({{SCC_MSG_INFO, "second"}});
    Driver.RunMessageLoop();
    BorlandIDEServices = ide;
    EXPECT_EQ(spy->GroupsAdded, 1);
    EXPECT_EQ(GroupLines(Ide), (std::vector<std::string>{"first", "second"}));
}

TEST_F(MsgLogTest, WithoutTheIDEsMessageServiceTheLinesAreDropped) {
    CheckOutSending({{SCC_MSG_INFO, "nowhere to go"}});
    IInterface* ide = std::exchange(BorlandIDEServices, nullptr);
    EXPECT_NO_THROW(Driver.RunMessageLoop());
    BorlandIDEServices = ide;
    EXPECT_TRUE(GroupLines(Ide).empty());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(MsgLogTest, UnloadingLosesWhatWasNotWrittenAndUnhooksTheProviderContext) {
    CheckOutSending({{SCC_MSG_INFO, "too late"}});
    StopAddIn();
    EXPECT_FALSE(SccMessageHook);
    Driver.RunMessageLoop();
    EXPECT_TRUE(GroupLines(Ide).empty());
}

TEST_F(MsgLogTest, OnlyTheLogsOwnBlocksAreTakenFromItsMessages) {
    auto* log = dynamic_cast<TQBRMsgLogImpl*>(GlobalMsgLog.Get());
    ASSERT_NE(log, nullptr);
    static const char foreign[] = "not the log's";
    PostMessage(log->Window(), QBRMsgLogMessage, reinterpret_cast<WPARAM>(foreign), 0);
    Driver.RunMessageLoop();
    EXPECT_TRUE(GroupLines(Ide).empty());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

// The real local repository reports its check-ins.
class MsgLogLocalRepositoryTest : public modeltest::LocalRepositoryTest {};

TEST_F(MsgLogLocalRepositoryTest, ACheckInOfTheLocalRepositoryIsReportedInTheGroup) {
    commandstest::TScriptedDialogs script;
    script.Answer(commandstest::AcceptAll("first"));
    GlobalFilesCommands->SetCheckMode(2);
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
    Driver.RunMessageLoop();
    const size_t from = Ide.Messages().size();

    auto run = [&](int command) {
        GlobalFilesCommands->SetItem(GlobalItemsManager->FindOrCreateItem(Demo("Unit2.pas"), Project.Get()).Get());
        GlobalFilesCommands->ExecuteCommand(command, true, false);
    };
    run(SCC_COMMAND_CHECKOUT);
    EXPECT_TRUE(GroupLines(Ide, from).empty());
    qbrtest::WriteFile(Demo("Unit2.pas"), "unit Unit2; { changed }");
    run(SCC_COMMAND_CHECKIN);
    Driver.RunMessageLoop();
    EXPECT_EQ(GroupLines(Ide, from),
              (std::vector<std::string>{"Checked out $/Project1/Unit2.pas.", "Checked in 1 file (1 new version)."}));
}

}  // namespace
