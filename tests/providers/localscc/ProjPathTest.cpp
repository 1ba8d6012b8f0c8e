// SccGetProjPath: choosing or creating a repository and a project through the presenter.
#include <cstring>
#include <filesystem>

#include "LocalSccFixture.h"
#include "vcl/Presenter.h"

using namespace lsctest;

namespace {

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

TEST_F(LocalSccProjPath, CreatesANewProjectThatCanThenBeOpened) {
    TScriptedPresenter ui;
    std::string repo = Prefix() + "/repos/new.qbrrepo";
    ui.ExpectOpenFile("Choose or create the repository file", std::vector<std::string>{repo})
        .ExpectInputQuery("Project to use or create in * (it holds no projects yet):", std::string("Project2"))
        .ExpectMessageBox("Create the project $/Project2 in *?", IDYES);
    BOOL isNew = TRUE;
    ASSERT_EQ(Call("Project2", FolderA(), false, isNew), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(isNew, TRUE);
    EXPECT_STREQ(FProj, "$/Project2");
    EXPECT_EQ(std::string(FAux), repo);
    EXPECT_EQ(std::string(FLocal), FolderA());
    EXPECT_EQ(Alice.Open("alice", FolderA(), FAux, FProj, SCC_OP_SILENTOPEN), SCC_OK);
}

TEST_F(LocalSccProjPath, ChoosesAnExistingProjectAndTheLocalFolder) {
    TScriptedPresenter ui;
    ui.ExpectOpenFile("Choose the repository file", std::vector<std::string>{Repo()})
        .ExpectInputQuery("Project to use in * (projects: $/Project1):", std::string("project1"))
        .ExpectBrowseFolder("Local folder for $/Project1", FolderB());
    BOOL isNew = FALSE;
    ASSERT_EQ(Call("", "", true, isNew), SCC_OK);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_EQ(isNew, FALSE);
    EXPECT_STREQ(FProj, "$/Project1");
    EXPECT_EQ(std::string(FLocal), FolderB());
    EXPECT_EQ(std::string(FAux), Repo());
}

TEST_F(LocalSccProjPath, AnUnknownProjectIsNotCreatedWithoutLeave) {
    TScriptedPresenter ui;
    ui.ExpectOpenFile("Choose the repository file", std::vector<std::string>{Repo()})
        .ExpectInputQuery("Project to use in *", std::string("$/Other"))
        .ExpectMessageBox("There is no project $/Other in *.", IDOK)
        .ExpectInputQuery("Project to use in *", std::string("$/a/../b"))
        .ExpectMessageBox("\"$/a/../b\" is not a project name. Use a path like $/Project1.", IDOK)
        .ExpectInputQuery("Project to use in *", std::nullopt);
    BOOL isNew = FALSE;
    EXPECT_EQ(Call("Other", FolderA(), false, isNew), SCC_I_OPERATIONCANCELED);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_STREQ(FProj, "Other");
    EXPECT_STREQ(FAux, "");
}

TEST_F(LocalSccProjPath, CancellingOrAMissingRepositoryChangesNothing) {
    {
        TScriptedPresenter ui;
        ui.ExpectOpenFile("Choose the repository file", std::vector<std::string>{});
        BOOL isNew = FALSE;
        EXPECT_EQ(Call("Project1", FolderA(), false, isNew), SCC_I_OPERATIONCANCELED);
        EXPECT_NO_THROW(ui.Verify());
    }
    {
        TScriptedPresenter ui;
        std::string missing = Prefix() + "/none.qbrrepo";
        ui.ExpectOpenFile("Choose the repository file", std::vector<std::string>{missing})
            .ExpectMessageBox("The repository \"" + missing + "\" does not exist.", IDOK);
        BOOL isNew = FALSE;
        EXPECT_EQ(Call("Project1", FolderA(), false, isNew), SCC_I_OPERATIONCANCELED);
        EXPECT_NO_THROW(ui.Verify());
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

}  // namespace
