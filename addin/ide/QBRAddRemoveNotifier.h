#pragma once
// The IDE's older add-in notifier: a file added to a connected project is tracked until its first
// save; a controlled file removed from a project is offered for removal from source control.
#include <string>

#include "ota/ToolIntf.h"

class TQBRAddRemoveNotifier : public TIAddInNotifier {
public:
    void FileNotification(TFileNotification code, const std::string& fileName, bool& cancel) override;
    void EventNotification(TEventNotification, bool&) override {}

private:
    void FileAdded(const std::string& fileName);
    void FileRemoved(const std::string& fileName);
};
