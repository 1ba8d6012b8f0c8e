// SccHistory's dialog: getting a kept version into the working folder, played through the
// scripted presenter, without ever losing local changes.
#include <filesystem>

#include "LocalSccFixture.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

template <class T>
T* Find(TCustomForm& form, const std::string& name) {
    T* c = dynamic_cast<T*>(form.FindComponent(name));
    if (!c) throw std::runtime_error("no control " + name);
    return c;
}

// Chooses the line that starts with "Version <v>" and presses Get.
std::function<void(TCustomForm&)> Choose(int version) {
    return [version](TCustomForm& f) {
        auto* list = Find<TListBox>(f, "lbVersions");
        std::string prefix = "Version " + std::to_string(version) + " ";
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->Items()->Get(i).rfind(prefix, 0) == 0) list->SetItemIndex(i);
        Find<TButton>(f, "btnGet")->Click();
    };
}

class LocalSccHistoryGet : public LocalSccTest {
protected:
    // Unit1.pas in three versions, not checked out.
    void SetUp() override {
        ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
        WriteFile(File(), "v1\n");
        ASSERT_EQ(Alice.Add({File()}, "first"), SCC_OK);
        for (const char* text : {"v2\n", "v3\n"}) {
            ASSERT_EQ(Alice.Checkout({File()}), SCC_OK);
            Edit(File(), text);
            ASSERT_EQ(Alice.Checkin({File()}, std::string("made ") + text), SCC_OK);
        }
        Messages().clear();
    }
    std::string File() const { return FolderA() + "/Unit1.pas"; }
    SCCRTN History() {
        std::string f = File();
        const char* n[] = {f.c_str()};
        return SccHistory(Alice.Ctx(), nullptr, 1, n, 0, nullptr);
    }
};

TEST_F(LocalSccHistoryGet, GetsTheChosenVersionAndAnswersReload) {
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccHistory", [](TCustomForm& f) {
        EXPECT_EQ(f.Caption(), "History of $/Project1/Unit1.pas");
        auto* list = Find<TListBox>(f, "lbVersions");
        ASSERT_EQ(list->Items()->Count(), 3);
        EXPECT_EQ(list->Items()->Get(0).rfind("Version 3 ", 0), 0u) << list->Items()->Get(0);
        EXPECT_NE(list->Items()->Get(0).find("alice: made v3"), std::string::npos) << list->Items()->Get(0);
        EXPECT_NE(list->Items()->Get(0).find("(latest)"), std::string::npos);
        Choose(1)(f);
    });
    EXPECT_EQ(History(), SCC_I_RELOADFILE);
    EXPECT_NO_THROW(ui.Verify());
    // The version list came first, through text output.
    EXPECT_EQ(Messages().front().Text, "History of $/Project1/Unit1.pas:");
    EXPECT_EQ(ReadFile(File()), "v1\n");
    EXPECT_FALSE(IsWritable(File()));
    EXPECT_EQ(Alice.Status(File()), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE);
    // The older version is no local change: the latest replaces it without a fuss.
    ASSERT_EQ(Alice.Get({File()}), SCC_OK);
    EXPECT_EQ(ReadFile(File()), "v3\n");
    EXPECT_EQ(Alice.Status(File()), SCC_STATUS_CONTROLLED);
}

TEST_F(LocalSccHistoryGet, AnOldCopyOfAFileAddedAgainIsNoLocalChange) {
    // Bob removes the file and adds it again; Alice's folder forgot what it held, but v3 is
    // still known by its content, so nobody is asked about a backup.
    const std::string bob = FolderB() + "/Unit1.pas";
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    ASSERT_EQ(Bob.Get({bob}), SCC_OK);
    ASSERT_EQ(Bob.Remove({bob}), SCC_OK);
    Edit(bob, "v4\n");
    ASSERT_EQ(Bob.Add({bob}), SCC_OK);
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccHistory", Choose(4));
    EXPECT_EQ(History(), SCC_I_RELOADFILE) << MessageText(SCC_MSG_ERROR);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(ReadFile(File()), "v4\n");
    EXPECT_FALSE(std::filesystem::exists(File() + ".qbrbak"));
}

TEST_F(LocalSccHistoryGet, ClosingTheDialogOrChoosingNothingChangesNothing) {
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccHistory",
                   [](TCustomForm& f) {
                       Find<TButton>(f, "btnGet")->Click();  // nothing chosen yet
                       Find<TButton>(f, "btnClose")->Click();
                   })
        .ExpectMessageBox("Choose the version to get.", IDOK);
    EXPECT_EQ(History(), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(ReadFile(File()), "v3\n");
}

