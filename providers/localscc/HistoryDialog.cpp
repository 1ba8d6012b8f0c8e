// After the version list of SccHistory: the provider's own dialog, through the presenter, to get
// one of the kept versions into the working folder. A local file with changes of its own is
// never lost: the person chooses between keeping a backup beside it and leaving it alone.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "DialogForm.h"
#include "LocalScc.h"
#include "Sha1.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

namespace {

class THistoryForm : public TLocalSccDialog {
public:
    THistoryForm(const std::string& display, const std::vector<std::string>& lines)
        : TLocalSccDialog("FrmLocalSccHistory", "History of " + display, 460, 250) {
        TLabel* l = Control<TLabel>("lblVersions", 8, 8, 444, 13);
        l->SetCaption("&Versions kept in the repository:");
        lbVersions = Control<TListBox>("lbVersions", 8, 24, 444, 180);
        for (auto& line : lines) lbVersions->Items()->Add(line);
        btnGet = Control<TButton>("btnGet", 292, 216, 76, 25);
        btnGet->SetCaption("&Get");
        btnGet->SetDefault(true);
        btnGet->OnClick = [this](TObject*) { Accept(); };
        btnClose = Control<TButton>("btnClose", 376, 216, 76, 25);
        btnClose->SetCaption("Close");
        btnClose->SetCancel(true);
        btnClose->SetModalResult(mrCancel);
        FForm.SetActiveControl(lbVersions);
    }

    // The index of the chosen line, or -1 when the dialog was closed.
    int Run() { return FForm.ShowModal() == mrOk ? FChosen : -1; }

private:
    void Accept() {
        int i = lbVersions->ItemIndex();
        if (i < 0) {
            MessageBox(nullptr, "Choose the version to get.", kLocalSccName, MB_OK | MB_ICONINFORMATION);
            return;
        }
        FChosen = i;
        FForm.SetModalResult(mrOk);
    }

    TListBox* lbVersions = nullptr;
    TButton* btnGet = nullptr;
    TButton* btnClose = nullptr;
    int FChosen = -1;
};

}  // namespace

SCCRTN TLocalSccContext::OfferVersions(const TRepoFile& file, const std::string& rel) {
    // Nobody to ask (a batch run): the list alone was asked for.
    if (!GetUIPresenter()) return SCC_OK;
    auto stored = FRepo->StoredVersions(file.Id);
    if (stored.empty()) return SCC_OK;
    // One line per kept version, newest first, with who stored it and why.
    std::map<int, TRepoHistory> made;
    for (auto& h : FRepo->History(file.Id))
        if (h.Action == "add" || h.Action == "check in") made[h.Version] = h;
    std::vector<int> versions(stored.rbegin(), stored.rend());
    std::vector<std::string> lines;
    for (int v : versions) {
        std::string line = "Version " + std::to_string(v);
        auto it = made.find(v);
        if (it != made.end()) {
            line += "  " + RepoTimeText(it->second.Time) + "  " + it->second.User;
            if (!it->second.Comment.empty()) line += ": " + it->second.Comment;
        }
        if (v == file.Version) line += "  (latest)";
        lines.push_back(line);
    }
    THistoryForm form(Display(file.Name), lines);
    int chosen = form.Run();
    if (chosen < 0) return SCC_OK;
    return PlaceVersion(file, rel, versions[std::size_t(chosen)]);
}

SCCRTN TLocalSccContext::PlaceVersion(const TRepoFile& file, const std::string& rel, int version) {
    const std::string path = Full(rel);
    // The content first: a version that cannot be read must not cost the local file.
    std::string content = FRepo->Content(file.Id, version);
    std::string versionSha = Sha1Hex(content);
    bool mine = false;
    for (auto& c : FRepo->CheckoutsOf(file.Id)) mine = mine || MineHere(c);
    auto ws = FRepo->WorkStateOf(FFolder, file.Id);
    TLocalStat st;
    std::string sha;
    bool cacheChanged = false;
    bool exists = LocalSha(path, ws ? &*ws : nullptr, st, sha, cacheChanged);
    ws = HeldState(file, std::move(ws), exists, sha);
    if (!exists && StatLocal(path).Exists)
        return Error(SCC_E_ACCESSFAILURE, "The local file " + path + " cannot be read.");
    std::error_code ec;
    if (!exists && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return Error(SCC_E_ACCESSFAILURE, path + " exists and is not a plain file; it was not replaced.");
    bool keepBackup = false;
    if (exists && sha != versionSha && (!ws || sha != ws->BaseSha)) {
        std::string text = path + " has changes of its own.\n\nReplace it with version " + std::to_string(version) +
                           " and keep your changes in a backup beside it?";
        if (MessageBox(nullptr, text, kLocalSccName, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Error(SCC_E_OPNOTPERFORMED, path + " has local changes, so it was not replaced by version " +
                                                   std::to_string(version) + ".");
        keepBackup = true;
    }
    std::string backup = ReplaceLocal(path, content, mine, keepBackup);
    if (!backup.empty()) Warn("Your local changes of " + path + " are kept in " + backup + ".");
    // The folder now holds that version: it shows as out of date until the latest is got again.
    TLocalStat now = StatLocal(path);
    TWorkState next;
    next.FileId = file.Id;
    next.Version = version;
    next.BaseSha = versionSha;
    next.Size = now.Size;
    next.MTimeNs = now.MTimeNs;
    next.Inode = now.Inode;
    next.LocalSha = versionSha;
    next.RecordedNs = NowNs();
    ApplyWorkStates({next});
    Info("Got " + Display(file.Name) + " version " + std::to_string(version) + ".");
    return SCC_I_RELOADFILE;
}
