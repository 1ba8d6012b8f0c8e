// Reloading forms that other open forms depend on: the demo's Unit2 inherits Unit1's form, and
// Unit1's list view takes its images from the data module DataMod.
#include "CommandsTestSupport.h"
#include "commands/IDEFormReloader.h"
#include "ide/IDEHelpers.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace commandstest {
namespace {

class FormReloaderTest : public CommandsTest {
protected:
    void SetUp() override {
        StartOnControlledDemo();
        for (const char* name : {"DataMod.pas", "Unit1.pas", "Unit2.pas"}) Driver.OpenFile(Demo(name));
        Ide.ClearEvents();
    }
    std::vector<std::string> Reload(const std::vector<std::string>& names) {
        TStringList files;
        for (const std::string& name : names) files.Add(Demo(name));
        TIDEFormReloader reloader(&files);
        reloader.Reload();
        std::vector<std::string> out;
        for (int i = 0; i < reloader.Dependents().Count(); ++i) out.push_back(reloader.Dependents()[i]);
        return out;
    }
    long Count(const std::string& text) const {
        long n = 0;
        for (const auto& e : Ide.Events()) n += e.Text == text ? 1 : 0;
        return n;
    }
    long Closed(const std::string& name) const { return Count("FileNotification(ofnFileClosing, " + Demo(name) + ")"); }
    long Opened(const std::string& name) const { return Count("FileNotification(ofnFileOpening, " + Demo(name) + ")"); }
    long Reloaded(const std::string& name) const { return Count("Reloaded(" + Demo(name) + ")"); }
};

TEST_F(FormReloaderTest, DependentsDownAChainAreClosedAndOpenedOnceAroundTheReload) {
    const struct {
        const char* changed;
        std::vector<std::string> dependents;
        std::vector<std::string> untouched;
    } cases[] = {
        {"DataMod.pas", {"Unit1.pas", "Unit2.pas"}, {}},  // a reference, then an inheritance
        {"Unit1.pas", {"Unit2.pas"}, {"DataMod.pas"}},    // what Unit1 refers to does not depend on it
        {"Unit2.pas", {}, {"Unit1.pas", "DataMod.pas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed);
        Ide.ClearEvents();
        EXPECT_EQ(Reload({c.changed}), DemoNames(c.dependents));
        EXPECT_EQ(Reloaded(c.changed), 1);
        for (const std::string& name : c.dependents) {
            EXPECT_EQ(Closed(name), 1) << name;
            EXPECT_EQ(Opened(name), 1) << name;
            EXPECT_TRUE(TIDEHelper::FindFileModule(Demo(name))) << name;
        }
        for (const std::string& name : c.untouched) EXPECT_EQ(Closed(name), 0) << name;
    }
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(FormReloaderTest, AFileTheIdeDoesNotHaveOpenHasNoDependents) {
    Driver.Close(Demo("DataMod.pas"), true);
    Ide.ClearEvents();
    EXPECT_TRUE(Reload({"DataMod.pas"}).empty());
    EXPECT_EQ(Closed("Unit1.pas"), 0);
}

TEST_F(FormReloaderTest, AGetOfAFormOthersDependOnReloadsItAroundThem) {
    TestSccFile newer = *Alpha->FindFile(modeltest::DemoProject, Demo("DataMod.dfm"));
    newer.Content = qbrtest::ReadFile(Demo("DataMod.dfm"));
    newer.Content.replace(newer.Content.find("Left = 285"), 10, "Left = 300");
    Alpha->PutFile(modeltest::DemoProject, Demo("DataMod.dfm"), newer);
    GlobalFilesCommands->SetItem(ItemOf("DataMod.pas").Get());
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_GET, true, false);
    EXPECT_EQ(Reloaded("DataMod.pas"), 1);
    EXPECT_EQ(Closed("Unit1.pas"), 1);
    EXPECT_EQ(Opened("Unit1.pas"), 1);
    EXPECT_EQ(Closed("Unit2.pas"), 1);
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

}  // namespace
}  // namespace commandstest