struct TLocalChangeCase {
    const char* Label;
    int Answer;
    SCCRTN Expected;
    const char* LocalAfter;
    bool Backup;
};
void PrintTo(const TLocalChangeCase& c, std::ostream* os) { *os << c.Label; }

class LocalSccHistoryLocalChanges : public LocalSccHistoryGet,
                                    public ::testing::WithParamInterface<TLocalChangeCase> {};

TEST_P(LocalSccHistoryLocalChanges, AreKeptAsABackupOrTheFileIsLeftAlone) {
    // Checked out and edited: the edits are the user's work.
    ASSERT_EQ(Alice.Checkout({File()}), SCC_OK);
    Edit(File(), "my edits\n");
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccHistory", Choose(2))
        .ExpectMessageBox(File() + " has changes of its own.*keep your changes in a backup*", GetParam().Answer);
    EXPECT_EQ(History(), GetParam().Expected);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(ReadFile(File()), GetParam().LocalAfter);
    EXPECT_TRUE(IsWritable(File()));  // still checked out
    EXPECT_EQ(std::filesystem::exists(File() + ".qbrbak"), GetParam().Backup);
    if (GetParam().Backup) {
        EXPECT_EQ(ReadFile(File() + ".qbrbak"), "my edits\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSccHistoryLocalChanges,
                         ::testing::Values(TLocalChangeCase{"backup", IDYES, SCC_I_RELOADFILE, "v2\n", true},
                                           TLocalChangeCase{"refuse", IDNO, SCC_E_OPNOTPERFORMED, "my edits\n",
                                                            false}),
                         [](const auto& p) { return std::string(p.param.Label); });

TEST_F(LocalSccHistoryGet, OffersOnlyVersionsThatAreKept) {
    std::string f = FolderA() + "/Data.bin";
    WriteFile(f, std::string("a\0b", 3));
    SccLong flags = SCC_FILETYPE_BINARY | SCC_ADD_STORELATEST;
    const char* n[] = {f.c_str()};
    ASSERT_EQ(SccAdd(Alice.Ctx(), nullptr, 1, n, "", &flags, nullptr), SCC_OK);
    ASSERT_EQ(Alice.Checkout({f}), SCC_OK);
    Edit(f, std::string("c\0d", 3));
    ASSERT_EQ(Alice.Checkin({f}), SCC_OK);
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccHistory", [](TCustomForm& form) {
        auto* list = Find<TListBox>(form, "lbVersions");
        ASSERT_EQ(list->Items()->Count(), 1);
        EXPECT_EQ(list->Items()->Get(0).rfind("Version 2 ", 0), 0u);
        Find<TButton>(form, "btnClose")->Click();
    });
    EXPECT_EQ(SccHistory(Alice.Ctx(), nullptr, 1, n, 0, nullptr), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
}

TEST_F(LocalSccHistoryGet, SeveralFilesOneDialogEachAndAFailureWins) {
    std::string dfm = FolderA() + "/Unit1.dfm";
    WriteFile(dfm, "d1\n");
    ASSERT_EQ(Alice.Add({dfm}), SCC_OK);
    std::string removed = FolderA() + "/Old.pas";
    WriteFile(removed, "old\n");
    ASSERT_EQ(Alice.Add({removed}), SCC_OK);
    ASSERT_EQ(Alice.Remove({removed}), SCC_OK);
    std::string outside = Work() + "/elsewhere/X.pas";
    TScriptedPresenter ui;
    // The removed file is listed, but there is nothing to get it into.
    ui.ExpectModal("FrmLocalSccHistory", Choose(2)).ExpectModal("FrmLocalSccHistory", Choose(1));
    std::string pas = File();
    const char* n[] = {pas.c_str(), removed.c_str(), dfm.c_str()};
    EXPECT_EQ(SccHistory(Alice.Ctx(), nullptr, 3, n, 0, nullptr), SCC_I_RELOADFILE);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(ReadFile(pas), "v2\n");
    EXPECT_NE(MessageText().find("History of $/Project1/Old.pas (removed):"), std::string::npos);
    // With a name that fails, the call fails, though the other file was got.
    ui.ExpectModal("FrmLocalSccHistory", Choose(3));
    const char* m[] = {pas.c_str(), outside.c_str()};
    EXPECT_EQ(SccHistory(Alice.Ctx(), nullptr, 2, m, 0, nullptr), SCC_E_INVALIDFILEPATH);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(ReadFile(pas), "v3\n");
}

}  // namespace
