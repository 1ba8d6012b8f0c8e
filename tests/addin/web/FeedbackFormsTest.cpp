// The problem report and the suggestion as a person sends them: the form shown, filled in and
// submitted, the post arriving at the local HTTPS server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WebTestSupport.h"
#include "lifecycle/QBRManager.h"
#include "model/QBRProvidersImpl.h"
#include "web/uFrmBugReport.h"
#include "web/uFrmSuggestion.h"

namespace {

using webtest::WebCommandsTest;

// Fills the suggestion form with valid text.
void FillSuggestion(TFrmSuggestion& f) {
    f.edSubject->SetText("Crash: on save");
    f.memSuggestion->SetText("line one\r\nline two");
    f.edEmail->SetText("jane.doe@example.com");
    f.edName->SetText("  Jane Doe ");
}

// The names of the posted fields, in order.
std::vector<std::string> FieldNames(const std::string& body) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= body.size()) {
        const size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        out.push_back(pair.substr(0, pair.find('=')));
        start = end + 1;
    }
    return out;
}

TEST_F(WebCommandsTest, ASuggestionReachesTheFormMailScriptWithEveryFieldEncoded) {
    Person.ExpectModal("Feature Suggestion", [](TCustomForm& form) {
        auto& f = dynamic_cast<TFrmSuggestion&>(form);
        EXPECT_EQ(f.cboxCategory->ItemIndex(), 0);
        EXPECT_EQ(f.cboxCategory->GetText(), "Product Features");
        EXPECT_NE(Screen->Cursor(), crHourGlass) << "no hour-glass while the person types";
        FillSuggestion(f);
        f.btnSubmit->Click();
    });
    Person.ExpectMessageBox("Submission succeeded. Thank you for your suggestion.", IDOK);
    GlobalWebCommands->SubmitSuggestion();
    Person.Verify();

    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, "/cgi-bin/FormMail.pl");
    EXPECT_EQ(requests[0].Body,
              "recipient=support%40quillbridge%2Eexample&env_report=HTTP%5FUSER%5FAGENT"
              "&subject=FORM%3A+SUGGESTION+%28Quillbridge%29&UserDetails=&Category=Product+Features"
              "&Subject=Crash%3A+on+save&Suggestion=line+one%0D%0Aline+two&email=jane%2Edoe%40example%2Ecom"
              "&realname=Jane+Doe");
}

TEST_F(WebCommandsTest, ABugReportCarriesTheVersionTheProviderAndTheRealSystem) {
    Providers.Install("Alpha", true);
    GlobalProviderManager = MakeInterfaced<TQBRProviderManagerImpl>();
    Person.ExpectModal("Bug Report", [](TCustomForm& form) {
        auto& f = dynamic_cast<TFrmBugReport&>(form);
        EXPECT_EQ(f.edVersion->GetText(), "Quillbridge 1.0 for Delphi 6.0");
        EXPECT_EQ(f.edBuild->GetText(), AddInVersion());
        EXPECT_FALSE(f.edBuild->GetText().empty());
        EXPECT_EQ(f.edProvider->GetText(), "Alpha");
        EXPECT_EQ(f.edPlatform->GetText(), PlatformDescription());
        EXPECT_EQ(f.edPlatform->GetText().rfind("Linux ", 0), 0u) << f.edPlatform->GetText();
        EXPECT_TRUE(f.edVersion->ReadOnly() && f.edBuild->ReadOnly() && f.edProvider->ReadOnly() &&
                    f.edPlatform->ReadOnly());
        f.edBriefDescr->SetText("Check in loses the comment");
        f.memSteps->SetText("1. check out\r\n2. check in");
        f.memErrorMsg->SetText("Access violation");
        f.edEmail->SetText("bob@example.com");
        f.edName->SetText("Bob");
        f.btnSubmit->Click();
    });
    Person.ExpectMessageBox("Submission succeeded. Thank you for reporting this bug.", IDOK);
    GlobalWebCommands->ReportBug();
    Person.Verify();
    GlobalProviderManager = nullptr;

    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].Body;
    EXPECT_EQ(FieldNames(body),
              (std::vector<std::string>{"recipient", "env_report", "subject", "UserDetails", "QBRVersion", "Build_number",
                                        "OSVersion", "Provider", "Brief_Description", "Steps", "ErrorMessage", "email",
                                        "realname"}));
    for (const std::string& part :
         {std::string("subject=FORM%3A+BUG+%28Quillbridge%29&"), std::string("QBRVersion=Quillbridge+1%2E0+for+Delphi+6%2E0&"),
          "OSVersion=" + URLEncode(PlatformDescription()) + "&", std::string("Provider=Alpha&"),
          std::string("Brief_Description=Check+in+loses+the+comment&"), std::string("Steps=1%2E+check+out%0D%0A2%2E+check+in&"),
          std::string("ErrorMessage=Access+violation&"), std::string("email=bob%40example%2Ecom&realname=Bob")})
        EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << body;
}

