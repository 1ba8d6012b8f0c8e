// The file operations of one user, and what they leave in the working folder.
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "LocalSccFixture.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class LocalSccOps : public LocalSccTest {
protected:
    void SetUp() override { SetUpAliceWithFiles(); }
    std::string Pas() const { return FolderA() + "/Unit1.pas"; }
    std::string Dfm() const { return FolderA() + "/Unit1.dfm"; }
    int CountLines(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    std::string HistoryOf(TSession& s, const std::string& name) {
        Messages().clear();
        const char* n = name.c_str();
        EXPECT_EQ(SccHistory(s.Ctx(), nullptr, 1, &n, 0, nullptr), SCC_OK);
        return MessageText();
    }
};

TEST_F(LocalSccOps, AddedFilesAreControlledAndReadOnly) {
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
    EXPECT_FALSE(IsWritable(Pas()));
    EXPECT_EQ(Alice.Add({Pas()}), SCC_E_FILEALREADYEXISTS);
    EXPECT_EQ(Alice.Add({FolderA() + "/Missing.pas"}), SCC_E_FILENOTEXIST);
}

TEST_F(LocalSccOps, CheckOutEditCheckInCycle) {
    ASSERT_EQ(Alice.Checkout({Pas()}, "work"), SCC_OK);
    EXPECT_TRUE(IsWritable(Pas()));
    EXPECT_EQ(Alice.Status(Pas()),
              SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE);
    EXPECT_EQ(Alice.Checkout({Pas()}), SCC_E_ALREADYCHECKEDOUT);
    WriteFile(Pas(), "unit Unit1;\n// changed\nend.\n");
    EXPECT_TRUE(Alice.Status(Pas()) & SCC_STATUS_MODIFIED);
    ASSERT_EQ(Alice.Checkin({Pas()}, "second"), SCC_OK);
    EXPECT_FALSE(IsWritable(Pas()));
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
    EXPECT_EQ(Alice.Checkin({Pas()}), SCC_E_NOTCHECKEDOUT);
    std::string h = HistoryOf(Alice, Pas());
    EXPECT_NE(h.find("Version 2"), std::string::npos) << h;
    EXPECT_NE(h.find("second"), std::string::npos) << h;
    EXPECT_EQ(ReadFile(Pas()), "unit Unit1;\n// changed\nend.\n");
}

TEST_F(LocalSccOps, ANameListedTwiceIsCheckedInOnce) {
    for (SccLong flags : {SccLong(0), SccLong(SCC_KEEP_CHECKEDOUT)}) {
        ASSERT_EQ(Alice.Checkout({Pas(), Dfm()}), SCC_OK);
        WriteFile(Pas(), "changed with flags " + std::to_string(flags) + "\n");
        WriteFile(Dfm(), "form with flags " + std::to_string(flags) + "\n");
        EXPECT_EQ(Alice.Checkin({Pas(), Dfm(), Pas()}, "", flags), SCC_OK) << flags;
        SccLong out = flags ? SccLong(SCC_STATUS_CHECKEDOUT) : 0;
        EXPECT_EQ(Alice.Status(Pas()) & (SCC_STATUS_CHECKEDOUT | SCC_STATUS_MODIFIED), out) << flags;
        EXPECT_EQ(Alice.Status(Dfm()) & (SCC_STATUS_CHECKEDOUT | SCC_STATUS_MODIFIED), out) << flags;
        if (flags) {
            ASSERT_EQ(Alice.Uncheckout({Pas(), Dfm()}), SCC_OK);
        }
    }
    std::string h = HistoryOf(Alice, Pas());
    EXPECT_EQ(CountLines(h, "check in"), 2) << h;
}

