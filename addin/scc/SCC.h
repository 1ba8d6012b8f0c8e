#pragma once
// A loaded SCC provider library with its entry points bound by name, the texts of the SCC result
// codes, and the exception for a failing result.
#include <array>
#include <string>

#include "rtl/SysUtils.h"
#include "sccapi/SccApi.h"
#include "win/Library.h"

// A failing SCC result: the message is the code's text. Carries no code of its own.
class ESccError : public Exception {
public:
    explicit ESccError(SCCRTN code);
    // For what the add-in refuses before it calls the provider, such as an argument too long to
    // pass whole.
    explicit ESccError(const std::string& message);
};

// The text of a result code; "Unknown Error" for any code outside -29..0.
std::string SccResultText(SCCRTN code);

// Answers code, or raises ESccError for a negative code other than -15 and tolerated.
SCCRTN CheckSccResult(SCCRTN code, SCCRTN tolerated = 0);

// One provider library, loaded from construction to destruction. An entry point the library does
// not export is null; the library is usable as far as it goes.
class TSccProvider {
public:
    // Loads the library (no system dialog) and binds the 23 entry points. Raises EOSError when
    // the library cannot be loaded.
    explicit TSccProvider(const std::string& libraryPath);
    ~TSccProvider();
    TSccProvider(const TSccProvider&) = delete;
    TSccProvider& operator=(const TSccProvider&) = delete;

    HMODULE Handle() const { return FHandle; }
    const std::string& LibraryPath() const { return FLibraryPath; }
    // By binding order (SccEntryPointNames); null when not exported.
    FARPROC EntryPoint(int index) const { return FEntryPoints.at(static_cast<std::size_t>(index)); }

    SccGetVersionProc SccGetVersion() const { return As<SccGetVersionProc>(0); }
    SccInitializeProc SccInitialize() const { return As<SccInitializeProc>(1); }
    SccUninitializeProc SccUninitialize() const { return As<SccUninitializeProc>(2); }
    SccOpenProjectProc SccOpenProject() const { return As<SccOpenProjectProc>(3); }
    SccCloseProjectProc SccCloseProject() const { return As<SccCloseProjectProc>(4); }
    SccGetProjPathProc SccGetProjPath() const { return As<SccGetProjPathProc>(5); }
    SccGetProc SccGet() const { return As<SccGetProc>(6); }
    SccCheckoutProc SccCheckout() const { return As<SccCheckoutProc>(7); }
    SccUncheckoutProc SccUncheckout() const { return As<SccUncheckoutProc>(8); }
    SccCheckinProc SccCheckin() const { return As<SccCheckinProc>(9); }
    SccAddProc SccAdd() const { return As<SccAddProc>(10); }
    SccRemoveProc SccRemove() const { return As<SccRemoveProc>(11); }
    SccRenameProc SccRename() const { return As<SccRenameProc>(12); }
    SccDiffProc SccDiff() const { return As<SccDiffProc>(13); }
    SccHistoryProc SccHistory() const { return As<SccHistoryProc>(14); }
    SccPropertiesProc SccProperties() const { return As<SccPropertiesProc>(15); }
    SccQueryInfoProc SccQueryInfo() const { return As<SccQueryInfoProc>(16); }
    SccPopulateListProc SccPopulateList() const { return As<SccPopulateListProc>(17); }
    SccGetEventsProc SccGetEvents() const { return As<SccGetEventsProc>(18); }
    SccRunSccProc SccRunScc() const { return As<SccRunSccProc>(19); }
    SccGetCommandOptionsProc SccGetCommandOptions() const { return As<SccGetCommandOptionsProc>(20); }
    SccAddFromSccProc SccAddFromScc() const { return As<SccAddFromSccProc>(21); }
    SccSetOptionProc SccSetOption() const { return As<SccSetOptionProc>(22); }

private:
    template <class F>
    F As(int index) const {
        return reinterpret_cast<F>(FEntryPoints[static_cast<std::size_t>(index)]);
    }

    std::string FLibraryPath;
    HMODULE FHandle = nullptr;
    std::array<FARPROC, SCC_ENTRY_POINT_COUNT> FEntryPoints{};
};
