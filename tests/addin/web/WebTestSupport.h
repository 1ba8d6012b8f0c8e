#pragma once
// The web commands in the reference IDE: the product strings, the settings root, the web
// commands service, a local HTTPS server as the maker's web host (trusted through the setting),
// and the add-in installed in the build's folder, where the web-post library lies beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "HttpsTestServer.h"
#include "addin/config/ConfigTestSupport.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "model/QBRTypes.h"
#include "support/IdeFixture.h"
#include "web/QBRWebCommandsImpl.h"
#include "win/Shell.h"

namespace webtest {

// Writes an executable shell script.
inline void WriteScript(const std::string& path, const std::string& body) {
    qbrtest::WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// The text of a file that a program started without waiting writes; "" when it never comes.
inline std::string AwaitFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return qbrtest::ReadFile(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

class WebTest : public qbrtest::IdeTest {
protected:
    explicit WebTest(qbrtest::TIdeTestOptions options = {}) : IdeTest(std::move(options)), Server(Work()) {
        InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey());
        SetDllName(QBR_ADDIN_MODULE);
        TQBRWebConfig web;
        web.SetWebHost(Server.Host());
        web.SetTrustedCAFile(Server.CertificateFile());
        // The address opener records what it was given.
        WriteScript(Work() + "/opener", "printf '%s\\n' \"$1\" >> '" + Work() + "/opened.txt'\n");
        SetShellOpener(Work() + "/opener");
    }
    ~WebTest() override {
        SetShellOpener("");
        ClearProductStrings();
    }

    void SetDllName(const std::string& path) {
        configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey, "DllName", path);
    }
    // A fake updater in folder, which writes its arguments one a line into folder/args.txt; the
    // add-in is "installed" there.
    std::string InstallFakeUpdater(const std::string& folder) {
        std::filesystem::create_directories(folder);
        WriteScript(folder + "/qbr-update", "printf '%s\\n' \"$@\" > '" + folder + "/args.txt'\n");
        SetDllName(folder + "/libquillbridge.so");
        return folder + "/args.txt";
    }

    THttpsTestServer Server;
};

// A WebTest with the settings root and the web commands published, as the manager leaves them.
class WebCommandsTest : public WebTest {
protected:
    WebCommandsTest() {
        FConfig = std::make_unique<TQBRConfig>();
        GlobalConfig = FConfig.get();
        GlobalWebCommands = MakeInterfaced<TQBRWebCommandsImpl>();
    }
    ~WebCommandsTest() override {
        GlobalWebCommands = nullptr;
        GlobalConfig = nullptr;
        FConfig.reset();
    }

private:
    std::unique_ptr<TQBRConfig> FConfig;
};

}  // namespace webtest
