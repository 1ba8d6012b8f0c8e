// SccGetProjPath through the presenter: the repository file in a file dialog, the project in an
// input box (with the existing projects listed), the local folder in a folder dialog when the
// caller allows changing it. Creating happens only when the caller allows it.
#include "ProjPathDialog.h"

#include <cstring>
#include <filesystem>

#include "vcl/Presenter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Quillbridge Local Repository";
// The add-in's project-name buffer holds 260 characters, less than the API's 300.
constexpr std::size_t kProjNameMax = SCC_MAX_PATH;

bool Read(const char* s, std::size_t max, std::string& out) {
    if (!s) {
        out.clear();
        return true;
    }
    std::size_t len = strnlen(s, max + 1);
    if (len > max) return false;
    out.assign(s, len);
    return true;
}

void Write(char* buf, std::size_t max, const std::string& s) {
    std::size_t n = std::min(s.size(), max);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
}

void Tell(HWND owner, const std::string& text, UINT icon) { MessageBox(owner, text, kCaption, MB_OK | icon); }

}  // namespace

SCCRTN RunProjPathDialog(TLocalSccContext& ctx, HWND owner, char* user, char* projName, char* localPath,
                         char* auxProjPath, BOOL allowChangePath, BOOL* isNew) {
    if (!user || !projName || !localPath || !auxProjPath) return SCC_E_NONSPECIFICERROR;
    std::string userName, proposed, folder, aux;
    if (!Read(user, SCC_USER_LEN, userName))
        return ctx.Error(SCC_E_INVALIDUSER, "The user name is longer than 31 characters.");
    if (!Read(projName, kProjNameMax, proposed))
        return ctx.Error(SCC_E_PROJSYNTAXERR, "The project name is longer than 260 characters.");
    if (!Read(localPath, SCC_MAX_PATH, folder))
        return ctx.Error(SCC_E_INVALIDFILEPATH, "The local path is longer than 260 characters.");
    // The aux path is an out parameter, but a caller may pass the last one used.
    if (!Read(auxProjPath, SCC_PRJPATH_LEN, aux)) aux.clear();
    const bool mayCreate = isNew && *isNew;
    if (aux.empty() || aux[0] != '/') aux = DefaultRepositoryFile();

    // 1. The repository file.
    TOpenFileParams file;
    file.Owner = owner;
    file.Save = mayCreate;  // a save dialog accepts a file that does not exist yet
    file.Title = mayCreate ? "Choose or create the repository file" : "Choose the repository file";
    file.Filter = "Quillbridge repositories (*.qbrrepo)|*.qbrrepo|Any file (*.*)|*.*";
    file.DefaultExt = "qbrrepo";
    file.InitialDir = fs::path(aux).parent_path().string();
    file.FileName = aux;
    if (!PresentOpenFileDialog(file)) return SCC_I_OPERATIONCANCELED;
    std::string repoFile = !file.Files.empty() ? file.Files[0] : file.FileName;
    if (repoFile.empty() || repoFile[0] != '/' || repoFile.size() > SCC_PRJPATH_LEN) {
        Tell(owner, "\"" + repoFile + "\" cannot be used as a repository file: it must be an absolute path of at "
                    "most 300 characters.", MB_ICONERROR);
        return SCC_I_OPERATIONCANCELED;
    }
    repoFile = fs::path(repoFile).lexically_normal().string();
    std::unique_ptr<TRepository> repo;
    try {
        repo = TRepository::Open(repoFile, mayCreate);
    } catch (const ERepositoryError& e) {
        Tell(owner, e.Message() + ".", MB_ICONERROR);
        return SCC_I_OPERATIONCANCELED;
    }

    // 2. The project: an existing one, or a new one when creating is allowed.
    auto projects = repo->Projects();
    std::string list;
    for (std::size_t i = 0; i < projects.size() && i < 12; ++i) list += (i ? ", " : "") + projects[i].Path;
    if (projects.size() > 12) list += ", ...";
    std::string value = NormalProjectPath(proposed);
    if (value.empty()) value = projects.empty() ? "$/Project1" : projects[0].Path;
    std::string prompt = std::string(mayCreate ? "Project to use or create" : "Project to use") + " in " + repoFile +
                         (list.empty() ? " (it holds no projects yet)" : " (projects: " + list + ")") + ":";
    std::optional<TRepoProject> chosen;
    bool created = false;
    while (!chosen) {
        if (!InputQuery(kCaption, prompt, value)) return SCC_I_OPERATIONCANCELED;
        std::string path = NormalProjectPath(value);
        if (path.empty() || path.size() > kProjNameMax) {
            Tell(owner, "\"" + value + "\" is not a project name. Use a path like $/Project1.", MB_ICONERROR);
            continue;
        }
        chosen = repo->FindProject(path);
        if (chosen) break;
        if (!mayCreate) {
            Tell(owner, "There is no project " + path + " in " + repoFile + ".", MB_ICONERROR);
            continue;
        }
        if (MessageBox(owner, "Create the project " + path + " in " + repoFile + "?", kCaption,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        TRepoTransaction t(*repo);
        chosen = repo->FindProject(path);
        if (!chosen) {
            chosen = repo->CreateProject(path, "");
            created = true;
        }
        t.Commit();
    }

    // 3. The local folder, when the caller lets it change.
    if (allowChangePath) {
        TBrowseFolderParams browse;
        browse.Owner = owner;
        browse.Title = "Local folder for " + chosen->Path;
        browse.Folder = folder.empty() ? fs::current_path().string() : folder;
        if (!PresentBrowseFolder(browse)) return SCC_I_OPERATIONCANCELED;
        if (browse.Folder.empty() || browse.Folder[0] != '/' || browse.Folder.size() > SCC_MAX_PATH) {
            Tell(owner, "\"" + browse.Folder + "\" cannot be used as the local folder.", MB_ICONERROR);
            return SCC_I_OPERATIONCANCELED;
        }
        Write(localPath, SCC_MAX_PATH, NormalFolder(browse.Folder));
    }
    if (userName.empty()) Write(user, SCC_USER_LEN, LoginName().substr(0, SCC_USER_LEN));
    Write(projName, kProjNameMax, chosen->Path);
    Write(auxProjPath, SCC_PRJPATH_LEN, repoFile);
    if (isNew) *isNew = created ? TRUE : FALSE;
    if (created) ctx.Info("Created the project " + chosen->Path + " in " + repoFile + ".");
    return SCC_OK;
}
