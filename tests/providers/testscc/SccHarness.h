#pragma once
// Binds a provider library the way the IDE does (dlopen and the 23 names) and drives one
// context through it, with a text-output callback that records and answers.
#include <dlfcn.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sccapi/SccApi.h"
#include "support/ProviderFixture.h"

namespace scctest {

class SccLibrary {
public:
    explicit SccLibrary(const std::string& path) {
        FHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!FHandle) throw std::runtime_error(::dlerror());
        Bind(GetVersion, "SccGetVersion");
        Bind(Initialize, "SccInitialize");
        Bind(Uninitialize, "SccUninitialize");
        Bind(OpenProject, "SccOpenProject");
        Bind(CloseProject, "SccCloseProject");
        Bind(GetProjPath, "SccGetProjPath");
        Bind(Get, "SccGet");
        Bind(Checkout, "SccCheckout");
        Bind(Uncheckout, "SccUncheckout");
        Bind(Checkin, "SccCheckin");
        Bind(Add, "SccAdd");
        Bind(Remove, "SccRemove");
        Bind(Rename, "SccRename");
        Bind(Diff, "SccDiff");
        Bind(History, "SccHistory");
        Bind(Properties, "SccProperties");
        Bind(QueryInfo, "SccQueryInfo");
        Bind(PopulateList, "SccPopulateList");
        Bind(GetEvents, "SccGetEvents");
        Bind(RunScc, "SccRunScc");
        Bind(GetCommandOptions, "SccGetCommandOptions");
        Bind(AddFromScc, "SccAddFromScc");
        Bind(SetOption, "SccSetOption");
        Bind(ControlFor, "TestSccControlFor");
    }
    ~SccLibrary() { ::dlclose(FHandle); }
    SccLibrary(const SccLibrary&) = delete;
    SccLibrary& operator=(const SccLibrary&) = delete;

    TestSccControl& Control() { return *ControlFor(nullptr); }

    SccGetVersionProc GetVersion = nullptr;
    SccInitializeProc Initialize = nullptr;
    SccUninitializeProc Uninitialize = nullptr;
    SccOpenProjectProc OpenProject = nullptr;
    SccCloseProjectProc CloseProject = nullptr;
    SccGetProjPathProc GetProjPath = nullptr;
    SccGetProc Get = nullptr;
    SccCheckoutProc Checkout = nullptr;
    SccUncheckoutProc Uncheckout = nullptr;
    SccCheckinProc Checkin = nullptr;
    SccAddProc Add = nullptr;
    SccRemoveProc Remove = nullptr;
    SccRenameProc Rename = nullptr;
    SccDiffProc Diff = nullptr;
    SccHistoryProc History = nullptr;
    SccPropertiesProc Properties = nullptr;
    SccQueryInfoProc QueryInfo = nullptr;
    SccPopulateListProc PopulateList = nullptr;
    SccGetEventsProc GetEvents = nullptr;
    SccRunSccProc RunScc = nullptr;
    SccGetCommandOptionsProc GetCommandOptions = nullptr;
    SccAddFromSccProc AddFromScc = nullptr;
    SccSetOptionProc SetOption = nullptr;
    TestSccControlForProc ControlFor = nullptr;

private:
    template <typename T>
    void Bind(T& proc, const char* name) {
        proc = reinterpret_cast<T>(::dlsym(FHandle, name));
        if (!proc) throw std::runtime_error(std::string("missing export ") + name);
    }
    void* FHandle = nullptr;
};

// The text-output callback of the tests: records every message and answers through Answer.
struct TextOutLog {
    static std::vector<std::pair<DWORD, std::string>>& Messages() {
        static std::vector<std::pair<DWORD, std::string>> messages;
        return messages;
    }
    static std::function<SccLong(DWORD kind)>& Answer() {
        static std::function<SccLong(DWORD)> answer;
        return answer;
    }
    static SccLong Callback(const char* text, DWORD kind) {
        Messages().emplace_back(kind, text ? text : "<null>");
        return Answer() ? Answer()(kind) : SCC_MSG_RTN_OK;
    }
    static void Clear() {
        Messages().clear();
        Answer() = nullptr;
    }
};

inline bool IsReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

