// The installed providers and the provider-level commands: browse, connect, create, open from
// source control, and the capability questions.
#include "ModelTestSupport.h"

#include "rtl/SysUtils.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "win/Registry.h"

namespace modeltest {
namespace {

TestSccProjPathAnswer Cancelled() {
    TestSccProjPathAnswer answer;
    answer.Cancel = true;
    return answer;
}
TestSccProjPathAnswer Chosen(const std::string& user, const std::string& project, const std::string& folder = "") {
    TestSccProjPathAnswer answer;
    answer.User = user;
    answer.ProjectName = project;
    answer.LocalPath = folder;
    return answer;
}

class ProvidersTest : public ModelTest {
protected:
    static TQBRProviderImpl& Impl(const TComPtr<IQBRProvider>& provider) {
        return *dynamic_cast<TQBRProviderImpl*>(provider.Get());
    }
    std::string Binding() const {
        try {
            return qbrtest::ReadFile(Demo("Qbr.SCC"));
        } catch (const std::exception&) {
            return "";
        }
    }
    static std::string UserNameSetting(const std::string& provider) {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKey(ProductIdeKey + "\\Providers\\" + provider, false)) return "<none>";
        return reg.ReadString("UserName");
    }
};

TEST_F(ProvidersTest, TheRegistryListsTheProvidersAndNamesTheCurrentOne) {
    Providers.Install("Alpha");
    Providers.Install("Beta", true);
    Providers.Install("Gamma");
    StartAddIn();
    ASSERT_EQ(GlobalProviderManager->Count(), 3);
    EXPECT_EQ(GlobalProviderManager->GetName(0), "Alpha");
    EXPECT_EQ(GlobalProviderManager->GetName(2), "Gamma");
    EXPECT_TRUE(GlobalProviderManager->HasProvider("BETA"));
    EXPECT_FALSE(GlobalProviderManager->HasProvider("Delta"));
    EXPECT_EQ(GlobalProviderManager->CurrentProvider()->Name(), "Beta");
    EXPECT_FALSE(GlobalProviderManager->ProviderByName("Delta"));
    EXPECT_THROW(GlobalProviderManager->GetName(3), Exception);
    EXPECT_THROW(GlobalProviderManager->GetName(-1), Exception);
}

TEST_F(ProvidersTest, WithoutProvidersThereIsNoCurrentOne) {
    StartAddIn();
    EXPECT_EQ(GlobalProviderManager->Count(), 0);
    EXPECT_FALSE(GlobalProviderManager->CurrentProvider());
}

TEST_F(ProvidersTest, AProviderIsLoadedOnceOnFirstUse) {
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    alpha.SetVersion(0x00010002);
    alpha.SetProviderName("Alpha SCC");
    StartAddIn();
    EXPECT_TRUE(alpha.CallsOf("SccInitialize").empty());
    TComPtr<IQBRProvider> first = GlobalProviderManager->ProviderByName("alpha");
    TComPtr<IQBRProvider> second = GlobalProviderManager->CurrentProvider();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(alpha.CallsOf("SccInitialize").size(), 1u);
    EXPECT_EQ(first->Name(), "Alpha");
    EXPECT_EQ(first->Version(), "1.2");
    EXPECT_EQ(first->SccName(), "Alpha SCC");
}

TEST_F(ProvidersTest, AProviderThatCannotBeLoadedIsTriedAgainOnTheNextRequest) {
    const std::string path = Providers.Install("Alpha", true);
    const std::string kept = path + ".kept";
    std::rename(path.c_str(), kept.c_str());
    StartAddIn();
    EXPECT_THROW(GlobalProviderManager->CurrentProvider(), Exception);
    std::rename(kept.c_str(), path.c_str());
    EXPECT_TRUE(GlobalProviderManager->CurrentProvider());
}

TEST_F(ProvidersTest, CapabilityIndexesMapToTheSccBits) {
    Providers.Install("Alpha", true);
    const struct {
        SccLong caps;
        int index;
        bool has;
    } cases[] = {
        {SCC_CAP_REMOVE, 0, true},
        {SCC_CAP_TEXTOUT, 15, true},
        {SCC_CAP_TEXTOUT, 14, false},
        {SCC_CAP_POPULATELIST, 16, true},
        {SCC_CAP_POPULATELIST, 144, true},  // taken modulo 128
        {SCC_CAP_GET_NOUI, 17, true},
        {SCC_CAP_GET_NOUI, 16, false},
        {-1, 18, false},  // undefined indexes answer no, whatever the provider has
        {-1, 127, false},
        {-1, -1, false},
    };
    // The capabilities are read when the provider starts: a fresh start for each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        StopAddIn();
        Providers.Control("Alpha").SetCapabilities(c.caps);
        StartAddIn();
        EXPECT_EQ(GlobalProviderManager->CurrentProvider()->HasCapability(c.index), c.has);
    }
}

