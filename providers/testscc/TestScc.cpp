// The scripted test provider: the 23 SCC entry points over one in-memory instance per library
// file, and the control interface that tests use to script and observe it.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "sccapi/SccStrings.h"
#include "testscc/TestSccControl.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Local files

bool LocalExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SetWritable(const std::string& path, bool writable) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    mode_t mode = st.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR));
    ::chmod(path.c_str(), mode);
}

bool IsWritable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// Writes the file (also over a read-only one) and leaves it writable or read-only.
bool WriteLocal(const std::string& path, const std::string& content, bool writable) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (LocalExists(path)) SetWritable(path, true);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        if (!out) return false;
    }
    SetWritable(path, writable);
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string WithoutSpace(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

bool InFolder(const std::string& file, const std::string& folder, bool recursive) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (file.size() <= dir.size() + 1 || file.compare(0, dir.size(), dir) != 0 || file[dir.size()] != '/')
        return false;
    return recursive || file.find('/', dir.size() + 1) == std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// State

struct Project {
    std::string AuxPath;
    std::map<std::string, TestSccFile> Files;
};

struct CommandOptions {
    SCCCOMMAND Command = 0;
    SccLong Value = 0;
};

struct Context {
    int Id = 0;
    bool Open = false;
    std::string ProjectName;
    std::string LocalPath;
    std::string User;
    SccTextOutProc TextOut = nullptr;
    bool CancelMode = false;
    // The name array handed out by SccAddFromScc until the IDE asks to free it.
    std::vector<std::string> AddedNames;
    std::unique_ptr<const char*[]> AddedList;
};

const std::set<std::string>& EntryNames() {
    static const std::set<std::string> names(std::begin(SccEntryPointNames), std::end(SccEntryPointNames));
    return names;
}

std::string NameOfThisLibrary() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&TestSccControlFor), &info) || !info.dli_fname) return "testscc";
    std::string name = fs::path(info.dli_fname).filename().string();
    if (name.rfind("lib", 0) == 0) name.erase(0, 3);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.erase(name.size() - 3);
    return name.empty() ? "testscc" : name;
}

class Instance final : public TestSccControl {
public:
    Instance() : FName(NameOfThisLibrary()) { Reset(); }

    // --- Control
    std::string InstanceName() const override { return FName; }

    void Reset() override {
        FProviderName = "Test SCC";
        FAuxLabel = "Test Project";
        FCaps = SCC_CAP_REMOVE | SCC_CAP_RENAME | SCC_CAP_DIFF | SCC_CAP_HISTORY | SCC_CAP_PROPERTIES |
                SCC_CAP_RUNSCC | SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_QUERYINFO | SCC_CAP_GETPROJPATH |
                SCC_CAP_ADDFROMSCC | SCC_CAP_COMMENTCHECKOUT | SCC_CAP_COMMENTCHECKIN | SCC_CAP_COMMENTADD |
                SCC_CAP_COMMENTREMOVE | SCC_CAP_TEXTOUT | SCC_CAP_POPULATELIST;
        FCheckoutCommentLen = 1024;
        FCommentLen = 1024;
        FVersion = (1 << 16) | 0;
        FOptionResults = {{SCC_OPT_EVENTQUEUE, SCC_OK},
                          {SCC_OPT_HASCANCELMODE, SCC_OK},
                          {SCC_OPT_SCCCHECKOUTONLY, SCC_OK},
                          {SCC_OPT_SHARESUBPROJ, SCC_I_SHARESUBPROJOK}};
        FDefaultUser = "tester";
        FProjects.clear();
        FReportedStatus.clear();
        FSteps.clear();
        FProjPathAnswers.clear();
        FAdvanced.clear();
        FOptionsAnswers.clear();
        FAddFromSccAnswers.clear();
        FCalls.clear();
        FViolations.clear();
        FContexts.clear();
        FOptions.clear();
        FNextContextId = 1;
        FSeq = 0;
    }

    void SetProviderName(const std::string& name) override { FProviderName = name.substr(0, SCC_NAME_LEN); }
    void SetAuxPathLabel(const std::string& label) override { FAuxLabel = label.substr(0, SCC_AUXLABEL_LEN); }
    void SetCapabilities(SccLong caps) override { FCaps = caps; }
    SccLong Capabilities() const override { return FCaps; }
    void SetCommentLengths(SccLong checkoutComment, SccLong otherComment) override {
        FCheckoutCommentLen = checkoutComment;
        FCommentLen = otherComment;
    }
    void SetVersion(SccLong version) override { FVersion = version; }
    void SetOptionResult(SccLong option, SCCRTN result) override { FOptionResults[option] = result; }
    void SetDefaultUser(const std::string& user) override { FDefaultUser = user; }

    void AddProject(const std::string& projectName, const std::string& auxPath) override {
        FProjects[projectName].AuxPath = auxPath;
    }
    bool HasProject(const std::string& projectName) const override { return FProjects.count(projectName) != 0; }
    std::string ProjectAuxPath(const std::string& projectName) const override {
        auto p = FProjects.find(projectName);
        return p == FProjects.end() ? std::string() : p->second.AuxPath;
    }
    void PutFile(const std::string& projectName, const std::string& fileName, const TestSccFile& file) override {
        RequireProject(projectName).Files[fileName] = file;
    }
    void AddControlledFile(const std::string& projectName, const std::string& fileName,
                           const std::string& content) override {
        TestSccFile file;
        file.Content = content;
        RequireProject(projectName).Files[fileName] = file;
        if (!WriteLocal(fileName, content, false)) throw std::runtime_error("testscc: cannot write " + fileName);
    }
    std::optional<TestSccFile> FindFile(const std::string& projectName, const std::string& fileName) const override {
        auto p = FProjects.find(projectName);
        if (p == FProjects.end()) return std::nullopt;
        auto f = p->second.Files.find(fileName);
        if (f == p->second.Files.end()) return std::nullopt;
        return f->second;
    }
    void ForgetFile(const std::string& projectName, const std::string& fileName) override {
        auto p = FProjects.find(projectName);
        if (p != FProjects.end()) p->second.Files.erase(fileName);
    }
    std::vector<std::string> ProjectFiles(const std::string& projectName) const override {
        std::vector<std::string> names;
        auto p = FProjects.find(projectName);
        if (p != FProjects.end())
            for (const auto& f : p->second.Files) names.push_back(f.first);
        return names;
    }
    SccLong StatusFor(const std::string& fileName, const std::string& user) const override {
        if (auto r = FReportedStatus.find(fileName); r != FReportedStatus.end()) return r->second;
        for (const auto& p : FProjects) {
            auto f = p.second.Files.find(fileName);
            if (f != p.second.Files.end()) return StatusOf(f->second, user);
        }
        return SCC_STATUS_NOTCONTROLLED;
    }

