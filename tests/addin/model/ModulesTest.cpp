// The module manager: the item of the file the user is looking at, and which project a file
// belongs to.
#include "ModelTestSupport.h"

#include <filesystem>

#include "ide/IDEHelpers.h"
#include "rtl/SysUtils.h"

namespace modeltest {
namespace {

std::string ProjectOf(IQBRItem* item) {
    auto* impl = dynamic_cast<TQBRItemImpl*>(item);
    return impl ? ExtractFileName(impl->ProjectFileName()) : "<not an item>";
}

class ModulesTest : public ModelTest {
protected:
    void SetUp() override { StartAddIn(); }
};

TEST_F(ModulesTest, AFileNameInAnyLetterCaseHasOneCachedItem) {
    OpenDemo();
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(Demo("Unit1.pas"));
    TComPtr<IQBRItem> again = GlobalModuleManager->ItemForFile(UpperCase(Demo("Unit1.pas")));
    EXPECT_EQ(item.Get(), again.Get());
    EXPECT_EQ(Modules().CachedCount(), 1);
    EXPECT_EQ(ProjectOf(item.Get()), "Project1.dpr");
    // The cache keeps the item alive with its status.
    item = again = nullptr;
    EXPECT_EQ(Items().LiveCount(), 1);
    EXPECT_FALSE(GlobalModuleManager->ItemForFile(""));
}

TEST_F(ModulesTest, TheCurrentModuleEditorAndBufferHaveTheirItems) {
    OpenDemo();
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.ShowForm(Demo("Unit1.pas"));
    EXPECT_EQ(GlobalModuleManager->CurrentModuleItem()->FileName(), Demo("Unit1.pas"));
    EXPECT_EQ(GlobalModuleManager->CurrentEditorItem()->FileName(), Demo("Unit1.dfm"));
    EXPECT_EQ(ProjectOf(GlobalModuleManager->CurrentEditorItem().Get()), "Project1.dpr");
    Driver.ActivateEditor(Demo("Unit1.pas"));
    EXPECT_EQ(GlobalModuleManager->TopBufferItem()->FileName(), Demo("Unit1.pas"));
}

TEST_F(ModulesTest, NothingOpenMeansNoItems) {
    EXPECT_FALSE(GlobalModuleManager->CurrentModuleItem());
    EXPECT_FALSE(GlobalModuleManager->CurrentEditorItem());
    EXPECT_FALSE(GlobalModuleManager->TopBufferItem());
    // A file no module owns without any project open has no project either.
    EXPECT_EQ(ProjectOf(GlobalModuleManager->ItemForFile(Work() + "/notes.txt").Get()), "");
}

TEST_F(ModulesTest, AFileNoModuleOwnsBelongsToTheCurrentProject) {
    OpenDemo();
    EXPECT_EQ(ProjectOf(GlobalModuleManager->ItemForFile(Work() + "/notes.txt").Get()), "Project1.dpr");
    // The project file itself is its own module's project.
    EXPECT_EQ(ProjectOf(GlobalModuleManager->ItemForFile(Demo("Project1.dpr")).Get()), "Project1.dpr");
}

TEST_F(ModulesTest, AfterAProjectClosesFreshItemsAreMade) {
    OpenDemo();
    Driver.OpenFile(Demo("Unit1.pas"));
    IQBRItem* before = GlobalModuleManager->CurrentModuleItem().Get();
    Driver.Close(Demo("Project1.dpr"), true);
    EXPECT_EQ(Modules().CachedCount(), 0);
    EXPECT_EQ(Items().LiveCount(), 0);
    Driver.OpenFile(Demo("Unit1.pas"));
    TComPtr<IQBRItem> after = GlobalModuleManager->CurrentModuleItem();
    ASSERT_TRUE(after);
    EXPECT_EQ(ProjectOf(after.Get()), "");
    (void)before;
}

TEST_F(ModulesTest, ForgettingARenamedFileDropsBothNames) {
    OpenDemo();
    GlobalModuleManager->ItemForFile(Demo("Unit1.pas"));
    GlobalModuleManager->ItemForFile(Demo("Unit9.pas"));
    GlobalModuleManager->ItemForFile(Demo("Unit2.pas"));
    Modules().ForgetFiles(Demo("unit1.pas"), Demo("Unit9.pas"));
    EXPECT_EQ(Modules().CachedCount(), 1);
    EXPECT_FALSE(Items().FindItem(Demo("Unit1.pas")));
    EXPECT_TRUE(Items().FindItem(Demo("Unit2.pas")));
}

class CppModulesTest : public ModelTest {
protected:
    CppModulesTest() : ModelTest({"CppDemo", ikCBuilder}) {}
    void SetUp() override { StartAddIn(); }
};

TEST_F(CppModulesTest, AHeaderBelongsToTheProjectOfItsModule) {
    OpenDemo("Project1.bpr");
    TComPtr<IQBRItem> header = GlobalModuleManager->ItemForFile(Demo("Unit1.h"));
    EXPECT_EQ(ProjectOf(header.Get()), "Project1.bpr");
    EXPECT_EQ(header->FileName(), Demo("Unit1.h"));
}

// The Delphi program and the package in one group; units shared between them.
class SharedUnitsTest : public ModelTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(qbrtest::ExamplesFolder() + "/DelphiPackage", Work() + "/DelphiPackage", fs::copy_options::recursive);
        fs::copy(qbrtest::ExamplesFolder() + "/ProjectGroup1.bpg", Work() + "/ProjectGroup1.bpg");
        qbrtest::WriteFile(Work() + "/Shared/Common.pas", "unit Common;\ninterface\nimplementation\nend.\n");
        StartAddIn();
        Driver.OpenFile(Work() + "/ProjectGroup1.bpg");
        Program = TIDEHelper::FindFileProject(Demo("Project1.dpr"));
        Package = TIDEHelper::FindFileProject(Work() + "/DelphiPackage/DemoPkg.dpk");
        ASSERT_TRUE(Program);
        ASSERT_TRUE(Package);
    }
    void AddTo(IOTAProject* project, const std::string& fileName) {
        TIDEHelper::GetProjectGroup()->SetActiveProject(project);
        Driver.AddToProject(fileName);
    }
    TComPtr<IOTAProject> Program;
    TComPtr<IOTAProject> Package;
};

TEST_F(SharedUnitsTest, AUnitBelongsToTheOwnerWhoseFolderHoldsItElseToTheLastOwner) {
    const std::string unit1 = Demo("Unit1.pas");
    const std::string button = Work() + "/DelphiPackage/DemoButton.pas";
    const std::string common = Work() + "/Shared/Common.pas";
    AddTo(Package.Get(), unit1);
    AddTo(Program.Get(), button);
    AddTo(Program.Get(), common);
    AddTo(Package.Get(), common);
    const struct {
        std::string file;
        const char* project;
    } cases[] = {
        {unit1, "Project1.dpr"},   // first owner, its folder
        {button, "DemoPkg.dpk"},   // second owner, its folder
        {common, "DemoPkg.dpk"},   // no owner's folder: the last owner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(c.file);
        ASSERT_TRUE(module);
        ASSERT_EQ(module->GetOwnerCount(), 2);
        EXPECT_EQ(ProjectOf(GlobalModuleManager->ItemForFile(c.file).Get()), c.project);
    }
}

}  // namespace
}  // namespace modeltest
