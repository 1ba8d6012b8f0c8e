#include "ota/ToolsAPI.h"

#include "ota/ToolIntf.h"

IInterface* BorlandIDEServices = nullptr;
TIToolServices* ToolServices = nullptr;

int TInterface::AddRef() { return ++FRefCount; }

int TInterface::Release() {
    const int count = --FRefCount;
    if (count == 0) delete this;
    return count;
}

void TIAddInNotifier::FileNotification(TFileNotification, const std::string&, bool&) {}
void TIAddInNotifier::EventNotification(TEventNotification, bool&) {}
void TIModuleNotifier::Notify(TNotifyCode) {}
void TIModuleNotifier::ComponentRenamed(void*, const std::string&, const std::string&) {}