// A provider that does not load is the likely subject of the report: it is named all the same.
TEST_F(WebCommandsTest, ABugReportNamesAProviderThatDoesNotLoad) {
    qbrtest::WriteFile(Providers.Install("Broken", true), "not a library");
    GlobalProviderManager = MakeInterfaced<TQBRProviderManagerImpl>();
    Person.ExpectModal("Bug Report", [](TCustomForm& form) {
        auto& f = dynamic_cast<TFrmBugReport&>(form);
        EXPECT_EQ(f.edProvider->GetText(), "Broken");
        f.btnCancel->Click();
    });
    GlobalWebCommands->ReportBug();
    Person.Verify();
    GlobalProviderManager = nullptr;
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

// A required field left empty (or an address without "@") is named, gets the focus, and the form
// stays open; nothing is posted.
TEST_F(WebCommandsTest, ARequiredFieldMissingKeepsTheFormOpenWithTheFocusOnIt) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"edSubject", "   ", "Please specify a subject"},
        {"memSuggestion", "", "Please specify a suggestion"},
        {"edEmail", "jane.example.com", "Please specify a valid email address"},
        {"edEmail", "  ", "Please specify a valid email address"},
        {"edName", " ", "Please specify a name"},
        {"edBriefDescr", "", "Please write a brief description of the bug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" '") + c.text + "'");
        const bool bug = std::string(c.field) == "edBriefDescr";
        Person.ExpectModal(bug ? "Bug Report" : "Feature Suggestion", [&](TCustomForm& form) {
            if (bug) {
                auto& f = dynamic_cast<TFrmBugReport&>(form);
                f.edEmail->SetText("jane@example.com");
                f.edName->SetText("Jane");
            } else {
                FillSuggestion(dynamic_cast<TFrmSuggestion&>(form));
            }
            auto* control = dynamic_cast<TWinControl*>(form.FindComponent(c.field));
            ASSERT_NE(control, nullptr);
            control->SetText(c.text);
            dynamic_cast<TFrmWebForm&>(form).btnSubmit->Click();
            EXPECT_EQ(form.ModalResult(), 0) << "the form stays open";
            EXPECT_EQ(form.ActiveControl(), control);
            form.SetModalResult(mrCancel);
        });
        Person.ExpectMessageBox(c.message, IDOK);
        if (bug)
            GlobalWebCommands->ReportBug();
        else
            GlobalWebCommands->SubmitSuggestion();
        Person.Verify();
    }
    EXPECT_EQ(Server.Connections(), 0);
}