    void SetReportedStatus(const std::string& fileName, SccLong status) override { FReportedStatus[fileName] = status; }
    void ClearReportedStatus(const std::string& fileName) override { FReportedStatus.erase(fileName); }

    void Queue(const std::string& entry, const TestSccStep& step) override {
        if (!EntryNames().count(entry)) throw std::invalid_argument("testscc: no entry point named " + entry);
        FSteps[entry].push_back(step);
    }
    void NextResult(const std::string& entry, SCCRTN result) override {
        TestSccStep step;
        step.Result = result;
        Queue(entry, step);
    }
    void QueueProjPathAnswer(const TestSccProjPathAnswer& answer) override { FProjPathAnswers.push_back(answer); }
    void SetAdvancedOptions(SCCCOMMAND command, bool has) override { FAdvanced[command] = has; }
    void QueueOptionsAnswer(const TestSccOptionsAnswer& answer) override { FOptionsAnswers.push_back(answer); }
    void QueueAddFromSccAnswer(const TestSccAddFromSccAnswer& answer) override { FAddFromSccAnswers.push_back(answer); }

    std::vector<TestSccCall> Calls() const override { return {FCalls.begin(), FCalls.end()}; }
    std::vector<TestSccCall> CallsOf(const std::string& entry) const override {
        std::vector<TestSccCall> calls;
        for (const auto& c : FCalls)
            if (c.Entry == entry) calls.push_back(c);
        return calls;
    }
    std::vector<std::string> CallSequence() const override {
        std::vector<std::string> names;
        for (const auto& c : FCalls) names.push_back(c.Entry);
        return names;
    }
    void ClearCalls() override { FCalls.clear(); }
    std::vector<std::string> Violations() const override { return FViolations; }
    int LiveContexts() const override { return static_cast<int>(FContexts.size()); }

    // --- Entry points

    SccLong GetVersion() {
        TestSccCall& call = Begin("SccGetVersion", nullptr);
        call.Result = FVersion;
        return FVersion;
    }

    SCCRTN Initialize(void** context, HWND hWnd, const char* callerName, char* sccName, SccLong* caps,
                      char* auxLabel, SccLong* checkoutCommentLen, SccLong* commentLen) {
        TestSccCall& call = Begin("SccInitialize", nullptr);
        call.Window = hWnd;
        call.CallerName = SccText(callerName);
        TestSccStep step = Pop(call.Entry);
        if (!context || !sccName || !caps || !auxLabel || !checkoutCommentLen || !commentLen) {
            Violation(call, "an output argument is missing");
            return Finish(call, SCC_E_INITIALIZEFAILED);
        }
        *context = nullptr;
        // A failing initialization allocates nothing; otherwise the context exists whatever is answered.
        if (step.Result && *step.Result < 0 && !step.RunDefault) return Finish(call, *step.Result);
        auto ctx = std::make_unique<Context>();
        ctx->Id = FNextContextId++;
        call.ContextId = ctx->Id;
        *context = ctx.get();
        FContexts[ctx.get()] = std::move(ctx);
        SccWriteText(sccName, SCC_NAME_LEN, FProviderName, TSccFit::Cut);
        SccWriteText(auxLabel, SCC_AUXLABEL_LEN, FAuxLabel, TSccFit::Cut);
        *caps = FCaps;
        *checkoutCommentLen = FCheckoutCommentLen;
        *commentLen = FCommentLen;
        return Finish(call, step.Result.value_or(SCC_OK));
    }

    SCCRTN Uninitialize(void* context) {
        TestSccCall& call = Begin("SccUninitialize", context);
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        if (ctx->Open) Violation(call, "uninitialized with a project open");
        if (ctx->AddedList) Violation(call, "the SccAddFromScc list was never released");
        FContexts.erase(context);
        return Finish(call, step.Result.value_or(SCC_OK));
    }

    SCCRTN OpenProject(void* context, HWND hWnd, char* user, const char* projName, const char* localPath,
                       char* auxPath, const char* comment, SccTextOutProc textOut, SccLong flags) {
        TestSccCall& call = Begin("SccOpenProject", context);
        call.Window = hWnd;
        call.User = SccReadText(user, SCC_USER_LEN);
        call.ProjectName = SccText(projName);
        call.LocalPath = SccText(localPath);
        call.AuxPath = SccReadText(auxPath, SCC_PRJPATH_LEN);
        call.HasComment = comment != nullptr;
        call.Comment = SccText(comment);
        call.HasTextOut = textOut != nullptr;
        call.Flags = flags;
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        if (!user || !auxPath) {
            Violation(call, "the user or aux-path buffer is missing");
            return Finish(call, SCC_E_UNKNOWNERROR);
        }
        if (ctx->Open) {
            Violation(call, "a project is already open in this context");
            return Finish(call, SCC_E_PROJECTALREADYOPEN);
        }
        return Run(call, ctx, step, textOut, [&]() -> SCCRTN {
            auto p = FProjects.find(call.ProjectName);
            if (p == FProjects.end()) {
                if (!(flags & SCC_OP_CREATEIFNEW)) return SCC_E_UNKNOWNPROJECT;
                p = FProjects.emplace(call.ProjectName, Project{}).first;
                p->second.AuxPath = call.AuxPath.empty() ? DefaultAuxPath(call.ProjectName) : call.AuxPath;
            }
            std::string who = call.User.empty() ? FDefaultUser : call.User;
            SccWriteText(user, SCC_USER_LEN, who, TSccFit::Cut);
            if (call.AuxPath.empty()) SccWriteText(auxPath, SCC_PRJPATH_LEN, p->second.AuxPath, TSccFit::Cut);
            ctx->Open = true;
            ctx->ProjectName = call.ProjectName;
            ctx->LocalPath = call.LocalPath;
            ctx->User = who;
            ctx->TextOut = textOut;
            return SCC_OK;
        });
    }

