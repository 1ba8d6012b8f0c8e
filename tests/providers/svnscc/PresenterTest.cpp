// What the provider asks the person: the password when no setting gives one, and the project.
#include <cstring>

#include "SvnSccFixture.h"
#include "vcl/Presenter.h"

namespace svntest {
namespace {

SCCRTN OpenWithoutSetting(void* ctx, const std::string& user, const std::string& folder, const std::string& url) {
    char u[SCC_USER_LEN + 1] = {};
    std::strncpy(u, user.c_str(), SCC_USER_LEN);
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, url.c_str(), SCC_PRJPATH_LEN);
    unsetenv("QBR_SVN_PASSWORD");
    return SccOpenProject(ctx, nullptr, u, "Project1", folder.c_str(), aux, "", TextOut,
                          SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN);
}

TEST_F(SvnSccTest, ThePersonGivesThePasswordAgainWhenRefusedAndOnlyOnce) {
    TScriptedPresenter person;
    person.ExpectInputQuery("Password of alice for *", "guess")
        .ExpectInputQuery("The server refused the password. Password of alice for *", "alice-pw");
    ASSERT_EQ(OpenWithoutSetting(Alice.Ctx(), "alice", FolderA(), Server->Url()), SCC_OK) << MessageText();
    // Later calls of the session use what was given, without asking.
    qbrtest::WriteFile(A("Unit1.pas"), "unit Unit1;\n");
    EXPECT_EQ(Alice.Add({A("Unit1.pas")}), SCC_OK) << MessageText();
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), SCC_STATUS_CONTROLLED);
    EXPECT_NO_THROW(person.Verify());
}

TEST_F(SvnSccTest, ThePersonCancellingThePasswordFailsTheCall) {
    TScriptedPresenter person;
    person.ExpectInputQuery("Password of bob for *", std::nullopt);
    EXPECT_EQ(OpenWithoutSetting(Bob.Ctx(), "bob", FolderB(), Server->Url()), SCC_E_INVALIDUSER);
    EXPECT_NO_THROW(person.Verify());
}

TEST_F(SvnSccTest, ChoosingAProjectCreatesItsFolderWhenAllowed) {
    TScriptedPresenter person;
    setenv("QBR_SVN_PASSWORD", "alice-pw", 1);
    char user[SCC_USER_LEN + 1] = "alice";
    char project[SCC_PRJPATH_LEN + 1] = "Project2";
    char local[SCC_MAX_PATH + 1] = {};
    char aux[SCC_PRJPATH_LEN + 1] = {};
    person.ExpectInputQuery("Repository URL*", Server->Url())
        .ExpectInputQuery("Folder in the repository", "Team/Project2");
    BOOL isNew = FALSE;
    // Creating not allowed: an unknown folder is refused.
    EXPECT_EQ(SccGetProjPath(Alice.Ctx(), nullptr, user, project, local, aux, FALSE, &isNew), SCC_E_UNKNOWNPROJECT);
    person.ExpectInputQuery("Repository URL*", Server->Url())
        .ExpectInputQuery("Folder in the repository", "Team/Project2");
    isNew = TRUE;
    ASSERT_EQ(SccGetProjPath(Alice.Ctx(), nullptr, user, project, local, aux, FALSE, &isNew), SCC_OK) << MessageText();
    EXPECT_EQ(isNew, TRUE);
    EXPECT_EQ(std::string(aux), Server->Url());
    EXPECT_STREQ(project, "Team/Project2");
    // Asked again, the folder is listed and not created twice.
    person.ExpectInputQuery("Repository URL*", Server->Url())
        .ExpectInputQuery("Folder in the repository (Team)", "Team/Project2");
    ASSERT_EQ(SccGetProjPath(Alice.Ctx(), nullptr, user, project, local, aux, FALSE, &isNew), SCC_OK) << MessageText();
    EXPECT_EQ(isNew, FALSE);
    unsetenv("QBR_SVN_PASSWORD");
    EXPECT_NO_THROW(person.Verify());
}

}  // namespace
}  // namespace svntest
