#pragma once
// What the IDE's core tests add to the IDE fixture: notifiers that write what they hear into one
// log, as an add-in's would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/IdeFixture.h"

namespace hosttest {

using TLog = std::vector<std::string>;

inline std::string Short(const std::string& fileName) { return ExtractFileName(fileName); }

class TRecIDENotifier : public TNotifierObject<IOTAIDENotifier> {
public:
    explicit TRecIDENotifier(TLog& log) : FLog(log) {}
    void FileNotification(TOTAFileNotification code, const std::string& fileName, bool& cancel) override {
        FLog.push_back("ide " + FileNotificationName(code) + " " + Short(fileName));
        if (code == CancelCode) cancel = true;
    }
    void BeforeCompile(IOTAProject*, bool&) override {}
    void AfterCompile(bool) override {}
    int CancelCode = -1;

private:
    TLog& FLog;
};

class TRecModuleNotifier : public TNotifierObject<IOTAModuleNotifier> {
public:
    TRecModuleNotifier(TLog& log, std::string name) : FLog(log), FName(std::move(name)) {}
    void AfterSave() override { FLog.push_back("module AfterSave " + FName); }
    void BeforeSave() override { FLog.push_back("module BeforeSave " + FName); }
    void Destroyed() override { FLog.push_back("module Destroyed " + FName); }
    void Modified() override { FLog.push_back("module Modified " + FName); }
    bool CheckOverwrite() override {
        FLog.push_back("module CheckOverwrite " + FName);
        return AllowOverwrite;
    }
    void ModuleRenamed(const std::string& newName) override {
        FLog.push_back("module ModuleRenamed " + FName + " -> " + Short(newName));
    }
    bool AllowOverwrite = true;

private:
    TLog& FLog;
    std::string FName;
};

class TRecAddInNotifier : public TIAddInNotifier {
public:
    explicit TRecAddInNotifier(TLog& log) : FLog(log) {}
    void FileNotification(TFileNotification code, const std::string& fileName, bool&) override {
        FLog.push_back("addin " + OldFileNotificationName(code) + " " + fileName);
    }

private:
    TLog& FLog;
};

class TRecOldModuleNotifier : public TIModuleNotifier {
public:
    TRecOldModuleNotifier(TLog& log, std::string name) : FLog(log), FName(std::move(name)) {}
    void Notify(TNotifyCode code) override { FLog.push_back("oldmodule " + NotifyCodeName(code) + " " + FName); }

private:
    TLog& FLog;
    std::string FName;
};

// The IDE fixture with notifiers that log what the IDE sends.
class HostTest : public qbrtest::IdeTest {
protected:
    explicit HostTest(qbrtest::TIdeTestOptions options = {}) : IdeTest(std::move(options)) {}
    // The notifiers write into Log until the last module is closed.
    ~HostTest() override { ShutdownIde(); }
    // Listens to everything the module of fileName sends, new and older notifiers.
    void Watch(const std::string& fileName) {
        THostModule* m = Ide.FindModule(fileName);
        ASSERT_NE(m, nullptr) << fileName;
        auto n = MakeInterfaced<TRecModuleNotifier>(Log, Short(fileName));
        m->ModuleIntf()->AddNotifier(n.Get());
        TIModuleInterface* mi = Ide.ToolServicesObject()->GetModuleInterface(fileName);
        ASSERT_NE(mi, nullptr);
        auto* old = new TRecOldModuleNotifier(Log, Short(fileName));
        mi->AddNotifier(old);
        old->Release();
        mi->Release();
    }
    // Listens to the IDE-wide notifications.
    void WatchIDE() {
        auto n = MakeInterfaced<TRecIDENotifier>(Log);
        IdeNotifier = n.Get();
        IDEServiceOf<IOTAServices>()->AddNotifier(n.Get());
        auto* old = new TRecAddInNotifier(Log);
        Ide.ToolServicesObject()->AddNotifier(old);
        old->Release();
    }

    TLog Log;
    TRecIDENotifier* IdeNotifier = nullptr;
};

}  // namespace hosttest
