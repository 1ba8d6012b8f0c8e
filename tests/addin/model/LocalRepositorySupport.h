#pragma once
// The sample project bound to a project of the real local repository, created through the
// provider's own dialog as the add-project command does, and the repository read as its
// administrator's tool reads it.
#include <algorithm>
#include <filesystem>
#include <set>

#include "ModelTestSupport.h"
#include "Repository.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace modeltest {

inline constexpr const char* LocalScc = "Quillbridge Local Repository";
inline constexpr const char* SccProject = "$/Project1";

// Checked on the mode bits: a test running as root may write any file.
using qbrtest::IsWritable;

// Another person on the same repository, working in a folder of their own.
class TOtherUser {
public:
    TOtherUser(const std::string& libraryPath, const std::string& user, const std::string& folder,
               const std::string& repository)
        : FLibrary(libraryPath), FContext(&FLibrary, nullptr), FFolder(folder) {
        std::filesystem::create_directories(folder);
        std::string name = user;
        if (!FContext.OpenProject(name, SccProject, repository, folder, "", false))
            throw std::runtime_error("the other user cannot open " + std::string(SccProject));
    }
    std::string File(const std::string& name) const { return FFolder + "/" + name; }
    TSccContext& Context() { return FContext; }

private:
    TSccProvider FLibrary;
    TSccContext FContext;
    std::string FFolder;
};

class LocalRepositoryTest : public ModelTest {
protected:
    void SetUp() override {
        Repository = InstallLocalScc();
        StartAddIn();
        Project = OpenDemo();
        ASSERT_FALSE(Project->IsConnected());
        // The person accepts what the dialog proposes and confirms the new repository.
        Person
            .ExpectModal("FrmLocalSccProject",
                         [&](TCustomForm& form) {
                             auto* repository = dynamic_cast<TEdit*>(form.FindComponent("edRepository"));
                             auto* project = dynamic_cast<TComboBox*>(form.FindComponent("cbProject"));
                             ASSERT_TRUE(repository && project);
                             EXPECT_EQ(repository->Text(), Repository);
                             EXPECT_EQ(project->Text(), SccProject);
                             dynamic_cast<TButton*>(form.FindComponent("btnOK"))->Click();
                         })
            .ExpectMessageBox("Create the repository * with the project $/Project1?", IDYES);
        ASSERT_TRUE(Provider()->CreateProject(Demo("Project1.dpr")));
        Person.Verify();
        Project.As<IQBRProjectImpl>()->Rebind();
        ASSERT_TRUE(Project->IsConnected());
    }

    TComPtr<IQBRProvider> Provider() const { return GlobalProviderManager->ProviderByName(LocalScc); }
    TComPtr<IQBRItem> Item(const std::string& name) const {
        return GlobalItemsManager->FindOrCreateItem(Demo(name), Project.Get());
    }
    TComPtr<IQBRItem> Added(const std::string& name) {
        TComPtr<IQBRItem> item = Item(name);
        item->Add("first", false, nullptr);
        return item;
    }
    static void Refresh() { GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll(); }

    // What the repository holds, read as the administrator's tool reads it.
    std::set<std::string> RepositoryFiles() const {
        auto repo = TRepository::Open(Repository, false);
        std::set<std::string> names;
        for (const TRepoFile& f : repo->Files(ProjectId(*repo), false)) names.insert(f.Name);
        return names;
    }
    std::vector<TRepoHistory> HistoryOf(const std::string& name) const {
        auto repo = TRepository::Open(Repository, false);
        auto file = repo->FindFile(ProjectId(*repo), name);
        if (!file) throw std::runtime_error(name + " is not in the repository");
        return repo->History(file->Id);
    }
    std::string ContentOf(const std::string& name) const {
        auto repo = TRepository::Open(Repository, false);
        return repo->Content(repo->FindFile(ProjectId(*repo), name)->Id);
    }

    std::string Repository;
    TComPtr<IQBRProject> Project;

private:
    static std::int64_t ProjectId(TRepository& repo) {
        auto project = repo.FindProject(SccProject);
        if (!project) throw std::runtime_error("no project " + std::string(SccProject));
        return project->Id;
    }
};

}  // namespace modeltest
