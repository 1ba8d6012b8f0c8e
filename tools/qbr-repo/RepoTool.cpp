#include "RepoTool.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <unordered_map>

#include "Repository.h"
#include "sccapi/SccApi.h"

namespace {

const char* kUsage =
    "usage: qbr-repo <command> <repository file> [arguments]\n"
    "  create <repo> [project...]            create the repository (and projects like $/Project1)\n"
    "  projects <repo>                       list the projects\n"
    "  files <repo> <project> [--removed]    list the files with their latest versions\n"
    "  history <repo> <project> <file>       show a file's history\n"
    "  checkouts <repo> [project]            list the check-outs\n"
    "  undo-checkout <repo> <project> <file> [--user <name>] [--folder <path>]\n"
    "                                        end another user's check-out (the administrator's task)\n"
    "  verify <repo>                         check the repository's integrity\n";

std::string ProjectPath(std::string p) {
    if (std::string normal = NormalProjectPath(p); !normal.empty()) return normal;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.rfind("$/", 0) != 0) p = "$/" + p;
    while (p.size() > 2 && p.back() == '/') p.pop_back();
    return p;
}

std::string Pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

TRepoProject NeedProject(TRepository& repo, const std::string& name) {
    auto p = repo.FindProject(ProjectPath(name));
    if (!p) throw ERepositoryError(-2, "no project " + ProjectPath(name) + " in " + repo.FileName());
    return *p;
}

TRepoFile NeedFile(TRepository& repo, const TRepoProject& project, const std::string& name) {
    std::string rel = name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (rel.rfind(project.Path + "/", 0) == 0) rel = rel.substr(project.Path.size() + 1);
    auto f = repo.FindFile(project.Id, rel);
    if (!f) f = repo.FindDeleted(project.Id, rel);
    if (!f) throw ERepositoryError(-11, "no file " + rel + " in " + project.Path);
    return *f;
}

// Takes "--name value" out of args.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            if (i + 1 >= args.size()) throw ERepositoryError(0, name + " needs a value");
            value = args[i + 1];
            args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
            return true;
        }
    return false;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

int Usage(std::ostream& err, const std::string& why) {
    if (!why.empty()) err << "qbr-repo: " << why << "\n";
    err << kUsage;
    return 2;
}

}  // namespace

