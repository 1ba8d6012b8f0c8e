#pragma once
// The central manager: creates every service of the add-in in a fixed order, publishes each in
// its global and releases them again in the reverse order.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKDLOpenDialog;
class TQBRConfig;
class TQBRHintManager;
class TQBRIDEHook;
class TQBRManager;

// One step of the construction: Create makes a service (or registers one, or runs a start-up
// action) and publishes it; Release undoes exactly that. The steps run in list order and are
// undone in the reverse order, and only those whose Create returned are undone, so a failure
// half-way releases what exists and nothing else. A service that is created and then registered
// with the IDE takes two steps, so that a failed registration is never unregistered.
struct TQBRServiceStep {
    std::string Name;
    std::function<void(TQBRManager&)> Create;
    std::function<void(TQBRManager&)> Release;  // empty: nothing to undo
};
using TQBRServiceSteps = std::vector<TQBRServiceStep>;

class TQBRManager {
public:
    // The add-in's own services.
    TQBRManager();
    // These services in the place of the add-in's own: the order and the failure handling are
    // the same.
    explicit TQBRManager(TQBRServiceSteps services);
    ~TQBRManager();
    TQBRManager(const TQBRManager&) = delete;
    TQBRManager& operator=(const TQBRManager&) = delete;

    // The user disabled the add-in for this run of the IDE: only the settings root exists.
    bool Disabled() const { return FDisabled; }
    // How many steps have been created (and are released at destruction).
    std::size_t CreatedSteps() const { return FCreated; }

    // The add-in's services in the order of their creation.
    static TQBRServiceSteps ServiceSteps();
    // The name of the mutex that tells other programs that the add-in runs in this IDE.
    static std::string MutexName();

private:
    void Construct();
    // Saves the settings, undoes the created steps and frees the settings root. Never raises: a
    // failing release is reported and the others still run.
    void Destroy() noexcept;
    // The user's choice (switch "QbrOff" or the start-up question) to run without the add-in.
    static bool DisableCheck();

    bool FDisabled = false;
    TQBRServiceSteps FServices;
    std::size_t FCreated = 0;
    std::unique_ptr<TQBRConfig> FConfig;
    // Plain services the manager owns.
    std::unique_ptr<TQBRIDEHook> FIDEHook;
    std::unique_ptr<TKDLOpenDialog> FOpenDialog;
    std::unique_ptr<TQBRHintManager> FHintManager;
};

// The add-in file's version (its file named by "DllName" in the IDE's settings); empty when the
// value or the version is missing.
std::string AddInVersion();