// One initialized context of a library, optionally with a project open.
class SccSession {
public:
    explicit SccSession(SccLibrary& lib) : FLib(lib) {
        char name[SCC_NAME_LEN + 1] = {};
        char label[SCC_AUXLABEL_LEN + 1] = {};
        SccLong caps = 0, coLen = 0, len = 0;
        InitResult = lib.Initialize(&Context, nullptr, "Quillcore", name, &caps, label, &coLen, &len);
        SccName = name;
        AuxLabel = label;
        Caps = caps;
        CheckoutCommentLen = coLen;
        CommentLen = len;
    }
    ~SccSession() {
        if (Context) {
            if (Opened) FLib.CloseProject(Context);
            FLib.Uninitialize(Context);
        }
    }
    SccSession(const SccSession&) = delete;
    SccSession& operator=(const SccSession&) = delete;

    SCCRTN Open(const std::string& project, const std::string& folder, SccLong flags = SCC_OP_SILENTOPEN,
                const std::string& userIn = "") {
        char user[SCC_USER_LEN + 1] = {};
        userIn.copy(user, SCC_USER_LEN);
        char aux[SCC_PRJPATH_LEN + 1] = {};
        SCCRTN r = FLib.OpenProject(Context, nullptr, user, project.c_str(), folder.c_str(), aux, "",
                                    &TextOutLog::Callback, flags);
        User = user;
        AuxPath = aux;
        if (r == SCC_OK) Opened = true;
        return r;
    }
    SCCRTN Close() {
        Opened = false;
        return FLib.CloseProject(Context);
    }

    // The pointers point into files, which must outlive them.
    static std::vector<const char*> Names(const std::vector<std::string>& files) {
        std::vector<const char*> names;
        for (const auto& f : files) names.push_back(f.c_str());
        return names;
    }
    SCCRTN Get(const std::vector<std::string>& files, SccLong flags = 0) {
        auto n = Names(files);
        return FLib.Get(Context, nullptr, Count(files), n.data(), flags, nullptr);
    }
    SCCRTN Checkout(const std::vector<std::string>& files, const char* comment = "") {
        auto n = Names(files);
        return FLib.Checkout(Context, nullptr, Count(files), n.data(), comment, 0, nullptr);
    }
    SCCRTN Checkin(const std::vector<std::string>& files, SccLong flags = 0, const char* comment = "") {
        auto n = Names(files);
        return FLib.Checkin(Context, nullptr, Count(files), n.data(), comment, flags, nullptr);
    }
    SCCRTN Uncheckout(const std::vector<std::string>& files) {
        auto n = Names(files);
        return FLib.Uncheckout(Context, nullptr, Count(files), n.data(), 0, nullptr);
    }
    SCCRTN Add(const std::vector<std::string>& files, SccLong fileFlag = 0) {
        auto n = Names(files);
        std::vector<SccLong> flags(files.size(), fileFlag);
        return FLib.Add(Context, nullptr, Count(files), n.data(), "", flags.data(), nullptr);
    }
    SCCRTN Remove(const std::vector<std::string>& files) {
        auto n = Names(files);
        return FLib.Remove(Context, nullptr, Count(files), n.data(), "", 0, nullptr);
    }
    SccLong Status(const std::string& file) {
        const char* names[] = {file.c_str()};
        SccLong status = -99;
        LastResult = FLib.QueryInfo(Context, 1, names, &status);
        return status;
    }

    static SccLong Count(const std::vector<std::string>& files) { return static_cast<SccLong>(files.size()); }

    void* Context = nullptr;
    SCCRTN InitResult = 0;
    SCCRTN LastResult = 0;
    std::string SccName, AuxLabel, User, AuxPath;
    SccLong Caps = 0, CheckoutCommentLen = 0, CommentLen = 0;
    bool Opened = false;

private:
    SccLibrary& FLib;
};

// A prefix with the scripted provider installed once as "Alpha", loaded by path.
class TestSccTest : public qbrtest::ProviderTest {
protected:
    TestSccTest()
        : FLib(FProviders.Install("Alpha")), FControl(FLib.Control()) {
        TextOutLog::Clear();
    }
    ~TestSccTest() override { TextOutLog::Clear(); }

    std::string File(const std::string& name) const { return Work() + "/" + name; }

    SccLibrary FLib;
    TestSccControl& FControl;
};

}  // namespace scctest
