#pragma once
// The common base of the add-in's module notifiers, and the registry that makes every one of them
// leave its module when the add-in shuts down.
#include <string>
#include <vector>

#include "com/Interface.h"
#include "ota/ToolsAPI.h"

// A module notifier of the add-in. On creation it enters GlobalNotifiersManager (the IDE and the
// registry hold it); a descendant calls Unregister when it leaves its module. Destroyed must make
// a descendant leave its module: the registry calls it at shutdown.
class TQBRNotifier : public TNotifierObject<IOTAModuleNotifier> {
public:
    TQBRNotifier();
    bool CheckOverwrite() override { return true; }
    void ModuleRenamed(const std::string&) override {}

protected:
    void Unregister();
};

// The notifiers currently attached, in the order of attachment.
class TQBRNotifiersManager {
public:
    TQBRNotifiersManager() = default;
    TQBRNotifiersManager(const TQBRNotifiersManager&) = delete;
    TQBRNotifiersManager& operator=(const TQBRNotifiersManager&) = delete;
    // Every listed notifier's Destroyed, from the last to the first (detaching removes it).
    ~TQBRNotifiersManager();

    void Add(IOTAModuleNotifier* notifier);
    void Remove(IOTAModuleNotifier* notifier);
    int Count() const { return static_cast<int>(FList.size()); }
    // The registry is making its notifiers leave: the add-in shuts down, the IDE goes on.
    bool Closing() const { return FClosing; }

private:
    bool FClosing = false;
    std::vector<TComPtr<IOTAModuleNotifier>> FList;
};

// Set by the central manager for the whole run; null before and after.
extern TQBRNotifiersManager* GlobalNotifiersManager;