// The other operations that take a list treat a name listed twice (in any case) as once, too.
TEST_F(LocalSccOps, ANameListedTwiceIsHandledOnceByTheOtherOperations) {
    const std::string two = FolderA() + "/Unit2.pas", twoUpper = FolderA() + "/UNIT2.PAS";
    WriteFile(two, "two\n");
    struct TStep {
        const char* Name;
        std::function<SCCRTN()> Run;
        const char* Once;  // a message that appears exactly once, if any
    };
    const std::string p = Pas(), d = Dfm(), folder = FolderA();
    auto history = [this](const std::vector<std::string>& names) {
        auto ptrs = Ptrs(names);
        return SccHistory(Alice.Ctx(), nullptr, SccLong(ptrs.size()), ptrs.data(), 0, nullptr);
    };
    auto runScc = [this](const std::vector<std::string>& names) {
        auto ptrs = Ptrs(names);
        return SccRunScc(Alice.Ctx(), nullptr, SccLong(ptrs.size()), ptrs.data());
    };
    const TStep steps[] = {
        {"add", [&] { return Alice.Add({two, twoUpper, two}); }, "Added $/Project1/Unit2.pas."},
        {"check out", [&] { return Alice.Checkout({p, d, p}); }, "Checked out 2 files."},
        {"undo check out", [&] { return Alice.Uncheckout({p, d, p}); }, nullptr},
        {"get", [&] { return Alice.Get({d, d}); }, "Got $/Project1/Unit1.dfm version 1."},
        {"get folders", [&] { return Alice.Get({folder, folder}, SCC_GET_ALL); }, "Got 3 files."},
        {"history", [&] { return history({p, p}); }, "History of $/Project1/Unit1.pas:"},
        {"properties", [&] { return runScc({p, p}); }, "Properties of $/Project1/Unit1.pas:"},
        {"remove", [&] { return Alice.Remove({two, two}); }, "Removed 1 file from source control"},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.Name);
        Messages().clear();
        EXPECT_EQ(step.Run(), SCC_OK) << MessageText(SCC_MSG_ERROR);
        EXPECT_EQ(MessageText(SCC_MSG_ERROR), "");
        if (step.Once) {
            EXPECT_EQ(CountLines(MessageText(), step.Once), 1) << MessageText();
        }
    }
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
    auto st = Alice.Statuses({Pas(), Pas(), two, two});
    EXPECT_EQ(st, (std::vector<SccLong>{SCC_STATUS_CONTROLLED, SCC_STATUS_CONTROLLED,
                                        SCC_STATUS_CONTROLLED | SCC_STATUS_DELETED,
                                        SCC_STATUS_CONTROLLED | SCC_STATUS_DELETED}));
}

TEST_F(LocalSccOps, CheckInOfUnchangedContentStoresNoVersion) {
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    ASSERT_EQ(Alice.Checkin({Pas()}, "nothing"), SCC_OK);
    std::string h = HistoryOf(Alice, Pas());
    EXPECT_EQ(h.find("Version 2"), std::string::npos) << h;
}

TEST_F(LocalSccOps, KeepCheckedOutOnCheckInAndAdd) {
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    WriteFile(Pas(), "v2\n");
    ASSERT_EQ(Alice.Checkin({Pas()}, "", SCC_KEEP_CHECKEDOUT), SCC_OK);
    EXPECT_TRUE(IsWritable(Pas()));
    EXPECT_EQ(Alice.Status(Pas()) & SCC_STATUS_CHECKEDOUT, SCC_STATUS_CHECKEDOUT);
    EXPECT_EQ(Alice.Status(Pas()) & SCC_STATUS_MODIFIED, 0);
    WriteFile(FolderA() + "/Kept.pas", "k\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/Kept.pas"}, "", SCC_KEEP_CHECKEDOUT), SCC_OK);
    EXPECT_TRUE(IsWritable(FolderA() + "/Kept.pas"));
    EXPECT_TRUE(Alice.Status(FolderA() + "/Kept.pas") & SCC_STATUS_CHECKEDOUT);
}

TEST_F(LocalSccOps, CheckInOfAMissingLocalFileIsLocalFileNotFound) {
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    std::filesystem::remove(Pas());
    EXPECT_EQ(Alice.Checkin({Pas()}), SCC_E_FILENOTEXIST);
    EXPECT_TRUE(Alice.Status(Pas()) & SCC_STATUS_CHECKEDOUT);
}

