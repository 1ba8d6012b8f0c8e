// The object model against the real local repository: what a person sees of files, the
// repository and the project folder after each operation.
#include <algorithm>
#include <filesystem>
#include <set>

#include "LocalRepositorySupport.h"

namespace fs = std::filesystem;

namespace modeltest {
namespace {

TEST_F(LocalRepositoryTest, AddedFilesAreInTheRepositoryAndReadOnlyUnlessKeptCheckedOut) {
    const struct {
        const char* name;
        bool keepCheckedOut;
        int statusClass;
    } cases[] = {
        {"Unit1.pas", false, scCheckedIn},
        {"Unit1.dfm", false, scCheckedIn},
        {"Unit2.pas", true, scCheckedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TComPtr<IQBRItem> item = Item(c.name);
        ASSERT_EQ(item->StatusClass(), scNotControlled);
        item->Add("first version", c.keepCheckedOut, nullptr);
        EXPECT_EQ(item->StatusClass(), c.statusClass);
        EXPECT_EQ(IsWritable(Demo(c.name)), c.keepCheckedOut);
        const auto history = HistoryOf(c.name);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history[0].Action, "add");
        EXPECT_EQ(history[0].Comment, "first version");
        EXPECT_EQ(ContentOf(c.name), qbrtest::ReadFile(Demo(c.name)));
    }
    EXPECT_EQ(RepositoryFiles(), (std::set<std::string>{"Unit1.dfm", "Unit1.pas", "Unit2.pas"}));
}

TEST_F(LocalRepositoryTest, ACheckInStoresTheEditAsANewVersionWithItsComment) {
    TComPtr<IQBRItem> unit1 = Added("Unit1.pas");
    const struct {
        bool keepCheckedOut;
        int statusClass;
    } cases[] = {{false, scCheckedIn}, {true, scCheckedOut}};
    int version = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepCheckedOut ? "kept checked out" : "checked in");
        unit1->CheckOut("to edit", nullptr);
        ASSERT_EQ(unit1->StatusClass(), scCheckedOut);
        ASSERT_TRUE(IsWritable(Demo("Unit1.pas")));
        const std::string text = "unit Unit1; { version " + std::to_string(++version) + " } interface implementation end.";
        qbrtest::WriteFile(Demo("Unit1.pas"), text);

        unit1->CheckIn("version " + std::to_string(version), c.keepCheckedOut, nullptr);

        EXPECT_EQ(unit1->StatusClass(), c.statusClass);
        EXPECT_EQ(IsWritable(Demo("Unit1.pas")), c.keepCheckedOut);
        EXPECT_EQ(ContentOf("Unit1.pas"), text);
        const auto history = HistoryOf("Unit1.pas");
        auto checkIn = std::find_if(history.rbegin(), history.rend(),
                                    [](const TRepoHistory& h) { return h.Action == "check in"; });
        ASSERT_NE(checkIn, history.rend());
        EXPECT_EQ(checkIn->Version, version);
        EXPECT_EQ(checkIn->Comment, "version " + std::to_string(version));
    }
}

TEST_F(LocalRepositoryTest, UndoCheckOutPutsBackTheRepositorysContentReadOnly) {
    TComPtr<IQBRItem> unit1 = Added("Unit1.pas");
    const std::string original = qbrtest::ReadFile(Demo("Unit1.pas"));
    unit1->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "unit Unit1; { a change to drop } interface implementation end.");

    unit1->UndoCheckOut(nullptr);

    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit1.pas")), original);
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
    EXPECT_EQ(ContentOf("Unit1.pas"), original);
}