int RunRepoTool(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    if (args.empty() || args[0] == "--help" || args[0] == "-h") return Usage(args.empty() ? err : out, "");
    const std::string cmd = args[0];
    args.erase(args.begin());
    try {
        std::string user, folder;
        bool removed = false;
        if (cmd == "undo-checkout") {
            TakeOption(args, "--user", user);
            TakeOption(args, "--folder", folder);
        }
        if (cmd == "files") removed = TakeFlag(args, "--removed");
        for (auto& a : args)
            if (a.rfind("--", 0) == 0) return Usage(err, "unknown option " + a);
        auto need = [&](std::size_t min, std::size_t max) {
            if (args.size() < min || args.size() > max) throw ERepositoryError(0, "wrong number of arguments");
        };
        if (cmd == "create") {
            need(1, 1000);
            // A project the provider could not open is never made.
            for (std::size_t i = 1; i < args.size(); ++i) {
                std::string path = NormalProjectPath(args[i]);
                if (path.empty() || path.size() > std::size_t(SCC_MAX_PATH))
                    throw ERepositoryError(SCC_E_PROJSYNTAXERR, "\"" + args[i].substr(0, 80) +
                                                                    "\" is not a project path like $/Project1 "
                                                                    "of at most 260 characters");
            }
            auto repo = TRepository::Open(args[0], true);
            for (std::size_t i = 1; i < args.size(); ++i) {
                std::string path = ProjectPath(args[i]);
                TRepoTransaction t(*repo);
                if (repo->FindProject(path)) {
                    out << path << " exists already\n";
                    continue;
                }
                repo->CreateProject(path, "");
                t.Commit();
                out << "created " << path << "\n";
            }
            out << "repository " << repo->FileName() << " is ready\n";
            return 0;
        }
        if (cmd != "projects" && cmd != "files" && cmd != "history" && cmd != "checkouts" &&
            cmd != "undo-checkout" && cmd != "verify")
            return Usage(err, "unknown command " + cmd);
        if (args.empty()) return Usage(err, "the repository file is missing");
        auto repo = TRepository::Open(args[0], false);
        if (cmd == "projects") {
            need(1, 1);
            for (auto& p : repo->Projects())
                out << Pad(p.Path, 30) << " " << repo->Files(p.Id, false).size() << " files, created "
                    << RepoTimeText(p.Created) << (p.Comment.empty() ? "" : ", " + p.Comment) << "\n";
            return 0;
        }
        if (cmd == "files") {
            need(2, 2);
            TRepoProject p = NeedProject(*repo, args[1]);
            for (auto& f : repo->Files(p.Id, removed)) {
                if (f.Deleted && !removed) continue;
                out << Pad(f.Name, 40) << " v" << f.Version << "  " << f.Size << " bytes  "
                    << (f.Kind == TFileKind::Binary ? "binary" : "text") << (f.Deleted ? "  removed" : "") << "\n";
            }
            return 0;
        }
        if (cmd == "history") {
            need(3, 3);
            TRepoProject p = NeedProject(*repo, args[1]);
            TRepoFile f = NeedFile(*repo, p, args[2]);
            out << "History of " << p.Path << "/" << f.Name << (f.Deleted ? " (removed)" : "") << ":\n";
            auto h = repo->History(f.Id);
            for (auto it = h.rbegin(); it != h.rend(); ++it) {
                out << "  Version " << it->Version << "  " << RepoTimeText(it->Time) << "  " << it->User << "  "
                    << it->Action;
                if (!it->Detail.empty()) out << " (" << it->Detail << ")";
                if (!it->Comment.empty()) out << ": " << it->Comment;
                out << "\n";
            }
            return 0;
        }
        if (cmd == "checkouts") {
            need(1, 2);
            std::vector<TRepoProject> projects;
            if (args.size() == 2)
                projects.push_back(NeedProject(*repo, args[1]));
            else
                projects = repo->Projects();
            int n = 0;
            for (auto& p : projects) {
                std::unordered_map<std::int64_t, std::string> names;
                for (auto& f : repo->Files(p.Id, true)) names[f.Id] = f.Name;
                for (auto& c : repo->Checkouts(p.Id)) {
                    ++n;
                    out << p.Path << "/" << names[c.FileId] << "  " << c.User << "  " << c.Folder << "  "
                        << RepoTimeText(c.Time) << (c.Comment.empty() ? "" : "  " + c.Comment) << "\n";
                }
            }
            if (!n) out << "no check-outs\n";
            return 0;
        }
        if (cmd == "undo-checkout") {
            need(3, 3);
            TRepoTransaction t(*repo);
            TRepoProject p = NeedProject(*repo, args[1]);
            TRepoFile f = NeedFile(*repo, p, args[2]);
            auto cos = repo->CheckoutsOf(f.Id);
            std::vector<TRepoCheckout> chosen;
            for (auto& c : cos) {
                bool userOk = user.empty() || std::equal(user.begin(), user.end(), c.User.begin(), c.User.end(),
                                                         [](char a, char b) {
                                                             return std::tolower(static_cast<unsigned char>(a)) ==
                                                                    std::tolower(static_cast<unsigned char>(b));
                                                         });
                if (userOk && (folder.empty() || folder == c.Folder)) chosen.push_back(c);
            }
            if (chosen.empty()) {
                err << "qbr-repo: " << p.Path << "/" << f.Name << " is not checked out"
                    << (user.empty() ? "" : " by " + user) << (folder.empty() ? "" : " in " + folder) << "\n";
                return 1;
            }
            if (chosen.size() > 1) {
                err << "qbr-repo: " << p.Path << "/" << f.Name
                    << " has several check-outs; choose one with --user and --folder\n";
                return 1;
            }
            const TRepoCheckout& c = chosen[0];
            repo->RemoveCheckout(f.Id, c.User, c.Folder);
            repo->AddHistory({f.Id, f.Version, "administrator", RepoNow(), "undo check out", "",
                              "of " + c.User + " in " + c.Folder});
            t.Commit();
            out << "ended the check-out of " << p.Path << "/" << f.Name << " by " << c.User << " in " << c.Folder
                << "; the local copy there stays as it is\n";
            return 0;
        }
        // verify
        need(1, 1);
        auto problems = repo->Verify();
        for (auto& pr : problems) out << pr << "\n";
        out << (problems.empty() ? "repository is sound\n"
                                 : std::to_string(problems.size()) + " problem(s) found\n");
        return problems.empty() ? 0 : 1;
    } catch (const ERepositoryError& e) {
        if (e.Code() == 0) return Usage(err, e.Message());
        err << "qbr-repo: " << e.Message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "qbr-repo: " << e.what() << "\n";
        return 1;
    }
}