TEST_F(LocalSccOps, UndoCheckOutRestoresAndKeepsTheEditsAsBackup) {
    std::string original = ReadFile(Pas());
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    WriteFile(Pas(), "my edits\n");
    ASSERT_EQ(Alice.Uncheckout({Pas()}), SCC_OK);
    EXPECT_EQ(ReadFile(Pas()), original);
    EXPECT_FALSE(IsWritable(Pas()));
    EXPECT_EQ(ReadFile(Pas() + ".qbrbak"), "my edits\n");
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
    EXPECT_EQ(Alice.Uncheckout({Pas()}), SCC_E_NOTCHECKEDOUT);
    // An unchanged file needs no backup; an existing backup is never replaced.
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    WriteFile(Pas(), "second edits\n");
    ASSERT_EQ(Alice.Uncheckout({Pas()}), SCC_OK);
    EXPECT_EQ(ReadFile(Pas() + ".qbrbak"), "my edits\n");
    EXPECT_EQ(ReadFile(Pas() + ".qbrbak2"), "second edits\n");
}

TEST_F(LocalSccOps, RemoveMarksDeletedLeavesTheFileAndAddRevivesIt) {
    ASSERT_EQ(Alice.Remove({Dfm()}, "gone"), SCC_OK);
    EXPECT_TRUE(std::filesystem::exists(Dfm()));
    EXPECT_EQ(Alice.Status(Dfm()), SCC_STATUS_CONTROLLED | SCC_STATUS_DELETED);
    EXPECT_EQ(Alice.Remove({Dfm()}), SCC_E_FILENOTCONTROLLED);
    EXPECT_EQ(Alice.Checkout({Dfm()}), SCC_E_FILENOTCONTROLLED);
    MakeWritable(Dfm());
    ASSERT_EQ(Alice.Add({Dfm()}, "back"), SCC_OK);
    EXPECT_EQ(Alice.Status(Dfm()), SCC_STATUS_CONTROLLED);
    std::string h = HistoryOf(Alice, Dfm());
    EXPECT_NE(h.find("remove"), std::string::npos) << h;
    EXPECT_NE(h.find("Version 2"), std::string::npos) << h;
}

TEST_F(LocalSccOps, RenameAndMoveCarryTheHistory) {
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    WriteFile(Pas(), "v2\n");
    ASSERT_EQ(Alice.Checkin({Pas()}, "before rename"), SCC_OK);
    std::string renamed = FolderA() + "/Main.pas";
    std::filesystem::rename(Pas(), renamed);
    ASSERT_EQ(SccRename(Alice.Ctx(), nullptr, Pas().c_str(), renamed.c_str()), SCC_OK);
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_NOTCONTROLLED);
    EXPECT_EQ(Alice.Status(renamed), SCC_STATUS_CONTROLLED);
    std::string moved = FolderA() + "/src/Main.pas";
    std::filesystem::create_directories(FolderA() + "/src");
    std::filesystem::rename(renamed, moved);
    ASSERT_EQ(SccRename(Alice.Ctx(), nullptr, renamed.c_str(), moved.c_str()), SCC_OK);
    std::string h = HistoryOf(Alice, moved);
    EXPECT_NE(h.find("before rename"), std::string::npos) << h;
    EXPECT_NE(h.find("rename (Unit1.pas -> Main.pas)"), std::string::npos) << h;
    EXPECT_NE(h.find("move (Main.pas -> src/Main.pas)"), std::string::npos) << h;
    // A name already taken, a file not controlled, a name outside the folder.
    EXPECT_EQ(SccRename(Alice.Ctx(), nullptr, moved.c_str(), Dfm().c_str()), SCC_E_FILEALREADYEXISTS);
    EXPECT_EQ(SccRename(Alice.Ctx(), nullptr, Pas().c_str(), renamed.c_str()), SCC_E_FILENOTCONTROLLED);
    EXPECT_EQ(SccRename(Alice.Ctx(), nullptr, moved.c_str(), (Work() + "/elsewhere.pas").c_str()),
              SCC_E_INVALIDFILEPATH);
}

