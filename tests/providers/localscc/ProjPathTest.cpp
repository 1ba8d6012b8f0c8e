// SccGetProjPath: the provider's dialog for choosing or creating a repository and a project,
// played through the scripted presenter.
#include <cstring>
#include <filesystem>

#include "LocalSccFixture.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

using namespace lsctest;

namespace {

template <class T>
T* Find(TCustomForm& form, const std::string& name) {
    T* c = dynamic_cast<T*>(form.FindComponent(name));
    if (!c) throw std::runtime_error("no control " + name);
    return c;
}

class LocalSccProjPath : public LocalSccTest {
protected:
    void SetUp() override {
        // An existing repository holding $/Project1.
        TSession s;
        ASSERT_EQ(s.Open("setup", Work() + "/setup", Repo()), SCC_OK);
        std::strcpy(FUser, "alice");
    }
    SCCRTN Call(const std::string& proposed, const std::string& local, bool allowChange, BOOL& isNew) {
        std::memset(FProj, 0, sizeof FProj);
        std::memset(FLocal, 0, sizeof FLocal);
        std::memset(FAux, 0, sizeof FAux);
        std::strncpy(FProj, proposed.c_str(), SCC_MAX_PATH);
        std::strncpy(FLocal, local.c_str(), SCC_MAX_PATH);
        return SccGetProjPath(Alice.Ctx(), nullptr, FUser, FProj, FLocal, FAux, allowChange ? TRUE : FALSE, &isNew);
    }
    char FUser[SCC_USER_LEN + 1] = {};
    char FProj[SCC_MAX_PATH + 1] = {};  // the add-in's buffer size
    char FLocal[SCC_MAX_PATH + 1] = {};
    char FAux[SCC_PRJPATH_LEN + 1] = {};
};

TEST_F(LocalSccProjPath, CreatesANewRepositoryAndProjectThatCanThenBeOpened) {
    TScriptedPresenter ui;
    std::string repo = Prefix() + "/repos/new.qbrrepo";
    ui.ExpectModal("FrmLocalSccProject",
                   [&](TCustomForm& f) {
                       // Proposed: the repository in the prefix and the caller's project name.
                       EXPECT_EQ(Find<TEdit>(f, "edRepository")->Text(), Prefix() + "/localscc/Quillbridge.qbrrepo");
                       EXPECT_EQ(Find<TComboBox>(f, "cbProject")->Text(), "$/Project2");
                       EXPECT_FALSE(Find<TEdit>(f, "edFolder")->Enabled());
                       Find<TEdit>(f, "edRepository")->SetText(repo);
                       Find<TButton>(f, "btnOK")->Click();
                   })
        .ExpectMessageBox("Create the repository * with the project $/Project2?", IDYES);
    BOOL isNew = TRUE;
    ASSERT_EQ(Call("Project2", FolderA(), false, isNew), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(isNew, TRUE);
    EXPECT_STREQ(FProj, "$/Project2");
    EXPECT_EQ(std::string(FAux), repo);
    EXPECT_EQ(std::string(FLocal), FolderA());
    EXPECT_EQ(Alice.Open("alice", FolderA(), FAux, FProj, SCC_OP_SILENTOPEN), SCC_OK);
}

TEST_F(LocalSccProjPath, ChoosesAnExistingProjectAndTheLocalFolderByBrowsing) {
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccProject",
                   [&](TCustomForm& f) {
                       Find<TButton>(f, "btnRepository")->Click();
                       EXPECT_EQ(Find<TEdit>(f, "edRepository")->Text(), Repo());
                       auto* projects = Find<TComboBox>(f, "cbProject")->Items();
                       ASSERT_EQ(projects->Count(), 1);
                       EXPECT_EQ(projects->Get(0), "$/Project1");
                       Find<TComboBox>(f, "cbProject")->SetText("project1");
                       Find<TButton>(f, "btnFolder")->Click();
                       Find<TButton>(f, "btnOK")->Click();
                   })
        .ExpectOpenFile("Choose the repository file", std::vector<std::string>{Repo()})
        .ExpectBrowseFolder("Local folder for project1", FolderB());
    BOOL isNew = FALSE;
    ASSERT_EQ(Call("", "", true, isNew), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(isNew, FALSE);
    EXPECT_STREQ(FProj, "$/Project1");
    EXPECT_EQ(std::string(FLocal), FolderB());
    EXPECT_EQ(std::string(FAux), Repo());
}

TEST_F(LocalSccProjPath, RefusesWhatItMayNotCreateAndBadNamesUntilCancelled) {
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccProject",
                   [&](TCustomForm& f) {
                       Find<TEdit>(f, "edRepository")->SetText(Repo());
                       Find<TComboBox>(f, "cbProject")->SetText("$/Other");
                       Find<TButton>(f, "btnOK")->Click();
                       EXPECT_EQ(f.ModalResult(), mrNone);
                       Find<TComboBox>(f, "cbProject")->SetText("$/a/../b");
                       Find<TButton>(f, "btnOK")->Click();
                       Find<TEdit>(f, "edRepository")->SetText(Prefix() + "/none.qbrrepo");
                       Find<TComboBox>(f, "cbProject")->SetText("$/Project1");
                       Find<TButton>(f, "btnOK")->Click();
                       EXPECT_EQ(f.ModalResult(), mrNone);
                       Find<TButton>(f, "btnCancel")->Click();
                   })
        .ExpectMessageBox("There is no project $/Other in *.", IDOK)
        .ExpectMessageBox("\"$/a/../b\" is not a project name. Use a path like $/Project1.", IDOK)
        .ExpectMessageBox("The repository \"*/none.qbrrepo\" does not exist.", IDOK);
    BOOL isNew = FALSE;
    EXPECT_EQ(Call("Other", FolderA(), false, isNew), SCC_I_OPERATIONCANCELED);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_STREQ(FProj, "Other");
    EXPECT_STREQ(FAux, "");
    EXPECT_FALSE(std::filesystem::exists(Prefix() + "/none.qbrrepo"));
}

TEST_F(LocalSccProjPath, DecliningTheCreationCreatesNothing) {
    TScriptedPresenter ui;
    ui.ExpectModal("FrmLocalSccProject",
                   [&](TCustomForm& f) {
                       Find<TEdit>(f, "edRepository")->SetText(Repo());
                       Find<TComboBox>(f, "cbProject")->SetText("$/New");
                       Find<TButton>(f, "btnOK")->Click();
                       Find<TButton>(f, "btnCancel")->Click();
                   })
        .ExpectMessageBox("Create the project $/New in *?", IDNO);
    BOOL isNew = TRUE;
    EXPECT_EQ(Call("New", FolderA(), false, isNew), SCC_I_OPERATIONCANCELED);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/New", SCC_OP_SILENTOPEN), SCC_E_UNKNOWNPROJECT);
}

TEST_F(LocalSccProjPath, OverLongInputIsRefusedBeforeAnyDialog) {
    TScriptedPresenter ui;  // nothing expected: any dialog would fail the script
    BOOL isNew = TRUE;
    std::string longName(SCC_PRJPATH_LEN, 'p');
    std::strncpy(FLocal, FolderA().c_str(), SCC_MAX_PATH);
    EXPECT_EQ(SccGetProjPath(Alice.Ctx(), nullptr, FUser, longName.data(), FLocal, FAux, FALSE, &isNew),
              SCC_E_PROJSYNTAXERR);
    std::string longUser(40, 'u');
    EXPECT_EQ(SccGetProjPath(Alice.Ctx(), nullptr, longUser.data(), FProj, FLocal, FAux, FALSE, &isNew),
              SCC_E_INVALIDUSER);
    EXPECT_NO_THROW(ui.Verify());
}

}  // namespace