    SCCRTN CloseProject(void* context) {
        TestSccCall& call = Begin("SccCloseProject", context);
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        if (!ctx->Open) {
            Violation(call, "no project is open in this context");
            return Finish(call, SCC_E_PROJNOTOPEN);
        }
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            ctx->Open = false;
            ctx->TextOut = nullptr;
            return SCC_OK;
        });
    }

    SCCRTN GetProjPath(void* context, HWND hWnd, char* user, char* projName, char* localPath, char* auxPath,
                       BOOL allowChangePath, BOOL* isNew) {
        TestSccCall& call = Begin("SccGetProjPath", context);
        call.Window = hWnd;
        call.User = SccReadText(user, SCC_USER_LEN);
        call.ProjectName = SccReadText(projName, SCC_PRJPATH_LEN);
        call.LocalPath = SccReadText(localPath, SCC_MAX_PATH);
        call.AuxPath = SccReadText(auxPath, SCC_PRJPATH_LEN);
        call.AllowChangePath = allowChangePath != 0;
        call.NewIn = isNew && *isNew;
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        if (!user || !projName || !localPath || !auxPath || !isNew) {
            Violation(call, "a buffer is missing");
            return Finish(call, SCC_E_UNKNOWNERROR);
        }
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            TestSccProjPathAnswer answer = NextProjPathAnswer(call);
            if (answer.Cancel) return SCC_I_OPERATIONCANCELED;
            std::string who = !answer.User.empty() ? answer.User : (call.User.empty() ? FDefaultUser : call.User);
            std::string name = answer.ProjectName.empty() ? call.ProjectName : answer.ProjectName;
            if (answer.Created) {
                if (!call.NewIn) Violation(call, "the script creates a project where creating is not allowed");
                if (!FProjects.count(name))
                    AddProject(name, answer.AuxPath.empty() ? DefaultAuxPath(name) : answer.AuxPath);
            }
            std::string aux = !answer.AuxPath.empty() ? answer.AuxPath : ProjectAuxPath(name);
            SccWriteText(user, SCC_USER_LEN, who, TSccFit::Cut);
            SccWriteText(projName, SCC_PRJPATH_LEN, name, TSccFit::Cut);
            if (allowChangePath && !answer.LocalPath.empty())
                SccWriteText(localPath, SCC_MAX_PATH, answer.LocalPath, TSccFit::Cut);
            SccWriteText(auxPath, SCC_PRJPATH_LEN, aux, TSccFit::Cut);
            *isNew = answer.Created ? TRUE : FALSE;
            return SCC_OK;
        });
    }

    SCCRTN Get(void* context, HWND hWnd, SccLong n, const char** names, SccLong flags, SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccGet", context, hWnd, n, names, flags, options);
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        if ((flags & SCC_GET_RECURSIVE) && !(flags & SCC_GET_ALL))
            Violation(call, "recursive get without the folder flag");
        return RunFiles(call, ctx, step, [&](const std::string& name) -> SCCRTN {
            Project& p = FProjects[ctx->ProjectName];
            if (!(flags & SCC_GET_ALL)) return GetOne(ctx, p, name);
            SCCRTN result = SCC_OK;
            for (const auto& f : p.Files) {
                if (!InFolder(f.first, name, (flags & SCC_GET_RECURSIVE) != 0)) continue;
                SCCRTN r = GetOne(ctx, p, f.first);
                if (result == SCC_OK) result = r;
            }
            return result;
        });
    }

    SCCRTN Checkout(void* context, HWND hWnd, SccLong n, const char** names, const char* comment, SccLong flags,
                    SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccCheckout", context, hWnd, n, names, flags, options);
        SetComment(call, comment);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            TestSccFile* f = LiveFile(ctx, name);
            if (!f) return SCC_E_FILENOTCONTROLLED;
            if (Has(f->CheckedOutBy, ctx->User)) return SCC_E_ALREADYCHECKEDOUT;
            if (f->Exclusive && !f->CheckedOutBy.empty()) return SCC_E_FILEOUTEXCLUSIVE;
            // Fetch the repository version unless the local copy has edits of its own.
            if (!LocalExists(name) || !IsWritable(name)) WriteLocal(name, f->Content, true);
            f->CheckedOutBy.push_back(ctx->User);
            SetWritable(name, true);
            return SCC_OK;
        });
    }

    SCCRTN Uncheckout(void* context, HWND hWnd, SccLong n, const char** names, SccLong flags, SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccUncheckout", context, hWnd, n, names, flags, options);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            TestSccFile* f = LiveFile(ctx, name);
            if (!f) return SCC_E_FILENOTCONTROLLED;
            if (!Has(f->CheckedOutBy, ctx->User)) return SCC_E_NOTCHECKEDOUT;
            Drop(f->CheckedOutBy, ctx->User);
            WriteLocal(name, f->Content, false);
            return SCC_OK;
        });
    }

    SCCRTN Checkin(void* context, HWND hWnd, SccLong n, const char** names, const char* comment, SccLong flags,
                   SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccCheckin", context, hWnd, n, names, flags, options);
        SetComment(call, comment);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            TestSccFile* f = LiveFile(ctx, name);
            if (!f) return SCC_E_FILENOTCONTROLLED;
            if (!Has(f->CheckedOutBy, ctx->User)) return SCC_E_NOTCHECKEDOUT;
            std::optional<std::string> local = ReadLocal(name);
            if (!local) return SCC_E_FILENOTEXIST;
            f->Content = *local;
            ++f->Version;
            if (!(flags & SCC_KEEP_CHECKEDOUT)) {
                Drop(f->CheckedOutBy, ctx->User);
                SetWritable(name, false);
            }
            return SCC_OK;
        });
    }

    SCCRTN Add(void* context, HWND hWnd, SccLong n, const char** names, const char* comment, SccLong* fileFlags,
               SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccAdd", context, hWnd, n, names, 0, options);
        SetComment(call, comment);
        if (fileFlags)
            for (SccLong i = 0; i < n; ++i) call.FileFlags.push_back(fileFlags[i]);
        else if (n > 0)
            Violation(call, "no per-file flags");
        std::size_t index = 0;
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            SccLong fileFlag = index < call.FileFlags.size() ? call.FileFlags[index] : 0;
            ++index;
            std::optional<std::string> local = ReadLocal(name);
            if (!local) return SCC_E_FILENOTEXIST;
            Project& p = FProjects[ctx->ProjectName];
            auto existing = p.Files.find(name);
            if (existing != p.Files.end() && !existing->second.Deleted) return SCC_E_FILEALREADYEXISTS;
            TestSccFile file;
            file.Content = *local;
            if (existing != p.Files.end()) file.Version = existing->second.Version + 1;
            bool keep = (fileFlag & SCC_KEEP_CHECKEDOUT) != 0;
            if (keep) file.CheckedOutBy.push_back(ctx->User);
            p.Files[name] = file;
            SetWritable(name, keep);
            return SCC_OK;
        });
    }

    SCCRTN Remove(void* context, HWND hWnd, SccLong n, const char** names, const char* comment, SccLong flags,
                  SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccRemove", context, hWnd, n, names, flags, options);
        SetComment(call, comment);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            Project& p = FProjects[ctx->ProjectName];
            if (!p.Files.erase(name)) return SCC_E_FILENOTCONTROLLED;
            return SCC_OK;
        });
    }

    SCCRTN Rename(void* context, HWND hWnd, const char* oldName, const char* newName) {
        TestSccCall& call = Begin("SccRename", context);
        call.Window = hWnd;
        call.Files = {SccText(oldName), SccText(newName)};
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            Project& p = FProjects[ctx->ProjectName];
            auto from = p.Files.find(call.Files[0]);
            if (from == p.Files.end()) return SCC_E_FILENOTCONTROLLED;
            if (p.Files.count(call.Files[1])) return SCC_E_FILEALREADYEXISTS;
            TestSccFile moved = from->second;
            p.Files.erase(from);
            p.Files[call.Files[1]] = moved;
            return SCC_OK;
        });
    }

    SCCRTN Diff(void* context, HWND hWnd, const char* fileName, SccLong flags, SccCmdOpts options) {
        const char* names[] = {fileName};
        TestSccCall& call = BeginFiles("SccDiff", context, hWnd, 1, names, flags, options);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            TestSccFile* f = LiveFile(ctx, name);
            if (!f) return SCC_E_FILENOTCONTROLLED;
            std::optional<std::string> local = ReadLocal(name);
            if (!local) return SCC_E_FILENOTEXIST;
            if (!(flags & SCC_DIFF_QUICK_DIFF)) return SCC_OK;  // the difference view is "shown"
            std::string a = *local, b = f->Content;
            if (flags & SCC_DIFF_IGNORECASE) a = Lower(a), b = Lower(b);
            if (flags & SCC_DIFF_IGNORESPACE) a = WithoutSpace(a), b = WithoutSpace(b);
            return a == b ? SCC_OK : SCC_I_FILEDIFFERS;
        });
    }

    SCCRTN History(void* context, HWND hWnd, SccLong n, const char** names, SccLong flags, SccCmdOpts options) {
        TestSccCall& call = BeginFiles("SccHistory", context, hWnd, n, names, flags, options);
        return RunOpenFiles(call, context, [&](Context* ctx, const std::string& name) -> SCCRTN {
            return LiveFile(ctx, name) ? SCC_OK : SCC_E_FILENOTCONTROLLED;
        });
    }

    SCCRTN Properties(void* context, HWND hWnd, const char* fileName) {
        TestSccCall& call = Begin("SccProperties", context);
        call.Window = hWnd;
        call.Files = {SccText(fileName)};
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        return Run(call, ctx, step, ctx->TextOut, [] { return SCC_OK; });
    }

    SCCRTN QueryInfo(void* context, SccLong n, const char** names, SccLong* status) {
        TestSccCall& call = BeginFiles("SccQueryInfo", context, nullptr, n, names, 0, nullptr);
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        if (n > 0 && !status) {
            Violation(call, "no status array");
            return Finish(call, SCC_E_UNKNOWNERROR);
        }
        std::size_t index = 0;
        return RunFiles(call, ctx, step, [&](const std::string& name) -> SCCRTN {
            std::size_t i = index++;
            status[i] = i < step.Statuses.size() ? step.Statuses[i] : StatusInProject(ctx, name);
            return SCC_OK;
        });
    }

    SCCRTN PopulateList(void* context, SCCCOMMAND command, SccLong n, const char** names, SccPopListFunc populate,
                        void* callerData, SccLong* status, SccLong flags) {
        TestSccCall& call = BeginFiles("SccPopulateList", context, nullptr, n, names, flags, nullptr);
        call.Command = command;
        if (status)
            for (SccLong i = 0; i < n; ++i) call.StatusesIn.push_back(status[i]);
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        if (!step.Result && !step.Populate && !(FCaps & SCC_CAP_POPULATELIST))
            return Finish(call, SCC_E_OPNOTSUPPORTED);
        if (!populate || (n > 0 && !status)) {
            Violation(call, "no callback or no status array");
            return Finish(call, SCC_E_UNKNOWNERROR);
        }
        bool folders = (flags & SCC_PL_DIR) != 0;
        std::size_t index = 0;
        SCCRTN result = RunFiles(call, ctx, step, [&](const std::string& name) -> SCCRTN {
            std::size_t i = index++;
            if (i < step.Statuses.size())
                status[i] = step.Statuses[i];
            else if (!folders)
                status[i] = StatusInProject(ctx, name);
            return SCC_OK;
        });
        if (step.Result && !step.RunDefault && !step.Populate) return result;
        std::vector<TestSccPopulate> callbacks;
        if (step.Populate) {
            callbacks = *step.Populate;
        } else if (folders) {
            // The files the repository holds directly in each folder join the IDE's list.
            for (const std::string& folder : call.Files)
                for (const auto& f : FProjects[ctx->ProjectName].Files)
                    if (InFolder(f.first, folder, false))
                        callbacks.push_back({true, StatusInProject(ctx, f.first), f.first});
        }
        for (const TestSccPopulate& cb : callbacks) {
            BOOL answer = populate(callerData, cb.Add ? TRUE : FALSE, cb.Status, cb.FileName.c_str());
            call.PopulateAnswers.push_back(answer);
            if (!answer) break;
        }
        return result;
    }

    SCCRTN GetEvents(void* context, char* fileName, SccLong* status, SccLong* eventsRemaining) {
        TestSccCall& call = Begin("SccGetEvents", context);
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        SccWriteText(fileName, SCC_MAX_PATH, "", TSccFit::Cut);
        if (status) *status = 0;
        if (eventsRemaining) *eventsRemaining = 0;
        return Finish(call, step.Result.value_or(SCC_OK));
    }

    SCCRTN RunScc(void* context, HWND hWnd, SccLong n, const char** names) {
        TestSccCall& call = BeginFiles("SccRunScc", context, hWnd, n, names, 0, nullptr);
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        return Run(call, ctx, step, ctx->TextOut, [] { return SCC_OK; });
    }

    SCCRTN GetCommandOptions(void* context, HWND hWnd, SCCCOMMAND command, SccCmdOpts* options) {
        TestSccCall& call = Begin("SccGetCommandOptions", context);
        call.Window = hWnd;
        call.Command = command;
        if (options) NoteOptions(call, *options);
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            if (!options) {
                auto a = FAdvanced.find(command);
                return a != FAdvanced.end() && a->second ? SCC_I_ADV_SUPPORT : SCC_OK;
            }
            CommandOptions* mine = nullptr;
            if (*options) {
                mine = OwnOptions(*options);
                if (!mine) {
                    Violation(call, "options not made by this provider");
                    return SCC_E_UNKNOWNERROR;
                }
            }
            TestSccOptionsAnswer answer;
            if (!FOptionsAnswers.empty()) {
                answer = FOptionsAnswers.front();
                FOptionsAnswers.pop_front();
            }
            if (answer.Cancel) return SCC_I_OPERATIONCANCELED;
            if (!mine) {
                auto made = std::make_unique<CommandOptions>();
                mine = made.get();
                mine->Command = command;
                FOptions[mine] = std::move(made);
                *options = mine;
            }
            mine->Value = answer.Value;
            return SCC_OK;
        });
    }

    SCCRTN AddFromScc(void* context, HWND hWnd, SccLong* nFiles, const char*** fileNames) {
        TestSccCall& call = Begin("SccAddFromScc", context);
        call.Window = hWnd;
        call.HasNames = fileNames && *fileNames;
        if (nFiles) call.Count = *nFiles;
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        if (!nFiles) {
            // The IDE hands the list back.
            // Releasing nothing after a cancelled dialog is fine.
            const char** given = fileNames ? *fileNames : nullptr;
            if (given && given != ctx->AddedList.get())
                Violation(call, "released a list this provider did not hand out");
            else if (!given && ctx->AddedList)
                Violation(call, "the release call did not pass the list back");
            ctx->AddedList.reset();
            ctx->AddedNames.clear();
            if (fileNames) *fileNames = nullptr;
            return Finish(call, step.Result.value_or(SCC_OK));
        }
        if (!fileNames) {
            Violation(call, "no list pointer");
            return Finish(call, SCC_E_UNKNOWNERROR);
        }
        if (!ctx->Open) return Finish(call, SCC_E_PROJNOTOPEN);
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            TestSccAddFromSccAnswer answer;
            if (!FAddFromSccAnswers.empty()) {
                answer = FAddFromSccAnswers.front();
                FAddFromSccAnswers.pop_front();
            }
            if (answer.Cancel) {
                *nFiles = 0;
                return SCC_I_OPERATIONCANCELED;
            }
            if (ctx->AddedList) Violation(call, "the previous SccAddFromScc list was never released");
            ctx->AddedNames.clear();
            for (const std::string& name : answer.Files) {
                TestSccFile* f = LiveFile(ctx, name);
                if (!f) continue;
                bool mine = Has(f->CheckedOutBy, ctx->User);
                if (!(mine && LocalExists(name))) WriteLocal(name, f->Content, mine);
                ctx->AddedNames.push_back(name);
            }
            ctx->AddedList = std::make_unique<const char*[]>(ctx->AddedNames.size() + 1);
            for (std::size_t i = 0; i < ctx->AddedNames.size(); ++i) ctx->AddedList[i] = ctx->AddedNames[i].c_str();
            ctx->AddedList[ctx->AddedNames.size()] = nullptr;
            *nFiles = static_cast<SccLong>(ctx->AddedNames.size());
            *fileNames = ctx->AddedList.get();
            call.Files = ctx->AddedNames;
            return SCC_OK;
        });
    }

    SCCRTN SetOption(void* context, SccLong option, SccLong value) {
        TestSccCall& call = Begin("SccSetOption", context);
        call.Option = option;
        call.Value = value;
        Context* ctx = Find(call, context);
        if (!ctx) return Finish(call, SCC_E_UNKNOWNERROR);
        TestSccStep step = Pop(call.Entry);
        return Run(call, ctx, step, ctx->TextOut, [&]() -> SCCRTN {
            auto r = FOptionResults.find(option);
            SCCRTN result = r == FOptionResults.end() ? SCC_E_OPNOTSUPPORTED : r->second;
            if (option == SCC_OPT_HASCANCELMODE && result == SCC_OK) ctx->CancelMode = value == SCC_OPT_HCM_YES;
            return result;
        });
    }

    void InternalError(const char* entry, const char* what) {
        FViolations.push_back(std::string(entry) + ": internal error: " + what);
    }