TEST_F(ProvidersTest, CancelIsSupportedWhenTheProviderTakesTheCancelModeAndItIsSetBackAtOnce) {
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    const struct {
        const char* name;
        SccLong caps;
        SCCRTN optionResult;
        bool supports;
    } cases[] = {
        {"text output and cancel mode", SCC_CAP_TEXTOUT, SCC_OK, true},
        {"no text output", 0, SCC_OK, false},
        {"cancel mode refused", SCC_CAP_TEXTOUT, SCC_E_OPNOTSUPPORTED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StopAddIn();
        alpha.SetCapabilities(c.caps);
        alpha.SetOptionResult(SCC_OPT_HASCANCELMODE, c.optionResult);
        StartAddIn();
        TComPtr<IQBRProvider> provider = GlobalProviderManager->CurrentProvider();
        alpha.ClearCalls();
        EXPECT_EQ(provider->SupportsCancel(), c.supports);
        std::vector<SccLong> values;
        for (const auto& call : alpha.CallsOf("SccSetOption"))
            if (call.Option == SCC_OPT_HASCANCELMODE) values.push_back(call.Value);
        if (c.supports) {
            EXPECT_EQ(values, (std::vector<SccLong>{1, 0}));
        }
    }
}

TEST_F(ProvidersTest, TheUserNameIsKeptPerProviderAndWrittenOnlyWhenItChanges) {
    Providers.Install("Alpha", true);
    StartAddIn();
    TComPtr<IQBRProvider> provider = GlobalProviderManager->CurrentProvider();
    EXPECT_EQ(provider->UserName(), "");
    Impl(provider).SetUserName("ann");
    EXPECT_EQ(provider->UserName(), "ann");
    EXPECT_EQ(UserNameSetting("Alpha"), "ann");
    // Behind the add-in's back; the same name again writes nothing.
    TQBRProvidersConfig().SetProviderUserName("Alpha", "someone else");
    Impl(provider).SetUserName("ann");
    EXPECT_EQ(UserNameSetting("Alpha"), "someone else");
    // Reloading the settings takes what the options wrote.
    GlobalProviderManager->ReloadSettings();
    EXPECT_EQ(provider->UserName(), "someone else");
}

TEST_F(ProvidersTest, ReloadingTheSettingsFindsAProviderInstalledSinceStartUp) {
    Providers.Install("Alpha", true);
    StartAddIn();
    ASSERT_EQ(GlobalProviderManager->CurrentProvider()->Name(), "Alpha");
    Providers.Install("Beta", true);
    GlobalProviderManager->ReloadSettings();
    EXPECT_EQ(GlobalProviderManager->Count(), 2);
    ASSERT_TRUE(GlobalProviderManager->CurrentProvider());
    EXPECT_EQ(GlobalProviderManager->CurrentProvider()->Name(), "Beta");
}

TEST_F(ProvidersTest, ConnectingBindsTheProjectToTheChosenSccProject) {
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    alpha.AddProject(DemoProject, DemoAux);
    StartAddIn();
    TComPtr<IQBRProvider> provider = GlobalProviderManager->CurrentProvider();

    alpha.QueueProjPathAnswer(Cancelled());
    EXPECT_FALSE(provider->ConnectProject(Demo("Project1.dpr")));
    EXPECT_EQ(Binding(), "");

    alpha.QueueProjPathAnswer(Chosen("bob", DemoProject));
    EXPECT_TRUE(provider->ConnectProject(Demo("Project1.dpr")));
    const auto call = alpha.CallsOf("SccGetProjPath").back();
    EXPECT_EQ(call.LocalPath, SampleFolder());
    EXPECT_FALSE(call.AllowChangePath);
    EXPECT_FALSE(call.NewIn);
    TQBRProjectIni ini(Demo("Project1.dpr"));
    EXPECT_EQ(ini.GetProvider(), "Alpha");
    EXPECT_EQ(ini.GetProjectName(), DemoProject);
    EXPECT_EQ(ini.GetAuxPath(), DemoAux);
    EXPECT_EQ(provider->UserName(), "bob");
}

TEST_F(ProvidersTest, CreatingBindsOnlyAProjectTheProviderReallyCreated) {
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    StartAddIn();
    TComPtr<IQBRProvider> provider = GlobalProviderManager->CurrentProvider();

    // The open-with-create fails: nothing is bound, the error reaches the command.
    alpha.NextResult("SccOpenProject", SCC_E_COULDNOTCREATEPROJECT);
    EXPECT_THROW(provider->CreateProject(Demo("Project1.dpr")), ESccError);
    EXPECT_EQ(Binding(), "");
    // It answers without creating: nothing is bound, the command answers false.
    alpha.NextResult("SccOpenProject", SCC_I_FILENOTAFFECTED);
    EXPECT_FALSE(provider->CreateProject(Demo("Project1.dpr")));
    EXPECT_EQ(Binding(), "");

    EXPECT_TRUE(provider->CreateProject(Demo("Project1.dpr")));
    const auto path = alpha.CallsOf("SccGetProjPath").back();
    EXPECT_EQ(path.ProjectName, "Project1");
    EXPECT_TRUE(path.NewIn);
    const auto open = alpha.CallsOf("SccOpenProject").back();
    EXPECT_EQ(open.Flags, SCC_OP_SILENTOPEN | SCC_OP_CREATEIFNEW);
    EXPECT_EQ(open.LocalPath, SampleFolder());
    EXPECT_TRUE(alpha.HasProject("Project1"));
    EXPECT_EQ(TQBRProjectIni(Demo("Project1.dpr")).GetProjectName(), "Project1");
    // The short-lived context is gone again.
    EXPECT_EQ(alpha.LiveContexts(), 1);
}

class OpenFromSourceControlTest : public ProvidersTest {
protected:
    void Browse(const std::string& folder, std::vector<TestSccPopulate> listed) {
        ForceDirectories(folder);
        Providers.Install("Alpha", true);
        TestSccControl& alpha = Providers.Control("Alpha");
        alpha.AddProject(DemoProject, DemoAux);
        alpha.QueueProjPathAnswer(Chosen("", DemoProject, folder));
        TestSccStep populate;
        populate.Populate = std::move(listed);
        alpha.Queue("SccPopulateList", populate);
        StartAddIn();
    }
    std::string Folder() const { return Work() + "/Fetched"; }
};

TEST_F(OpenFromSourceControlTest, AFolderWithAProjectFileGetsItsSectionAndTheFolderIsAnswered) {
    Browse(Folder(), {{true, 1, Folder() + "/Project1.dpr"}, {true, 1, Folder() + "/Unit1.pas"}});
    Person.ExpectMessageBox("Would you like to do a recursive Get of the project?", IDYES);
    std::string folder = "stale";
    GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    EXPECT_EQ(folder, Folder());
    TestSccControl& alpha = Providers.Control("Alpha");
    const auto get = alpha.CallsOf("SccGet").back();
    EXPECT_EQ(get.Flags, SCC_GET_ALL | SCC_GET_RECURSIVE);
    EXPECT_EQ(get.Files, std::vector<std::string>{Folder()});
    const auto listed = alpha.CallsOf("SccPopulateList").back();
    EXPECT_EQ(listed.Flags, SCC_PL_DIR);
    EXPECT_EQ(qbrtest::ReadFile(Folder() + "/Qbr.SCC").find("[Default]"), std::string::npos);
    TQBRProjectIni ini(Folder() + "/Project1.dpr");
    EXPECT_EQ(ini.GetProvider(), "Alpha");
    EXPECT_EQ(ini.GetProjectName(), DemoProject);
}

TEST_F(OpenFromSourceControlTest, AFolderWithoutProjectFilesGetsTheDefaultSection) {
    Browse(Folder(), {{true, 1, Folder() + "/Unit1.pas"}});
    Person.ExpectMessageBox("Would you like to do a recursive Get of the project?", IDNO);
    std::string folder;
    GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    EXPECT_EQ(folder, Folder());
    EXPECT_EQ(Providers.Control("Alpha").CallsOf("SccGet").back().Flags, SCC_GET_ALL);
    EXPECT_EQ(TQBRProjectIni(Folder() + "/Default").GetProjectName(), DemoProject);
}

TEST_F(OpenFromSourceControlTest, ProjectFilesListedOutsideTheFolderAreReportedAndNotBound) {
    const std::string outside = Work() + "/Elsewhere/Evil.dpr";
    Browse(Folder(), {{true, 1, outside}, {true, 1, Folder() + "/../Sneaky.dpr"}, {true, 1, "Relative.dpr"},
                      {true, 1, Folder() + "/Project1.dpr"}});
    Person.ExpectMessageBox("Would you like to do a recursive Get of the project?", IDYES);
    Person.ExpectMessageBox("These project files lie outside " + Folder() + " and were not bound:*Evil.dpr*", IDOK);
    std::string folder;
    GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    EXPECT_EQ(folder, Folder());
    EXPECT_FALSE(FileExists(Work() + "/Elsewhere/Qbr.SCC"));
    EXPECT_FALSE(FileExists(Work() + "/Qbr.SCC"));
    EXPECT_TRUE(TQBRProjectIni(Folder() + "/Project1.dpr").IsBound());
}

TEST_F(OpenFromSourceControlTest, ACancelledBrowseOrAnUnknownProjectDoesNothing) {
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    StartAddIn();
    alpha.QueueProjPathAnswer(Cancelled());
    alpha.QueueProjPathAnswer(Chosen("", "$/Unknown", Folder()));
    std::string folder = "x";
    GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    EXPECT_EQ(folder, "");
    GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(alpha.CallsOf("SccGet").empty());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

}  // namespace
}  // namespace modeltest
