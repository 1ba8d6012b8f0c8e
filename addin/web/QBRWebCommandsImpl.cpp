#include "web/QBRWebCommandsImpl.h"

#include <cmath>
#include <memory>

#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "settings_ui/uFrmTip.h"
#include "vcl/Forms.h"
#include "web/lib/QBRWebPost.h"
#include "web/uFrmBugReport.h"
#include "web/uFrmSuggestion.h"
#include "win/Library.h"
#include "win/LastError.h"

std::string InstalledFile(const std::string& name) {
    const std::string folder = TQBRGeneral().InstallDir();
    if (folder.empty() || folder[0] != '/')
        throw EKDLException(name + " is not installed: the installation folder of " + ProductName +
                            " is not known (run qbr-setup --addin)");
    return JoinPath(folder, name);
}

TQBRWebCommandsImpl::TQBRWebCommandsImpl() = default;
TQBRWebCommandsImpl::~TQBRWebCommandsImpl() = default;

std::string TQBRWebCommandsImpl::UpdaterParameters(bool quiet) {
    return IdeNameAndVersion + " QBR" + IdeTag + (quiet ? " Quiet" : "") + " " + ProductName + "\\" + ProductVersion;
}

void TQBRWebCommandsImpl::CheckForUpdates(bool quiet) {
    auto cursor = NewCursorRecall(crHourGlass);
    try {
        // The path as it is: RunProgram quotes it itself, and refuses one with a quote in it.
        RunProgram(InstalledFile(QBR_UPDATER_PROGRAM), UpdaterParameters(quiet), wmNoWait, false);
        if (quiet) GlobalConfig->Options()->SetLastUpdateCheck(static_cast<int>(std::trunc(Now())));
    } catch (...) {
        // The quiet check tries again at the next start.
        if (!quiet) throw;
    }
}

void TQBRWebCommandsImpl::OpenPage(const std::string& path) {
    auto cursor = NewCursorRecall(crHourGlass);
    // Checked as the web-post library checks it: a user part or a path in the setting would make
    // an address that looks like the maker's and leads elsewhere.
    TQBRWebConfig web;
    if (!IsPlainWebHost(web.WebHost())) throw EKDLException("The web host \"" + web.WebHost() + "\" is not a host name");
    OpenDocument(web.WebAddress(path), wmNoWait, 0);
}

void TQBRWebCommandsImpl::OpenWebSite() { OpenPage(WebSitePath); }
void TQBRWebCommandsImpl::JoinMailingList() { OpenPage(JoinMailingListPath); }
void TQBRWebCommandsImpl::BrowseMailingList() { OpenPage(MailingListArchivePath); }

template <class TFrm>
void TQBRWebCommandsImpl::SubmitForm(const std::string& thanks) {
    auto cursor = NewCursorRecall(crHourGlass);
    std::unique_ptr<TFrm> form(NewForm<TFrm>(nullptr));
    const std::string host = TQBRWebConfig().WebHost();
    // Posted from Submit, so that a failure keeps the form open with what was typed. The
    // hour-glass shows while the form is made and while it is sent, not while the person types.
    form->OnPost = [this, &host](const std::string& data) {
        auto sending = NewCursorRecall(crHourGlass);
        WebPost(host, FormMailPath, data);
    };
    cursor = nullptr;
    if (form->ShowModal() == mrOk) ShowMessageBox(thanks, 64, 0);
}

void TQBRWebCommandsImpl::SubmitSuggestion() {
    SubmitForm<TFrmSuggestion>("Submission succeeded. Thank you for your suggestion.");
}

void TQBRWebCommandsImpl::ReportBug() { SubmitForm<TFrmBugReport>("Submission succeeded. Thank you for reporting this bug."); }

const std::string& TQBRWebCommandsImpl::WebDllPath() {
    if (FWebDllPath.empty()) FWebDllPath = InstalledFile(QBR_WEB_LIBRARY);
    return FWebDllPath;
}

void TQBRWebCommandsImpl::WebPost(const std::string& host, const std::string& path, const std::string& data) {
    const std::string& library = WebDllPath();
    HMODULE module = LoadLibrary(library);
    if (module == nullptr) {
        const std::string reason = LibraryErrorText();
        throw EKDLException(Format("Could not load %s\r\n%s%s", library.c_str(), reason.c_str(),
                                   FileExists(library) ? "\r\nPlease make sure you have libcurl installed" : ""));
    }
    struct TFree {
        HMODULE Module;
        ~TFree() { FreeLibrary(Module); }
    } release{module};

    auto post = GetProcAddressAs<TWebPostFunc>(module, "WebPost");
    QBR_ASSERT(post != nullptr, "Assertion failure");
    // Our own library also trusts the certificates the settings name.
    if (auto trust = GetProcAddressAs<TSetTrustedCAFileFunc>(module, "SetTrustedCAFile"))
        trust(TQBRWebConfig().TrustedCAFile().c_str());
    if (post(host.c_str(), path.c_str(), data.c_str())) return;

    auto lastError = GetProcAddressAs<TGetLastErrorMessageFunc>(module, "GetLastErrorMessage");
    QBR_ASSERT(lastError != nullptr, "Assertion failure");
    const int length = lastError(nullptr, 0);
    // Room for the text and its terminating zero.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    const int copied = lastError(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::clamp(copied, 0, std::max(length, 0))));
    throw EKDLException(text);
}

void ShowJoinListTip() {
    ShowTipWithAction("JoinList",
                      "Our Mailing List is a low traffic list where you can get notified on Quillbridge updates and new "
                      "features. Click the \"Join\" button to join our mailing list now. If you want to join the mailing "
                      "list later, Select \"Join mailing list\" from the Web menu.",
                      "Join", [] {
                          if (GlobalWebCommands) GlobalWebCommands->JoinMailingList();
                      });
}

void RunAutomaticUpdateCheck() {
    if (GlobalWebCommands && GlobalConfig->Options()->IsUpdateCheckDue()) GlobalWebCommands->CheckForUpdates(true);
}