TEST_F(LocalSccOps, BinaryAndStoreLatestOnlyFiles) {
    std::string bin = FolderA() + "/logo.res";
    std::string bytes("RES\0\x01\x02\xff", 7);
    WriteFile(bin, bytes);
    ASSERT_EQ(Alice.Add({bin}, "", SCC_ADD_STORELATEST), SCC_OK);
    ASSERT_EQ(Alice.Checkout({bin}), SCC_OK);
    WriteFile(bin, bytes + "more");
    ASSERT_EQ(Alice.Checkin({bin}), SCC_OK);
    Messages().clear();
    ASSERT_EQ(Alice.Diff(bin), SCC_OK);
    EXPECT_NE(MessageText().find("identical"), std::string::npos) << MessageText();
    Messages().clear();
    const char* n = bin.c_str();
    ASSERT_EQ(SccProperties(Alice.Ctx(), nullptr, n), SCC_OK);
    EXPECT_NE(MessageText().find("binary, only the latest version is stored"), std::string::npos) << MessageText();
    // Bob still gets the latest content byte for byte.
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_OK);
    EXPECT_EQ(ReadFile(FolderB() + "/logo.res"), bytes + "more");
}

TEST_F(LocalSccOps, QueryInfoAnswersEveryNameInOneCall) {
    WriteFile(FolderA() + "/Untracked.pas", "u\n");
    ASSERT_EQ(Alice.Checkout({Dfm()}), SCC_OK);
    std::filesystem::remove(Pas());
    auto st = Alice.Statuses({Pas(), Dfm(), FolderA() + "/Untracked.pas", Work() + "/outside.pas",
                              FolderA() + "/../alice/Unit1.pas", std::string(400, '/')});
    EXPECT_EQ(st[0], SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE);  // missing locally
    EXPECT_TRUE(st[1] & SCC_STATUS_CHECKEDOUT);
    EXPECT_EQ(st[2], SCC_STATUS_NOTCONTROLLED);
    EXPECT_EQ(st[3], SCC_STATUS_NOTCONTROLLED);
    EXPECT_EQ(st[4], SCC_STATUS_INVALID);
    EXPECT_EQ(st[5], SCC_STATUS_INVALID);
    // Get restores the missing file.
    ASSERT_EQ(Alice.Get({Pas()}), SCC_OK);
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
}

TEST_F(LocalSccOps, QueryInfoOfALongListKeepsEveryStatusInPlace) {
    // Long lists are examined in parallel; every answer must land at its own name.
    std::vector<std::string> names;
    for (int i = 0; i < 2500; ++i) {
        names.push_back(FolderA() + "/many/F" + std::to_string(i) + ".pas");
        WriteFile(names.back(), std::to_string(i) + "\n");
    }
    ASSERT_EQ(Alice.Add(names), SCC_OK);
    for (int i : {0, 1234, 2499}) Edit(names[std::size_t(i)], "changed\n");
    names.push_back(FolderA() + "/many/Untracked.pas");
    auto st = Alice.Statuses(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SccLong want = i == 2500 ? SCC_STATUS_NOTCONTROLLED
                       : (i == 0 || i == 1234 || i == 2499) ? (SCC_STATUS_CONTROLLED | SCC_STATUS_MODIFIED)
                                                            : SCC_STATUS_CONTROLLED;
        ASSERT_EQ(st[i], want) << names[i];
    }
}

TEST_F(LocalSccOps, AHandEditedReadOnlyFileShowsAsModified) {
    MakeWritable(Pas());
    WriteFile(Pas(), "hijacked\n");
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED | SCC_STATUS_MODIFIED);
    // The edit of the latest version becomes the check-out's start.
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    EXPECT_EQ(ReadFile(Pas()), "hijacked\n");
}

struct TBadName {
    const char* Label;
    std::string Name;  // "~" is replaced by alice's folder
};
void PrintTo(const TBadName& c, std::ostream* os) { *os << c.Label; }

class LocalSccBadNames : public LocalSccOps, public ::testing::WithParamInterface<TBadName> {};

