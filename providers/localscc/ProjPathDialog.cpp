// SccGetProjPath: the provider's own dialog, shown through the presenter. The person chooses the
// repository file (typed or browsed), the project (from the repository's list or typed) and,
// when the caller allows it, the local folder. A repository or project that does not exist is
// created only when the caller allows creating, and only after the person confirms it.
#include "ProjPathDialog.h"

#include <cstring>
#include <filesystem>

#include "DialogForm.h"
#include "sccapi/SccStrings.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Quillbridge Local Repository";
// The add-in's project-name buffer holds 260 characters, less than the API's 300.
constexpr std::size_t kProjNameMax = SCC_MAX_PATH;


class TProjPathForm : public TLocalSccDialog {
public:
    TProjPathForm(HWND owner, bool mayCreate, bool allowChangePath, const std::string& repoFile,
                  const std::string& project, const std::string& folder)
        : TLocalSccDialog("FrmLocalSccProject", mayCreate ? "Choose or Create a Project" : "Choose a Project", 460,
                          206),
          FOwner(owner),
          FMayCreate(mayCreate),
          FAllowChangePath(allowChangePath) {
        int y = 8;
        Label("lblRepository", "&Repository file:", y);
        edRepository = Control<TEdit>("edRepository", 8, y + 16, 360, 21);
        edRepository->SetText(repoFile);
        edRepository->OnChange = [this](TObject*) { FillProjects(); };
        btnRepository = Control<TButton>("btnRepository", 376, y + 15, 76, 23);
        btnRepository->SetCaption("&Browse...");
        btnRepository->OnClick = [this](TObject*) { BrowseRepository(); };
        y += 48;
        Label("lblProject", mayCreate ? "&Project (an existing one, or a new name):" : "&Project:", y);
        cbProject = Control<TComboBox>("cbProject", 8, y + 16, 444, 21);
        y += 48;
        Label("lblFolder", "&Local folder:", y);
        edFolder = Control<TEdit>("edFolder", 8, y + 16, 360, 21);
        edFolder->SetText(folder);
        edFolder->SetEnabled(allowChangePath);
        btnFolder = Control<TButton>("btnFolder", 376, y + 15, 76, 23);
        btnFolder->SetCaption("B&rowse...");
        btnFolder->SetEnabled(allowChangePath);
        btnFolder->OnClick = [this](TObject*) { BrowseFolder(); };
        y += 56;
        btnOK = Control<TButton>("btnOK", 292, y, 76, 25);
        btnOK->SetCaption("OK");
        btnOK->SetDefault(true);
        btnOK->OnClick = [this](TObject*) { Accept(); };
        btnCancel = Control<TButton>("btnCancel", 376, y, 76, 25);
        btnCancel->SetCaption("Cancel");
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        FillProjects();
        cbProject->SetText(project);
        if (cbProject->Text().empty())
            cbProject->SetText(cbProject->Items()->Count() ? cbProject->Items()->Get(0) : "$/Project1");
        FForm.SetActiveControl(cbProject);
    }

    bool Run() { return FForm.ShowModal() == mrOk; }

