#include "ProviderCalls.h"

#include <cstdio>
#include <filesystem>

#include "Words.h"
#include "rtl/SysUtils.h"
#include "sccapi/SccApi.h"
#include "win/Library.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

// The provider's text output has no context argument: one command line prints it.
std::ostream* TextOut = nullptr;
SccLong PrintText(const char* text, DWORD) {
    if (text != nullptr && TextOut != nullptr) *TextOut << "  provider: " << text << "\n";
    return 0;
}

std::string Absolute(const std::string& f) { return fs::absolute(fs::path(f)).lexically_normal().string(); }

}  // namespace

struct TProviderCalls::TProvider {
    HMODULE Library = nullptr;
    void* Context = nullptr;
    bool Open = false;
    template <class F>
    F Entry(const char* name) const {
        auto f = GetProcAddressAs<F>(Library, name);
        if (f == nullptr) throw ECommandError(std::string("the provider has no ") + name);
        return f;
    }
    ~TProvider() {
        if (Context != nullptr) {
            if (Open) Entry<SccCloseProjectProc>("SccCloseProject")(Context);
            Entry<SccUninitializeProc>("SccUninitialize")(Context);
        }
        if (Library != nullptr) FreeLibrary(Library);
    }
};

TProviderCalls::TProviderCalls(std::ostream& out, HWND owner) : FOut(out), FOwner(owner) { TextOut = &out; }
TProviderCalls::~TProviderCalls() {
    FProvider.reset();
    if (TextOut == &FOut) TextOut = nullptr;
}

TProviderCalls::TProvider& TProviderCalls::Provider() {
    if (FProvider) return *FProvider;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    std::string key;
    if (reg.OpenKey("Software\\SourceCodeControlProvider", false)) key = reg.ReadString("ProviderRegKey");
    reg.CloseKey();
    std::string path;
    if (!key.empty() && reg.OpenKey(key, false)) path = reg.ReadString("SCCServerPath");
    if (path.empty()) throw ECommandError("no default SCC provider is registered (qbr-setup registers one)");
    auto p = std::make_unique<TProvider>();
    p->Library = LoadLibrary(path);
    if (p->Library == nullptr) throw ECommandError("cannot load the provider " + path);
    char name[SCC_NAME_LEN + 1] = {};
    char label[SCC_AUXLABEL_LEN + 1] = {};
    SccLong caps = 0, checkoutComment = 0, comment = 0;
    const SCCRTN r = p->Entry<SccInitializeProc>("SccInitialize")(&p->Context, FOwner, "Quillbridge", name, &caps, label,
                                                                  &checkoutComment, &comment);
    if (r != SCC_OK) {
        p->Context = nullptr;
        throw ECommandError(Format("SccInitialize answered %d", r));
    }
    FOut << "  provider " << name << ": " << path << "\n";
    FProvider = std::move(p);
    return *FProvider;
}

void TProviderCalls::Files(const std::vector<std::string>& w, int command) {
    if (w.size() < 2) throw ECommandError("usage: scc " + w[0] + " FILE...");
    TProvider& p = Provider();
    std::vector<std::string> names;
    for (size_t i = 1; i < w.size(); ++i) names.push_back(Absolute(w[i]));
    std::vector<const char*> list;
    for (const std::string& n : names) list.push_back(n.c_str());
    const auto n = static_cast<SccLong>(list.size());
    SCCRTN r = SCC_OK;
    switch (command) {
    case SCC_COMMAND_ADD: {
        std::vector<SccLong> flags(list.size(), 0);
        r = p.Entry<SccAddProc>("SccAdd")(p.Context, FOwner, n, list.data(), "", flags.data(), nullptr);
        break;
    }
    case SCC_COMMAND_CHECKOUT:
        r = p.Entry<SccCheckoutProc>("SccCheckout")(p.Context, FOwner, n, list.data(), "", 0, nullptr);
        break;
    case SCC_COMMAND_CHECKIN:
        r = p.Entry<SccCheckinProc>("SccCheckin")(p.Context, FOwner, n, list.data(), "", 0, nullptr);
        break;
    default:
        r = p.Entry<SccHistoryProc>("SccHistory")(p.Context, FOwner, n, list.data(), 0, nullptr);
        break;
    }
    FOut << "  " << w[0] << ": " << r << "\n";
    if (r < 0) throw ECommandError(Format("scc %s answered %d", w[0].c_str(), r));
}

