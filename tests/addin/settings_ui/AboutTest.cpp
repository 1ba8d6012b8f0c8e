// The about box: the build of the add-in file the IDE loaded, the IDE line, closing it from the
// keyboard and its OK label, the links, and dragging it by its picture.
#include "OptionsTestSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/QBRConfig.h"
#include "settings_ui/uFrmAbout.h"
#include "ui/Person.h"
#include "win/Messages.h"
#include "win/Registry.h"
#include "win/Shell.h"
#include "win/VirtualKeys.h"

namespace optionstest {
namespace {

class AboutTest : public OptionsTest {
protected:
    static void SetDllName(const std::string& fileName) {
        configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey, "DllName", fileName);
    }
    static std::unique_ptr<TFrmAbout> Open() { return std::unique_ptr<TFrmAbout>(NewForm<TFrmAbout>(nullptr)); }
};

TEST_F(AboutTest, TheBuildIsTheVersionOfTheAddInFileAndTheIdeLineHasNoBackslash) {
    auto about = Open();
    EXPECT_EQ(about->LabelDescription->Caption(), "Source Control Integration for Delphi and C++ Builder");
    EXPECT_EQ(about->lblIDE->Caption(), "IDE: Delphi 6.0");
    EXPECT_EQ(about->Caption(), "About Quillbridge 1.0");
    // No add-in file, or one without a version block: nothing after the label.
    EXPECT_EQ(about->lblVersion->Caption(), "Build: ");
    qbrtest::WriteFile(Work() + "/plain.so", "no version here");
    SetDllName(Work() + "/plain.so");
    EXPECT_EQ(Open()->lblVersion->Caption(), "Build: ");
#ifdef QBR_ADDIN_MODULE
    SetDllName(QBR_ADDIN_MODULE);
    const std::string build = Open()->lblVersion->Caption();
    ASSERT_GT(build.size(), 7u) << build;
    EXPECT_EQ(build.substr(0, 7), "Build: ");
    EXPECT_EQ(build.find_first_not_of("0123456789.", 7), std::string::npos) << build;
#endif
}

TEST_F(AboutTest, EnterEscapeAndTheOkLabelCloseIt) {
    const struct {
        const char* How;
        std::function<void(TFrmAbout&)> Close;
    } cases[] = {{"Enter", [](TFrmAbout& a) { PressKey(a, VK_RETURN); }},
                 {"Escape", [](TFrmAbout& a) { PressKey(a, VK_ESCAPE); }},
                 {"OK", [](TFrmAbout& a) { a.lblOk->Click(); }}};
    for (const auto& c : cases) {
        auto about = Open();
        Person.ExpectModal("TFrmAbout", [&c](TCustomForm& form) {
            auto& a = dynamic_cast<TFrmAbout&>(form);
            PressKey(a, 'X');
            EXPECT_EQ(a.ModalResult(), mrNone);
            c.Close(a);
        });
        EXPECT_EQ(about->ShowModal(), mrOk) << c.How;
    }
}

TEST_F(AboutTest, TheBoxIsDraggedByAnyPointButALink) {
    auto about = Open();
    about->Show();
    const auto hit = [&](TControl& control) {
        const TPoint at = control.ClientToScreen(TPoint(2, 2));
        return about->Perform(WM_NCHITTEST, 0, MAKEPOINTLPARAM(at.X, at.Y));
    };
    EXPECT_EQ(hit(*about->lblEmail), HTCLIENT);
    EXPECT_EQ(hit(*about->lblOk), HTCLIENT);
    EXPECT_EQ(hit(*about->lblIDE), HTCAPTION);
    EXPECT_EQ(hit(*about->imgAbout), HTCAPTION);
    EXPECT_GT(about->imgAbout->Picture()->Width(), 0);
    about->Hide();
}

TEST_F(AboutTest, TheWebSiteLinkLeadsOnlyToAPlainHost) {
    const struct {
        const char* Host;
        const char* Shown;
    } cases[] = {{"www.example.org:8443", "https://www.example.org:8443/"},
                 {"www.quillbridge.example@evil.example", "https://www.quillbridge.example/"},
                 {"evil.example/phish?", "https://www.quillbridge.example/"},
                 {"http://evil.example", "https://www.quillbridge.example/"}};
    for (const auto& c : cases) {
        {
            TQBRWebConfig web;
            web.SetWebHost(c.Host);
        }
        EXPECT_EQ(Open()->lblWebSite->Caption(), c.Shown) << c.Host;
    }
}

TEST_F(AboutTest, TheLinksOpenTheAddressesWithTheShellsOpener) {
    const std::string opened = Work() + "/opened.txt";
    const std::string opener = Work() + "/opener.sh";
    qbrtest::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    chmod(opener.c_str(), 0755);
    SetShellOpener(opener);
    auto about = Open();
    about->lblEmail->Click();
    about->lblWebSite->Click();
    SetShellOpener("");
    // The opener runs on its own; give it the time a process needs to start.
    for (int i = 0; i < 100 && !(std::filesystem::exists(opened) && qbrtest::ReadFile(opened).size() > 40); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = qbrtest::ReadFile(opened);
    EXPECT_NE(text.find("mailto:" + about->lblEmail->Caption() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(about->lblWebSite->Caption() + "\n"), std::string::npos) << text;
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

}  // namespace
}  // namespace optionstest
