// The object model against the Subversion provider, installed by the fixture's one switch in
// place of the local repository, on a server of the test's own: the paths the local repository
// tests walk, seen as a person sees them in the project folder and as another user sees them.
#include <filesystem>

#include "LocalRepositorySupport.h"

namespace fs = std::filesystem;

namespace modeltest {
namespace {

inline constexpr const char* SvnScc = "Quillbridge Subversion";

class SubversionTest : public ModelTest {
protected:
    SubversionTest() : ModelTest({.Scc = qbrtest::TRealScc::Subversion}) {}

    void SetUp() override {
        Url = InstallScc();
        StartAddIn();
        Project = OpenDemo();
        ASSERT_FALSE(Project->IsConnected());
        // The person names the server and the folder; the folder is created there.
        Person.ExpectInputQuery("Repository URL*", Url).ExpectInputQuery("Folder in the repository*", "Project1");
        ASSERT_TRUE(Provider()->CreateProject(Demo("Project1.dpr")));
        Person.Verify();
        Project.As<IQBRProjectImpl>()->Rebind();
        ASSERT_TRUE(Project->IsConnected());
    }

    TComPtr<IQBRProvider> Provider() const { return GlobalProviderManager->ProviderByName(SvnScc); }
    TComPtr<IQBRItem> Item(const std::string& name) const {
        return GlobalItemsManager->FindOrCreateItem(Demo(name), Project.Get());
    }
    static void Refresh() { GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll(); }
    // Bob, another user, in a folder of his own.
    TOtherUser Bob() const {
        return TOtherUser(fs::path(SvnServerLibrary()).string(), "bob", Work() + "/bob", Url);
    }
    static std::string SvnServerLibrary() {
        std::error_code ec;
        return (fs::read_symlink("/proc/self/exe", ec).parent_path() / "libsvnscc.so").string();
    }

    std::string Url;
    TComPtr<IQBRProject> Project;
};

TEST_F(SubversionTest, AddCheckOutCheckInAndUndoAsWithTheLocalRepository) {
    TComPtr<IQBRItem> unit1 = Item("Unit1.pas");
    ASSERT_EQ(unit1->StatusClass(), scNotControlled);
    unit1->Add("first version", false, nullptr);
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));

    unit1->CheckOut("to edit", nullptr);
    ASSERT_EQ(unit1->StatusClass(), scCheckedOut);
    ASSERT_TRUE(IsWritable(Demo("Unit1.pas")));
    const std::string text = "unit Unit1; { version 2 } interface implementation end.";
    qbrtest::WriteFile(Demo("Unit1.pas"), text);
    unit1->CheckIn("version 2", false, nullptr);
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));

    unit1->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "unit Unit1; { a change to drop } interface implementation end.");
    unit1->UndoCheckOut(nullptr);
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit1.pas")), text);
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);

    // Another user gets what was checked in.
    TOtherUser bob = Bob();
    EXPECT_EQ(bob.Context().GetFile(bob.File("Unit1.pas"), nullptr), SCC_OK);
    EXPECT_EQ(qbrtest::ReadFile(bob.File("Unit1.pas")), text);
}

TEST_F(SubversionTest, AnotherUsersCheckOutShowsAndEndsWithTheirCheckIn) {
    TComPtr<IQBRItem> unit1 = Item("Unit1.pas");
    unit1->Add("first", false, nullptr);
    TOtherUser bob = Bob();
    ASSERT_EQ(bob.Context().CheckOutFile(bob.File("Unit1.pas"), "bob's turn", nullptr), SCC_OK);
    Refresh();
    EXPECT_EQ(unit1->StatusClass(), scCheckedOutByOther);

    std::filesystem::permissions(bob.File("Unit1.pas"), fs::perms::owner_write, fs::perm_options::add);
    qbrtest::WriteFile(bob.File("Unit1.pas"), "unit Unit1; { bob } interface implementation end.");
    ASSERT_EQ(bob.Context().CheckInFile(bob.File("Unit1.pas"), "bob's change", false, nullptr), SCC_OK);
    Refresh();
    unit1->CheckOut("mine now", nullptr);
    EXPECT_EQ(unit1->StatusClass(), scCheckedOut);
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit1.pas")), "unit Unit1; { bob } interface implementation end.");
}

}  // namespace
}  // namespace modeltest