private:
    // --- Record helpers

    TestSccCall& Begin(const std::string& entry, void* context) {
        TestSccCall call;
        call.Seq = ++FSeq;
        call.Entry = entry;
        auto c = FContexts.find(context);
        if (c != FContexts.end()) call.ContextId = c->second->Id;
        FCalls.push_back(call);
        return FCalls.back();
    }

    TestSccCall& BeginFiles(const std::string& entry, void* context, HWND hWnd, SccLong n, const char** names,
                            SccLong flags, SccCmdOpts options) {
        TestSccCall& call = Begin(entry, context);
        call.Window = hWnd;
        call.Count = n;
        call.HasNames = names != nullptr;
        call.Flags = flags;
        NoteOptions(call, options);
        if (n > 0 && !names) {
            Violation(call, "a file count without names");
        } else {
            for (SccLong i = 0; i < n; ++i) {
                if (!names[i]) Violation(call, "a missing file name");
                call.Files.push_back(SccText(names[i]));
            }
        }
        auto c = FContexts.find(context);
        if (c != FContexts.end()) call.User = c->second->User;
        return call;
    }

    void NoteOptions(TestSccCall& call, SccCmdOpts options) {
        call.Options = options;
        if (CommandOptions* mine = OwnOptions(options)) {
            call.OptionsKnown = true;
            call.OptionsValue = mine->Value;
        } else if (options && call.Entry != "SccGetCommandOptions") {
            Violation(call, "options not made by this provider");
        }
    }

    static void SetComment(TestSccCall& call, const char* comment) {
        call.HasComment = comment != nullptr;
        call.Comment = SccText(comment);
    }

    SCCRTN Finish(TestSccCall& call, SCCRTN result) {
        call.Result = result;
        return result;
    }

    void Violation(const TestSccCall& call, const std::string& text) {
        FViolations.push_back(call.Entry + ": " + text);
    }

    Context* Find(TestSccCall& call, void* context) {
        auto c = FContexts.find(context);
        if (c == FContexts.end()) {
            Violation(call, "unknown context");
            return nullptr;
        }
        return c->second.get();
    }

    // The context and the call's step. File operations need an open project, unless the step
    // answers for the call; otherwise null with the call's result set.
    Context* FindOpen(TestSccCall& call, void* context, TestSccStep& step) {
        Context* ctx = Find(call, context);
        if (!ctx) {
            call.Result = SCC_E_UNKNOWNERROR;
            return nullptr;
        }
        step = Pop(call.Entry);
        if (!ctx->Open && !(step.Result && !step.RunDefault)) {
            call.Result = SCC_E_PROJNOTOPEN;
            return nullptr;
        }
        return ctx;
    }

    TestSccStep Pop(const std::string& entry) {
        auto s = FSteps.find(entry);
        if (s == FSteps.end() || s->second.empty()) return {};
        TestSccStep step = s->second.front();
        s->second.pop_front();
        return step;
    }

    // --- Running a call

    // Sends messages through the callback; false when the IDE asked to cancel.
    bool Send(TestSccCall& call, Context* ctx, SccTextOutProc textOut, const std::vector<TestSccMessage>& messages,
              bool& cancelled) {
        for (const TestSccMessage& m : messages) {
            if (cancelled && m.Kind != SCC_MSG_STOPCANCEL) continue;
            if (!textOut) continue;
            bool cancelOnly = m.Kind == SCC_MSG_STATUS || m.Kind == SCC_MSG_DOCANCEL;
            if (cancelOnly && !ctx->CancelMode && !m.Force) continue;
            const char* text = m.Kind == SCC_MSG_DOCANCEL ? nullptr : m.Text.c_str();
            SccLong answer = textOut(text, m.Kind);
            call.Sent.push_back({m.Kind, m.Kind == SCC_MSG_DOCANCEL ? std::string() : m.Text, answer});
            if (answer == SCC_MSG_RTN_CANCEL) cancelled = true;
        }
        return !cancelled;
    }

    SCCRTN Run(TestSccCall& call, Context* ctx, const TestSccStep& step, SccTextOutProc textOut,
               const std::function<SCCRTN()>& work) {
        bool cancelled = false;
        SCCRTN result = SCC_OK;
        if (Send(call, ctx, textOut, step.Messages, cancelled)) {
            if (!step.Result || step.RunDefault) result = work();
            if (step.Result) result = *step.Result;
        }
        Send(call, ctx, textOut, step.FinalMessages, cancelled);
        return Finish(call, cancelled ? step.CancelResult : result);
    }

    SCCRTN RunFiles(TestSccCall& call, Context* ctx, const TestSccStep& step,
                    const std::function<SCCRTN(const std::string&)>& perFile) {
        bool cancelled = false;
        SCCRTN result = SCC_OK;
        Send(call, ctx, ctx->TextOut, step.Messages, cancelled);
        bool work = !step.Result || step.RunDefault;
        for (const std::string& name : call.Files) {
            if (!Send(call, ctx, ctx->TextOut, step.PerFileMessages, cancelled)) break;
            if (!work) continue;
            SCCRTN r = perFile(name);
            call.FileResults.push_back(r);
            if (result == SCC_OK) result = r;
        }
        if (step.Result) result = *step.Result;
        Send(call, ctx, ctx->TextOut, step.FinalMessages, cancelled);
        return Finish(call, cancelled ? step.CancelResult : result);
    }

    // A file operation that needs nothing but an open project before its work on each file.
    SCCRTN RunOpenFiles(TestSccCall& call, void* context,
                        const std::function<SCCRTN(Context*, const std::string&)>& perFile) {
        TestSccStep step;
        Context* ctx = FindOpen(call, context, step);
        if (!ctx) return Finish(call, call.Result);
        return RunFiles(call, ctx, step, [&](const std::string& name) { return perFile(ctx, name); });
    }

    // --- Repository helpers

    Project& RequireProject(const std::string& projectName) {
        auto p = FProjects.find(projectName);
        if (p == FProjects.end()) p = FProjects.emplace(projectName, Project{DefaultAuxPath(projectName), {}}).first;
        return p->second;
    }

    std::string DefaultAuxPath(const std::string& projectName) const { return FName + ":" + projectName; }

    // The file in the context's project, unless it is missing or deleted.
    TestSccFile* LiveFile(Context* ctx, const std::string& name) {
        auto p = FProjects.find(ctx->ProjectName);
        if (p == FProjects.end()) return nullptr;
        auto f = p->second.Files.find(name);
        if (f == p->second.Files.end() || f->second.Deleted) return nullptr;
        return &f->second;
    }

    SccLong StatusInProject(Context* ctx, const std::string& name) const {
        if (auto r = FReportedStatus.find(name); r != FReportedStatus.end()) return r->second;
        auto p = FProjects.find(ctx->ProjectName);
        if (p == FProjects.end()) return SCC_STATUS_NOTCONTROLLED;
        auto f = p->second.Files.find(name);
        return f == p->second.Files.end() ? SCC_STATUS_NOTCONTROLLED : StatusOf(f->second, ctx->User);
    }

    static SccLong StatusOf(const TestSccFile& f, const std::string& user) {
        SccLong status = SCC_STATUS_CONTROLLED;
        if (f.Deleted) status |= SCC_STATUS_DELETED;
        bool others = false;
        for (const std::string& u : f.CheckedOutBy) {
            if (u == user)
                status |= SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER;
            else
                others = true;
        }
        if (others) status |= SCC_STATUS_OUTOTHER;
        if (f.CheckedOutBy.size() > 1) status |= SCC_STATUS_OUTMULTIPLE;
        if (f.Exclusive && !f.CheckedOutBy.empty()) status |= SCC_STATUS_OUTEXCLUSIVE;
        return status | f.ExtraStatus;
    }

    SCCRTN GetOne(Context* ctx, Project& p, const std::string& name) {
        auto f = p.Files.find(name);
        if (f == p.Files.end() || f->second.Deleted) return SCC_E_FILENOTCONTROLLED;
        // A file the user has checked out keeps its local edits.
        if (Has(f->second.CheckedOutBy, ctx->User) && LocalExists(name)) return SCC_OK;
        return WriteLocal(name, f->second.Content, false) ? SCC_OK : SCC_E_ACCESSFAILURE;
    }

    TestSccProjPathAnswer NextProjPathAnswer(const TestSccCall& call) {
        if (!FProjPathAnswers.empty()) {
            TestSccProjPathAnswer answer = FProjPathAnswers.front();
            FProjPathAnswers.pop_front();
            return answer;
        }
        // Unscripted: take the proposed project (creating it when allowed), or the only one there is.
        TestSccProjPathAnswer answer;
        if (!call.ProjectName.empty()) {
            if (!FProjects.count(call.ProjectName)) {
                if (call.NewIn)
                    answer.Created = true;
                else
                    answer.Cancel = true;
            }
        } else if (FProjects.size() == 1) {
            answer.ProjectName = FProjects.begin()->first;
        } else {
            answer.Cancel = true;
        }
        return answer;
    }

    CommandOptions* OwnOptions(SccCmdOpts options) const {
        auto o = FOptions.find(options);
        return o == FOptions.end() ? nullptr : o->second.get();
    }

    static bool Has(const std::vector<std::string>& users, const std::string& user) {
        return std::find(users.begin(), users.end(), user) != users.end();
    }
    static void Drop(std::vector<std::string>& users, const std::string& user) {
        users.erase(std::remove(users.begin(), users.end(), user), users.end());
    }

    const std::string FName;
    std::string FProviderName;
    std::string FAuxLabel;
    SccLong FCaps = 0;
    SccLong FCheckoutCommentLen = 0;
    SccLong FCommentLen = 0;
    SccLong FVersion = 0;
    std::map<SccLong, SCCRTN> FOptionResults;
    std::string FDefaultUser;
    std::map<std::string, Project> FProjects;
    std::map<std::string, SccLong> FReportedStatus;
    std::map<std::string, std::deque<TestSccStep>> FSteps;
    std::deque<TestSccProjPathAnswer> FProjPathAnswers;
    std::map<SCCCOMMAND, bool> FAdvanced;
    std::deque<TestSccOptionsAnswer> FOptionsAnswers;
    std::deque<TestSccAddFromSccAnswer> FAddFromSccAnswers;
    std::deque<TestSccCall> FCalls;  // a deque keeps references to earlier calls valid
    std::vector<std::string> FViolations;
    std::map<void*, std::unique_ptr<Context>> FContexts;
    std::map<void*, std::unique_ptr<CommandOptions>> FOptions;
    int FNextContextId = 1;
    int FSeq = 0;
};

