#include "ide/QBRNotifiers.h"

#include <algorithm>

#include "lifecycle/KDLSysUtils.h"

TQBRNotifiersManager* GlobalNotifiersManager = nullptr;

TQBRNotifier::TQBRNotifier() {
    if (GlobalNotifiersManager != nullptr) GlobalNotifiersManager->Add(this);
}

void TQBRNotifier::Unregister() {
    if (GlobalNotifiersManager != nullptr) GlobalNotifiersManager->Remove(this);
}

TQBRNotifiersManager::~TQBRNotifiersManager() {
    FClosing = true;
    // A notifier that does not leave the list on Destroyed is dropped all the same, so the walk ends.
    while (!FList.empty()) {
        TComPtr<IOTAModuleNotifier> last = FList.back();
        try {
            last->Destroyed();
        } catch (...) {
            HandleCurrentException();
        }
        if (!FList.empty() && FList.back() == last) FList.pop_back();
    }
}

void TQBRNotifiersManager::Add(IOTAModuleNotifier* notifier) {
    if (notifier != nullptr) FList.emplace_back(notifier);
}

void TQBRNotifiersManager::Remove(IOTAModuleNotifier* notifier) {
    auto it = std::find_if(FList.begin(), FList.end(), [&](const auto& p) { return p.Get() == notifier; });
    if (it == FList.end()) return;
    TComPtr<IOTAModuleNotifier> keep = std::move(*it);  // released after the list is consistent
    FList.erase(it);
}