TEST_P(LocalSccBadNames, EveryChangingOperationRefusesThem) {
    std::string name = GetParam().Name;
    if (name.rfind("~", 0) == 0) name = FolderA() + name.substr(1);
    if (name.rfind("#", 0) == 0) name = Work() + name.substr(1);
    // A real file there, so that only the name can be the reason.
    std::error_code ec;
    if (name.size() < 250) std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    if (name.size() < 250 && !name.empty() && name[0] == '/' && !std::filesystem::is_directory(name))
        WriteFile(name, "x\n");
    EXPECT_EQ(Alice.Add({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Checkout({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Checkin({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Uncheckout({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Remove({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Get({name}), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(Alice.Diff(name), SCC_E_INVALIDFILEPATH);
    EXPECT_FALSE(MessageText(SCC_MSG_ERROR).empty());
    // A bad name among good ones fails the call but not the good names.
    ASSERT_EQ(Alice.Checkout({Pas(), name}), SCC_E_INVALIDFILEPATH);
    EXPECT_TRUE(Alice.Status(Pas()) & SCC_STATUS_CHECKEDOUT);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccBadNames,
    ::testing::Values(TBadName{"outside", "#/outside.pas"},
                      TBadName{"sibling", "~/../bob/Unit1.pas"},
                      TBadName{"dot", "~/./Unit2.pas"},
                      TBadName{"relative", "Unit1.pas"},
                      TBadName{"empty", ""},
                      TBadName{"overlong", "~/" + std::string(300, 'a') + ".pas"},
                      TBadName{"folder itself", "~"}),
    [](const auto& p) {
        std::string s = p.param.Label;
        for (auto& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(LocalSccOps, CommentsLongerThanReportedAreRefused) {
    std::string longComment(2000, 'c');
    EXPECT_EQ(Alice.Checkout({Pas()}, longComment), SCC_E_OPNOTPERFORMED);
    EXPECT_EQ(Alice.Status(Pas()), SCC_STATUS_CONTROLLED);
}

TEST_F(LocalSccOps, GetOfFoldersRecursiveOrNot) {
    WriteFile(FolderA() + "/sub/Deep.pas", "d\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/sub/Deep.pas"}), SCC_OK);
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_OK);
    EXPECT_TRUE(std::filesystem::exists(FolderB() + "/Unit1.pas"));
    EXPECT_FALSE(std::filesystem::exists(FolderB() + "/sub/Deep.pas"));
    ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL | SCC_GET_RECURSIVE), SCC_OK);
    EXPECT_EQ(ReadFile(FolderB() + "/sub/Deep.pas"), "d\n");
    EXPECT_FALSE(IsWritable(FolderB() + "/sub/Deep.pas"));
    EXPECT_EQ(Bob.Get({FolderB() + "/NotThere.pas"}), SCC_E_FILENOTCONTROLLED);
}

TEST_F(LocalSccOps, NamesPlantedInTheRepositoryNeverLeadOutOfTheFolder) {
    // Someone with write access to the shared file gives the files names that leave the folder.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Repo().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE files SET name = '../Escaped.pas' WHERE name = 'Unit1.pas';"
                           "UPDATE files SET name = 'sub/../../Escaped.dfm' WHERE name = 'Unit1.dfm';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    EXPECT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL | SCC_GET_RECURSIVE), SCC_E_INVALIDFILEPATH);
    SccLong n = 0;
    const char** names = nullptr;
    EXPECT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, &n, &names), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(n, 0);
    SccAddFromScc(Bob.Ctx(), nullptr, nullptr, &names);
    EXPECT_FALSE(std::filesystem::exists(Work() + "/Escaped.pas"));
    EXPECT_FALSE(std::filesystem::exists(Work() + "/Escaped.dfm"));
}

TEST_F(LocalSccOps, AddFromSourceControlPlacesTheMissingFiles) {
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    SccLong n = 0;
    const char** names = nullptr;
    ASSERT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, &n, &names), SCC_OK);
    ASSERT_EQ(n, 2);
    std::set<std::string> got(names, names + n);
    EXPECT_EQ(got, (std::set<std::string>{FolderB() + "/Unit1.pas", FolderB() + "/Unit1.dfm"}));
    EXPECT_EQ(ReadFile(FolderB() + "/Unit1.dfm"), ReadFile(Dfm()));
    EXPECT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, nullptr, &names), SCC_OK);
    EXPECT_EQ(names, nullptr);
}

TEST_F(LocalSccOps, AddFromSourceControlLeavesOutNamesTooLongForTheCaller) {
    // The name fits Alice's folder (258 characters) but not Bob's, six characters longer.
    const std::size_t room = SCC_MAX_PATH - 2 - FolderA().size() - 1;
    const std::string rel = "deep/" + std::string(room - 9, 'x') + ".pas";
    WriteFile(FolderA() + "/" + rel, "long\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/" + rel}), SCC_OK);
    const std::string bob = FolderB() + std::string(FolderA().size() + 6 - FolderB().size(), 'b');
    ASSERT_EQ(Bob.Open("bob", bob, Repo()), SCC_OK);
    Messages().clear();
    SccLong n = 0;
    const char** names = nullptr;
    EXPECT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, &n, &names), SCC_OK) << MessageText(SCC_MSG_ERROR);
    ASSERT_EQ(n, 2);
    for (SccLong i = 0; i < n; ++i) EXPECT_LE(std::strlen(names[i]), std::size_t(SCC_MAX_PATH)) << names[i];
    EXPECT_FALSE(std::filesystem::exists(bob + "/deep"));
    EXPECT_NE(MessageText(SCC_MSG_WARNING).find("$/Project1/" + rel), std::string::npos) << MessageText(SCC_MSG_WARNING);
    EXPECT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, nullptr, &names), SCC_OK);
}