Instance& The() {
    static Instance instance;
    return instance;
}

// No exception may cross the C boundary.
template <typename F>
SCCRTN Guard(const char* entry, F&& body) {
    try {
        return body(The());
    } catch (const std::exception& e) {
        The().InternalError(entry, e.what());
    } catch (...) {
        The().InternalError(entry, "unknown exception");
    }
    return SCC_E_UNKNOWNERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Exports

extern "C" {

TestSccControl* TestSccControlFor(const char* instanceName) {
    Instance& i = The();
    if (!instanceName || !*instanceName || Lower(instanceName) == Lower(i.InstanceName())) return &i;
    return nullptr;
}

SccLong SccGetVersion(void) {
    return Guard("SccGetVersion", [](Instance& i) { return i.GetVersion(); });
}

SCCRTN SccInitialize(void** context, HWND hWnd, const char* callerName, char* sccName, SccLong* sccCaps,
                     char* auxPathLabel, SccLong* checkoutCommentLen, SccLong* commentLen) {
    return Guard("SccInitialize", [&](Instance& i) {
        return i.Initialize(context, hWnd, callerName, sccName, sccCaps, auxPathLabel, checkoutCommentLen, commentLen);
    });
}

SCCRTN SccUninitialize(void* context) {
    return Guard("SccUninitialize", [&](Instance& i) { return i.Uninitialize(context); });
}

SCCRTN SccOpenProject(void* context, HWND hWnd, char* user, const char* projName, const char* localProjPath,
                      char* auxProjPath, const char* comment, SccTextOutProc textOut, SccLong flags) {
    return Guard("SccOpenProject", [&](Instance& i) {
        return i.OpenProject(context, hWnd, user, projName, localProjPath, auxProjPath, comment, textOut, flags);
    });
}

SCCRTN SccCloseProject(void* context) {
    return Guard("SccCloseProject", [&](Instance& i) { return i.CloseProject(context); });
}

SCCRTN SccGetProjPath(void* context, HWND hWnd, char* user, char* projName, char* localPath, char* auxProjPath,
                      BOOL allowChangePath, BOOL* isNew) {
    return Guard("SccGetProjPath", [&](Instance& i) {
        return i.GetProjPath(context, hWnd, user, projName, localPath, auxProjPath, allowChangePath, isNew);
    });
}

SCCRTN SccGet(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, SccLong flags, SccCmdOpts options) {
    return Guard("SccGet", [&](Instance& i) { return i.Get(context, hWnd, nFiles, fileNames, flags, options); });
}

SCCRTN SccCheckout(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, const char* comment,
                   SccLong flags, SccCmdOpts options) {
    return Guard("SccCheckout",
                 [&](Instance& i) { return i.Checkout(context, hWnd, nFiles, fileNames, comment, flags, options); });
}

SCCRTN SccUncheckout(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, SccLong flags,
                     SccCmdOpts options) {
    return Guard("SccUncheckout",
                 [&](Instance& i) { return i.Uncheckout(context, hWnd, nFiles, fileNames, flags, options); });
}

SCCRTN SccCheckin(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, const char* comment,
                  SccLong flags, SccCmdOpts options) {
    return Guard("SccCheckin",
                 [&](Instance& i) { return i.Checkin(context, hWnd, nFiles, fileNames, comment, flags, options); });
}

SCCRTN SccAdd(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, const char* comment,
              SccLong* fileFlags, SccCmdOpts options) {
    return Guard("SccAdd",
                 [&](Instance& i) { return i.Add(context, hWnd, nFiles, fileNames, comment, fileFlags, options); });
}

SCCRTN SccRemove(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, const char* comment,
                 SccLong flags, SccCmdOpts options) {
    return Guard("SccRemove",
                 [&](Instance& i) { return i.Remove(context, hWnd, nFiles, fileNames, comment, flags, options); });
}

SCCRTN SccRename(void* context, HWND hWnd, const char* oldName, const char* newName) {
    return Guard("SccRename", [&](Instance& i) { return i.Rename(context, hWnd, oldName, newName); });
}

SCCRTN SccDiff(void* context, HWND hWnd, const char* fileName, SccLong flags, SccCmdOpts options) {
    return Guard("SccDiff", [&](Instance& i) { return i.Diff(context, hWnd, fileName, flags, options); });
}

SCCRTN SccHistory(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, SccLong flags,
                  SccCmdOpts options) {
    return Guard("SccHistory",
                 [&](Instance& i) { return i.History(context, hWnd, nFiles, fileNames, flags, options); });
}

SCCRTN SccProperties(void* context, HWND hWnd, const char* fileName) {
    return Guard("SccProperties", [&](Instance& i) { return i.Properties(context, hWnd, fileName); });
}

SCCRTN SccQueryInfo(void* context, SccLong nFiles, const char** fileNames, SccLong* status) {
    return Guard("SccQueryInfo", [&](Instance& i) { return i.QueryInfo(context, nFiles, fileNames, status); });
}

SCCRTN SccPopulateList(void* context, SCCCOMMAND command, SccLong nFiles, const char** fileNames,
                       SccPopListFunc populate, void* callerData, SccLong* status, SccLong flags) {
    return Guard("SccPopulateList", [&](Instance& i) {
        return i.PopulateList(context, command, nFiles, fileNames, populate, callerData, status, flags);
    });
}

SCCRTN SccGetEvents(void* context, char* fileName, SccLong* status, SccLong* eventsRemaining) {
    return Guard("SccGetEvents",
                 [&](Instance& i) { return i.GetEvents(context, fileName, status, eventsRemaining); });
}

SCCRTN SccRunScc(void* context, HWND hWnd, SccLong nFiles, const char** fileNames) {
    return Guard("SccRunScc", [&](Instance& i) { return i.RunScc(context, hWnd, nFiles, fileNames); });
}

SCCRTN SccGetCommandOptions(void* context, HWND hWnd, SCCCOMMAND command, SccCmdOpts* options) {
    return Guard("SccGetCommandOptions",
                 [&](Instance& i) { return i.GetCommandOptions(context, hWnd, command, options); });
}

SCCRTN SccAddFromScc(void* context, HWND hWnd, SccLong* nFiles, const char*** fileNames) {
    return Guard("SccAddFromScc", [&](Instance& i) { return i.AddFromScc(context, hWnd, nFiles, fileNames); });
}

SCCRTN SccSetOption(void* context, SccLong option, SccLong value) {
    return Guard("SccSetOption", [&](Instance& i) { return i.SetOption(context, option, value); });
}

}  // extern "C"