    // Set when the person pressed OK.
    std::string RepoFile, Project, Folder;
    bool Created = false;

private:
    void Label(const std::string& name, const std::string& caption, int top) {
        TLabel* l = Control<TLabel>(name, 8, top, 444, 13);
        l->SetCaption(caption);
    }
    void Tell(const std::string& text) { MessageBox(FOwner, text, kCaption, MB_OK | MB_ICONERROR); }
    bool Ask(const std::string& text) {
        return MessageBox(FOwner, text, kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

    // The projects of the repository file named, when it is one.
    void FillProjects() {
        std::string keep = cbProject ? cbProject->Text() : std::string();
        if (!cbProject) return;
        cbProject->Items()->Clear();
        std::string file = Trim(edRepository->Text());
        std::error_code ec;
        if (file.empty() || file[0] != '/' || !fs::is_regular_file(file, ec)) return;
        try {
            auto repo = TRepository::Open(file, false);
            for (auto& p : repo->Projects()) cbProject->Items()->Add(p.Path);
        } catch (const ERepositoryError&) {
            // Shown when the person presses OK.
        }
        cbProject->SetText(keep);
    }

    void BrowseRepository() {
        TOpenFileParams p;
        p.Owner = FOwner;
        p.Save = FMayCreate;  // a save dialog accepts a file that does not exist yet
        p.Title = FMayCreate ? "Choose or create the repository file" : "Choose the repository file";
        p.Filter = "Quillbridge repositories (*.qbrrepo)|*.qbrrepo|Any file (*.*)|*.*";
        p.DefaultExt = "qbrrepo";
        std::string current = Trim(edRepository->Text());
        p.FileName = current;
        p.InitialDir = fs::path(current).parent_path().string();
        if (!PresentOpenFileDialog(p)) return;
        edRepository->SetText(!p.Files.empty() ? p.Files[0] : p.FileName);
    }

    void BrowseFolder() {
        TBrowseFolderParams p;
        p.Owner = FOwner;
        p.Title = "Local folder for " + Trim(cbProject->Text());
        p.Folder = Trim(edFolder->Text());
        if (PresentBrowseFolder(p)) edFolder->SetText(p.Folder);
    }

    // Checks everything, creates what was confirmed, and closes the dialog with OK.
    void Accept() {
        std::string file = Trim(edRepository->Text());
        if (file.empty() || file[0] != '/' || file.size() > SCC_PRJPATH_LEN) {
            Tell("The repository file must be an absolute path of at most 300 characters.");
            return;
        }
        file = fs::path(file).lexically_normal().string();
        std::string project = NormalProjectPath(Trim(cbProject->Text()));
        if (project.empty() || project.size() > kProjNameMax) {
            Tell("\"" + Trim(cbProject->Text()) + "\" is not a project name. Use a path like $/Project1.");
            return;
        }
        std::string folder = Trim(edFolder->Text());
        if (FAllowChangePath && (folder.empty() || folder[0] != '/' || folder.size() > SCC_MAX_PATH)) {
            Tell("The local folder must be an absolute path of at most 260 characters.");
            return;
        }
        std::error_code ec;
        const bool exists = fs::exists(file, ec);
        if (!exists && !FMayCreate) {
            Tell("The repository \"" + file + "\" does not exist.");
            return;
        }
        try {
            std::unique_ptr<TRepository> repo;
            if (exists) {
                repo = TRepository::Open(file, FMayCreate);
                if (!repo->FindProject(project)) {
                    if (!FMayCreate) {
                        Tell("There is no project " + project + " in " + file + ".");
                        return;
                    }
                    if (!Ask("Create the project " + project + " in " + file + "?")) return;
                }
            } else if (!Ask("Create the repository " + file + " with the project " + project + "?")) {
                return;
            }
            if (!repo) repo = TRepository::Open(file, true);
            TRepoTransaction t(*repo);
            auto found = repo->FindProject(project);
            if (!found) {
                found = repo->CreateProject(project, "");
                Created = true;
            }
            t.Commit();
            Project = found->Path;
        } catch (const ERepositoryError& e) {
            Tell(e.Message() + ".");
            return;
        }
        RepoFile = file;
        Folder = FAllowChangePath ? NormalFolder(folder) : folder;
        FForm.SetModalResult(mrOk);
    }

    HWND FOwner;
    bool FMayCreate;
    bool FAllowChangePath;
    TEdit* edRepository = nullptr;
    TButton* btnRepository = nullptr;
    TComboBox* cbProject = nullptr;
    TEdit* edFolder = nullptr;
    TButton* btnFolder = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
};

}  // namespace

SCCRTN RunProjPathDialog(TLocalSccContext& ctx, HWND owner, char* user, char* projName, char* localPath,
                         char* auxProjPath, BOOL allowChangePath, BOOL* isNew) {
    if (!user || !projName || !localPath || !auxProjPath) return SCC_E_NONSPECIFICERROR;
    std::string userName, proposed, folder, aux;
    if (!SccReadText(user, SCC_USER_LEN, TSccFit::Refuse, userName))
        return ctx.Error(SCC_E_INVALIDUSER, "The user name is longer than 31 characters.");
    if (!SccReadText(projName, kProjNameMax, TSccFit::Refuse, proposed))
        return ctx.Error(SCC_E_PROJSYNTAXERR, "The project name is longer than 260 characters.");
    if (!SccReadText(localPath, SCC_MAX_PATH, TSccFit::Refuse, folder))
        return ctx.Error(SCC_E_INVALIDFILEPATH, "The local path is longer than 260 characters.");
    // The aux path is an out parameter, but a caller may pass the last one used.
    if (!SccReadText(auxProjPath, SCC_PRJPATH_LEN, TSccFit::Refuse, aux) || aux.empty() || aux[0] != '/')
        aux = DefaultRepositoryFile();
    if (folder.empty() && allowChangePath) folder = fs::current_path().string();
    const bool mayCreate = isNew && *isNew;
    TProjPathForm dialog(owner, mayCreate, allowChangePath != 0, aux, NormalProjectPath(proposed), folder);
    if (!dialog.Run()) return SCC_I_OPERATIONCANCELED;
    if (userName.empty()) SccWriteText(user, SCC_USER_LEN, LoginName(), TSccFit::Cut);
    SccWriteText(projName, kProjNameMax, dialog.Project, TSccFit::Cut);
    SccWriteText(auxProjPath, SCC_PRJPATH_LEN, dialog.RepoFile, TSccFit::Cut);
    if (allowChangePath) SccWriteText(localPath, SCC_MAX_PATH, dialog.Folder, TSccFit::Cut);
    if (isNew) *isNew = dialog.Created ? TRUE : FALSE;
    if (dialog.Created) ctx.Info("Created the project " + dialog.Project + " in " + dialog.RepoFile + ".");
    return SCC_OK;
}
