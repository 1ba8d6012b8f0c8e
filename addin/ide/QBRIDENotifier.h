#pragma once
// The IDE-wide notifier: an opened project is registered with the project manager, a module with a
// form gets a form notifier and every module that is not a project a module notifier.
#include <string>

#include "model/QBRTypes.h"
#include "ota/ToolsAPI.h"

class TQBRIDENotifier : public TNotifierObject<IOTAIDENotifier, IQBRIDENotifier> {
public:
    TQBRIDENotifier() = default;

    void Register() override;
    void Unregister() override;

    void FileNotification(TOTAFileNotification code, const std::string& fileName, bool& cancel) override;
    void BeforeCompile(IOTAProject*, bool&) override {}
    void AfterCompile(bool) override {}

    int NotifierIndex() const { return FNotifierIndex; }

private:
    void FileOpened(const std::string& fileName);

    int FNotifierIndex = -1;
};
