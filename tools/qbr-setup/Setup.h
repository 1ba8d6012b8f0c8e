#pragma once
// Registers the add-in with the IDEs and the providers with the machine's provider registry, in
// the registry of the current environment prefix.
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

class ESetupError : public Exception {
public:
    using Exception::Exception;
};

// One IDE the add-in can be installed into.
struct TSetupIde {
    std::string Name;       // "delphi", "cbuilder"
    std::string BaseKey;    // the IDE's own key under HKEY_CURRENT_USER
    std::string ProductKey; // the add-in's per-IDE key under HKEY_CURRENT_USER
};

// The IDE of a name given on the command line; raises ESetupError for an unknown one.
const TSetupIde& SetupIdeByName(const std::string& name);
const std::vector<TSetupIde>& SetupIdes();

// One provider to register.
struct TSetupProvider {
    std::string DisplayName;  // the name in InstalledSCCProviders
    std::string KeyPath;      // its own key under HKEY_LOCAL_MACHINE
    std::string LibraryPath;
};

inline constexpr const char* LocalSccDisplayName = "Quillbridge Local Repository";
inline constexpr const char* LocalSccKeyPath = "Software\\Brenwick\\Quillbridge\\LocalScc";
inline constexpr const char* SvnSccDisplayName = "Quillbridge Subversion";
inline constexpr const char* SvnSccKeyPath = "Software\\Brenwick\\Quillbridge\\SvnScc";
inline constexpr const char* TestSccDisplayName = "Quillbridge Test Provider";
inline constexpr const char* TestSccKeyPath = "Software\\Brenwick\\Quillbridge\\TestScc";
inline constexpr const char* ExpertValueName = "Quillbridge";

struct TSetupOptions {
    std::vector<std::string> Ides;  // names; empty: every IDE
    std::string AddInPath;          // empty: no add-in registration
    std::string LocalSccPath;       // empty: the local provider is not registered
    std::string SvnSccPath;         // empty: the Subversion provider is not registered (never the default)
    std::string TestSccPath;        // empty: the test provider is not registered
    bool MakeDefault = true;        // the local provider becomes the default
    bool RequireFiles = true;       // libraries must exist
    // The IDEs' add-in starts as after its first start: the mailing-list tip counts as shown and
    // the automatic update check as made today, so it is not due (for scripted sessions and tests).
    bool QuietStart = false;
};

// Writes everything the options ask for and answers one line per change, for the report.
// Raises ESetupError (nothing written) for a missing library or an unknown IDE, and when the
// registry refuses a write (the message names the key).
std::vector<std::string> RunSetup(const TSetupOptions& options);

// Removes what RunSetup wrote for these options' IDEs and providers; answers the lines removed.
std::vector<std::string> RemoveSetup(const TSetupOptions& options);