TEST_F(LocalSccOps, AddFromSourceControlLetsThePersonChooseOrCancel) {
    ASSERT_EQ(Alice.Checkout({Dfm()}), SCC_OK);
    std::filesystem::remove(Dfm());
    std::filesystem::remove(Pas());
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccAddFromScc", [](TCustomForm& f) {
          auto* list = dynamic_cast<TListBox*>(f.FindComponent("lbFiles"));
          ASSERT_NE(list, nullptr);
          ASSERT_EQ(list->Items()->Count(), 2);
          for (int i = 0; i < 2; ++i) EXPECT_TRUE(list->Selected(i));
          list->ClearSelection();
          dynamic_cast<TButton*>(f.FindComponent("btnOK"))->Click();  // nothing chosen: asked again
          list->SetSelected(list->Items()->IndexOf("Unit1.dfm"), true);
          dynamic_cast<TButton*>(f.FindComponent("btnOK"))->Click();
      })
        .ExpectMessageBox("Choose the files to add.", IDOK)
        .ExpectModal("FrmLocalSccAddFromScc",
                     [](TCustomForm& f) { dynamic_cast<TButton*>(f.FindComponent("btnCancel"))->Click(); });
    SccLong n = 0;
    const char** names = nullptr;
    ASSERT_EQ(SccAddFromScc(Alice.Ctx(), nullptr, &n, &names), SCC_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::string(names[0]), Dfm());
    EXPECT_TRUE(IsWritable(Dfm()));  // checked out here
    EXPECT_FALSE(std::filesystem::exists(Pas()));
    EXPECT_EQ(SccAddFromScc(Alice.Ctx(), nullptr, nullptr, &names), SCC_OK);
    // Cancelled: nothing placed, nothing handed back.
    EXPECT_EQ(SccAddFromScc(Alice.Ctx(), nullptr, &n, &names), SCC_I_OPERATIONCANCELED);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(names, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Pas()));
    EXPECT_NO_THROW(ui.Verify());
}

TEST_F(LocalSccOps, RunSccSummarizesTheProject) {
    ASSERT_EQ(Alice.Checkout({Dfm()}), SCC_OK);
    Messages().clear();
    ASSERT_EQ(SccRunScc(Alice.Ctx(), nullptr, 0, nullptr), SCC_OK);
    std::string text = MessageText();
    EXPECT_NE(text.find("Project $/Project1 in " + Repo()), std::string::npos) << text;
    EXPECT_NE(text.find("Files: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Unit1.dfm by alice"), std::string::npos) << text;
}

TEST_F(LocalSccOps, SetOptionAcceptsCancelModeAndRefusesSharing) {
    EXPECT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    EXPECT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_SHARESUBPROJ, SCC_OPT_SHARESUBPROJ_YES), SCC_E_OPNOTSUPPORTED);
}

}  // namespace