TEST_F(LocalRepositoryTest, IsDifferentComparesTheLocalFileWithTheRepositorysUnderTheDiffOptions) {
    TComPtr<IQBRItem> unit1 = Added("Unit1.pas");
    unit1->CheckOut("", nullptr);
    const std::string original = qbrtest::ReadFile(Demo("Unit1.pas"));
    std::string spaced = original;
    spaced.replace(spaced.find("unit Unit1;"), 11, "unit   Unit1;");
    const struct {
        const char* name;
        std::string text;
        bool ignoreCase;
        bool ignoreSpace;
        bool different;
    } cases[] = {
        {"unchanged", original, false, false, false},
        {"edited", original + "\n{ more }\n", false, false, true},
        {"other letter case", UpperCase(original), false, false, true},
        {"other letter case, ignored", UpperCase(original), true, false, false},
        {"other white space", spaced, false, false, true},
        {"other white space, ignored", spaced, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalConfig->Options()->SetDiffIgnoreCase(c.ignoreCase);
        GlobalConfig->Options()->SetDiffIgnoreWhiteSpace(c.ignoreSpace);
        qbrtest::WriteFile(Demo("Unit1.pas"), c.text);
        EXPECT_EQ(unit1->IsDifferent(), c.different);
    }
}

TEST_F(LocalRepositoryTest, DifferencesOfAnUnchangedFileAreTheFilesAreIdentical) {
    TComPtr<IQBRItem> unit1 = Added("Unit1.pas");
    GlobalConfig->Options()->SetDontDiffIfEqual(true);
    Person.ExpectMessageBox("The files are identical", IDOK);
    unit1->ShowDifferences();
    Person.Verify();
}

TEST_F(LocalRepositoryTest, AFileAnotherUserHasCheckedOutIsCheckedOutToOthers) {
    TComPtr<IQBRItem> unit1 = Added("Unit1.pas");
    TOtherUser other(TQBRProvidersConfig().GetProviderDllPath(LocalScc), "second-user", Work() + "/other",
                     Repository);
    other.Context().GetFile(other.File("Unit1.pas"), nullptr);
    ASSERT_EQ(other.Context().CheckOutFile(other.File("Unit1.pas"), "mine now", nullptr), SCC_OK);
    Refresh();
    EXPECT_EQ(unit1->StatusClass(), scCheckedOutByOther);

    // The check-out is exclusive: the person's attempt fails and leaves the file read-only.
    EXPECT_THROW(unit1->CheckOut("", nullptr), ESccError);
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_EQ(unit1->StatusClass(), scCheckedOutByOther);

    other.Context().UndoCheckOutFile(other.File("Unit1.pas"), nullptr);
    Refresh();
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
}

TEST_F(LocalRepositoryTest, ARemovedFileIsNoLongerControlled) {
    TComPtr<IQBRItem> unit2 = Added("Unit2.pas");
    unit2->Remove("not needed", nullptr);
    EXPECT_EQ(unit2->StatusClass(), scNotControlled);
    EXPECT_TRUE(RepositoryFiles().empty());
    EXPECT_TRUE(fs::exists(Demo("Unit2.pas")));
}

TEST_F(LocalRepositoryTest, ARenamedFileIsControlledUnderItsNewName) {
    TComPtr<IQBRItem> unit2 = Added("Unit2.pas");
    // The IDE saved the file under its new name before the add-in renames it.
    fs::copy_file(Demo("Unit2.pas"), Demo("Unit3.pas"));

    unit2->Rename(Demo("Unit3.pas"));

    EXPECT_EQ(unit2->FileName(), Demo("Unit2.pas"));
    EXPECT_EQ(unit2->StatusClass(), scNotControlled);
    EXPECT_EQ(RepositoryFiles(), std::set<std::string>{"Unit3.pas"});
    EXPECT_EQ(Item("Unit3.pas")->StatusClass(), scCheckedIn);
    // A fresh item of the old name asks the repository, which no longer knows it.
    unit2 = nullptr;
    EXPECT_EQ(Item("Unit2.pas")->StatusClass(), scNotControlled);
}

TEST_F(LocalRepositoryTest, AReopenedProjectIsBoundFromItsBindingFileAndLeavesNoStrayFiles) {
    Added("Unit1.pas");
    Project = nullptr;
    Driver.Close(Demo("Project1.dpr"), true);
    ASSERT_EQ(Projects().ProjectCount(), 0);

    Project = OpenDemo();

    ASSERT_TRUE(Project->IsConnected());
    EXPECT_EQ(Project->Provider()->Name(), LocalScc);
    EXPECT_EQ(Item("Unit1.pas")->StatusClass(), scCheckedIn);
    EXPECT_EQ(Item("Unit2.pas")->StatusClass(), scNotControlled);
    const std::string binding = qbrtest::ReadFile(Demo("Qbr.SCC"));
    EXPECT_NE(binding.find("SCC_Project_Name=$/Project1"), std::string::npos) << binding;
    EXPECT_NE(binding.find("SCC_Aux_Path=" + Repository), std::string::npos) << binding;

    std::set<std::string> sample, folder;
    for (const auto& e : fs::directory_iterator(fs::path(qbrtest::ExamplesFolder()) / "DelphiDemo"))
        sample.insert(e.path().filename().string());
    sample.insert("Qbr.SCC");
    for (const auto& e : fs::directory_iterator(SampleFolder())) folder.insert(e.path().filename().string());
    EXPECT_EQ(folder, sample);
}

}  // namespace
}  // namespace modeltest
