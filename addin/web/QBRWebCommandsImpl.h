#pragma once
// The web commands: the maker's pages, the updater and the two feedback forms, which reach the
// maker's form-mail script through the web-post library. The library and the updater lie in the
// add-in's installation folder.
#include <string>

#include "model/QBRTypes.h"

inline constexpr const char* FormMailPath = "/cgi-bin/FormMail.pl";
inline constexpr const char* WebSitePath = "/";
inline constexpr const char* JoinMailingListPath = "/maillist/join.html";
inline constexpr const char* MailingListArchivePath = "/maillist/archive.html";

// A file of the installation folder (InstallDir, from "DllName"). Raises EKDLException when the
// folder is not known or not absolute: nothing is ever looked for from the current or the root
// folder.
std::string InstalledFile(const std::string& name);

class TQBRWebCommandsImpl : public TInterfaced<IQBRWebCommands> {
public:
    TQBRWebCommandsImpl();
    ~TQBRWebCommandsImpl() override;

    void CheckForUpdates(bool quiet) override;
    void OpenWebSite() override;
    void JoinMailingList() override;
    void BrowseMailingList() override;
    void SubmitSuggestion() override;
    void ReportBug() override;

    // The updater's parameters for the running IDE.
    static std::string UpdaterParameters(bool quiet);

private:
    template <class TFrm>
    void SubmitForm(const std::string& thanks);
    void OpenPage(const std::string& path);
    // Posts through the web-post library; raises EKDLException with the library's message.
    void WebPost(const std::string& host, const std::string& path, const std::string& data);
    const std::string& WebDllPath();

    std::string FWebDllPath;
};

// Shows the one-time mailing-list tip, whose button joins the list.
void ShowJoinListTip();
// The quiet update check of the start-up, when it is due.
void RunAutomaticUpdateCheck();