// The post that fails says why in a message and leaves the form open with everything typed, so
// the person may try again or copy the text.
TEST_F(WebCommandsTest, AFailedPostShowsWhyAndKeepsWhatWasTyped) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"server fails", [this] { Server.Answer(500, "broken"); }, "*status 500*"},
        {"certificate not trusted", [] { TQBRWebConfig().SetTrustedCAFile(""); }, "*certificate*"},
        {"not installed", [this] { SetDllName(""); },
         "libqbrweb.so is not installed: the installation folder of Quillbridge is not known*"},
        {"installed relative", [this] { SetDllName("bin/libquillbridge.so"); },
         "libqbrweb.so is not installed*"},
        {"library damaged",
         [this] {
             std::filesystem::create_directories(Work() + "/inst");
             qbrtest::WriteFile(Work() + "/inst/libqbrweb.so", "not a library");
             SetDllName(Work() + "/inst/libquillbridge.so");
         },
         "Could not load */inst/libqbrweb.so\r\n*\r\nPlease make sure you have libcurl installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh service, which finds the library anew.
        GlobalWebCommands = MakeInterfaced<TQBRWebCommandsImpl>();
        c.arrange();
        Person.ExpectModal("Feature Suggestion", [&](TCustomForm& form) {
            auto& f = dynamic_cast<TFrmSuggestion&>(form);
            FillSuggestion(f);
            f.btnSubmit->Click();
            EXPECT_EQ(form.ModalResult(), 0) << "the form stays open";
            EXPECT_EQ(f.edSubject->GetText(), "Crash: on save");
            EXPECT_EQ(f.memSuggestion->GetText(), "line one\r\nline two");
            form.SetModalResult(mrCancel);
        });
        Person.ExpectMessageBox(c.message, IDOK);
        GlobalWebCommands->SubmitSuggestion();
        Person.Verify();
    }
    EXPECT_EQ(Server.Requests().size(), 1u) << "only the failing server got the form";
}

TEST_F(WebCommandsTest, NothingOfTheFormTravelsToAPlainHttpServer) {
    webtest::THttpsTestServer plain(Work(), webtest::THttpsTestServer::PlainText);
    TQBRWebConfig().SetWebHost(plain.Host());
    Person.ExpectModal("Feature Suggestion", [](TCustomForm& form) {
        auto& f = dynamic_cast<TFrmSuggestion&>(form);
        FillSuggestion(f);
        f.btnSubmit->Click();
        EXPECT_EQ(form.ModalResult(), 0);
        form.SetModalResult(mrCancel);
    });
    Person.ExpectMessageBox("The form was not sent: *", IDOK);
    GlobalWebCommands->SubmitSuggestion();
    Person.Verify();
    EXPECT_GE(plain.Connections(), 1);
    EXPECT_EQ(plain.RawBytes().find("Crash"), std::string::npos);
    EXPECT_EQ(plain.RawBytes().find("jane"), std::string::npos);
}

// The name and address typed last fill the next form, of either kind and in either IDE.
TEST_F(WebCommandsTest, TheTypedNameAndAddressFillTheNextForm) {
    Person.ExpectModal("Feature Suggestion", [](TCustomForm& form) {
        auto& f = dynamic_cast<TFrmSuggestion&>(form);
        FillSuggestion(f);
        f.btnSubmit->Click();
    });
    Person.ExpectMessageBox("Submission succeeded.*", IDOK);
    GlobalWebCommands->SubmitSuggestion();
    Person.Verify();

    for (const char* ide : {"Software\\Borland\\Delphi\\6.0", "Software\\Borland\\C++Builder\\6.0"}) {
        SCOPED_TRACE(ide);
        InitProductStrings(ide);
        Person.ExpectModal("Bug Report", [](TCustomForm& form) {
            auto& f = dynamic_cast<TFrmBugReport&>(form);
            EXPECT_EQ(f.edName->GetText(), "  Jane Doe ");
            EXPECT_EQ(f.edEmail->GetText(), "jane.doe@example.com");
            f.btnCancel->Click();
        });
        GlobalWebCommands->ReportBug();
        Person.Verify();
    }
}

}  // namespace