void TProviderCalls::Run(const std::vector<std::string>& w) {
    static const char* usage =
        "scc open PROJECT FOLDER | project | add FILE... | checkout FILE... | checkin FILE... | history FILE | add-from | "
        "options get|checkout|checkin|history | close";
    if (w.empty()) throw ECommandError(std::string("usage: ") + usage);
    const std::string& verb = w[0];
    if (SameText(verb, "open")) {
        if (w.size() < 3) throw ECommandError("usage: scc open PROJECT FOLDER");
        TProvider& p = Provider();
        char user[SCC_USER_LEN + 1] = {};
        char aux[SCC_PRJPATH_LEN + 1] = {};
        const std::string folder = Absolute(w[2]);
        const SCCRTN r = p.Entry<SccOpenProjectProc>("SccOpenProject")(p.Context, FOwner, user, w[1].c_str(), folder.c_str(),
                                                                       aux, "", PrintText, SCC_OP_CREATEIFNEW);
        if (r != SCC_OK) throw ECommandError(Format("SccOpenProject answered %d", r));
        p.Open = true;
        FOut << "  project " << w[1] << " open in " << folder << "\n";
    } else if (SameText(verb, "project")) {
        TProvider& p = Provider();
        char user[SCC_USER_LEN + 1] = {};
        char project[SCC_PRJPATH_LEN + 1] = {};
        char local[SCC_MAX_PATH + 1] = {};
        char aux[SCC_PRJPATH_LEN + 1] = {};
        std::snprintf(local, sizeof local, "%s", fs::current_path().string().c_str());
        BOOL isNew = TRUE;
        const SCCRTN r = p.Entry<SccGetProjPathProc>("SccGetProjPath")(p.Context, FOwner, user, project, local, aux, TRUE, &isNew);
        FOut << "  project: " << r << " " << project << " in " << local << "\n";
    } else if (SameText(verb, "add")) {
        Files(w, SCC_COMMAND_ADD);
    } else if (SameText(verb, "checkout")) {
        Files(w, SCC_COMMAND_CHECKOUT);
    } else if (SameText(verb, "checkin")) {
        Files(w, SCC_COMMAND_CHECKIN);
    } else if (SameText(verb, "history")) {
        Files(w, SCC_COMMAND_HISTORY);
    } else if (SameText(verb, "add-from")) {
        TProvider& p = Provider();
        SccLong count = 0;
        const char** list = nullptr;
        const auto add = p.Entry<SccAddFromSccProc>("SccAddFromScc");
        const SCCRTN r = add(p.Context, FOwner, &count, &list);
        FOut << "  add-from: " << r << ", " << count << " file(s)\n";
        if (list != nullptr) add(p.Context, FOwner, nullptr, &list);
    } else if (SameText(verb, "options")) {
        static const struct {
            const char* Name;
            SCCCOMMAND Command;
        } commands[] = {{"get", SCC_COMMAND_GET}, {"checkout", SCC_COMMAND_CHECKOUT}, {"checkin", SCC_COMMAND_CHECKIN},
                        {"history", SCC_COMMAND_HISTORY}};
        if (w.size() < 2) throw ECommandError("usage: scc options get|checkout|checkin|history");
        for (const auto& c : commands) {
            if (!SameText(w[1], c.Name)) continue;
            TProvider& p = Provider();
            SccCmdOpts options = nullptr;
            const SCCRTN r = p.Entry<SccGetCommandOptionsProc>("SccGetCommandOptions")(p.Context, FOwner, c.Command, &options);
            FOut << "  options " << c.Name << ": " << r << "\n";
            return;
        }
        throw ECommandError("scc options get|checkout|checkin|history");
    } else if (SameText(verb, "close")) {
        FProvider.reset();
    } else {
        throw ECommandError(std::string("usage: ") + usage);
    }
}
