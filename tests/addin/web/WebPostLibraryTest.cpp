// The web-post library as the add-in calls it: loaded by path, its exports bound by name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "HttpsTestServer.h"
#include "support/TestSupport.h"
#include "vcl/Presenter.h"
#include "web/lib/QBRWebPost.h"

namespace {

class WebPostLibraryTest : public qbrtest::PrefixTest {
protected:
    WebPostLibraryTest() {
        FLibrary = dlopen(QBR_WEB_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (FLibrary == nullptr) throw std::runtime_error(dlerror());
        Post = reinterpret_cast<TWebPostFunc>(dlsym(FLibrary, "WebPost"));
        LastError = reinterpret_cast<TGetLastErrorMessageFunc>(dlsym(FLibrary, "GetLastErrorMessage"));
        Trust = reinterpret_cast<TSetTrustedCAFileFunc>(dlsym(FLibrary, "SetTrustedCAFile"));
    }
    ~WebPostLibraryTest() override {
        Trust(nullptr);
        dlclose(FLibrary);
    }
    std::string ErrorText() {
        std::string text(static_cast<size_t>(LastError(nullptr, 0)) + 1, '\0');
        text.resize(static_cast<size_t>(LastError(text.data(), static_cast<int>(text.size()))));
        return text;
    }

    TWebPostFunc Post = nullptr;
    TGetLastErrorMessageFunc LastError = nullptr;
    TSetTrustedCAFileFunc Trust = nullptr;

private:
    void* FLibrary = nullptr;
};

constexpr const char* FormData = "realname=Jane+Doe&email=jane%40example%2Ecom&secret=plain-words-here";

TEST_F(WebPostLibraryTest, APostReachesTheServerOverHttpsAsGiven) {
    webtest::THttpsTestServer server(Work());
    Trust(server.CertificateFile().c_str());
    ASSERT_TRUE(Post(server.Host().c_str(), "/cgi-bin/FormMail.pl", FormData)) << ErrorText();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, "/cgi-bin/FormMail.pl");
    EXPECT_EQ(requests[0].Body, FormData);
    EXPECT_NE(requests[0].Headers.find("application/x-www-form-urlencoded"), std::string::npos) << requests[0].Headers;
    EXPECT_EQ(ErrorText(), "");
}

// Every failure answers false with a text that says what went wrong, and nothing of the form
// travels in the clear.
TEST_F(WebPostLibraryTest, FailuresAreRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        webtest::THttpsTestServer::TMode mode;
        bool trust;
        int status;
        std::string host;  // "" for the server's
        const char* message;
    };
    const Case cases[] = {
        {"certificate not trusted", webtest::THttpsTestServer::Tls, false, 200, "", "*certificate*"},
        {"server fails", webtest::THttpsTestServer::Tls, true, 500, "", "*answered with the status 500*"},
        {"plain-HTTP server", webtest::THttpsTestServer::PlainText, true, 200, "", "The form was not sent: *"},
        {"plain-HTTP address", webtest::THttpsTestServer::Tls, true, 200, "http://", "*not a host name*HTTPS*"},
        {"host with a path", webtest::THttpsTestServer::Tls, true, 200, "/x", "*not a host name*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Work() + "/" + std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        webtest::THttpsTestServer server(folder, c.mode);
        server.Answer(c.status, "no");
        Trust(c.trust ? server.CertificateFile().c_str() : nullptr);
        std::string host = server.Host();
        if (c.host == "http://") host = "http://" + host;
        if (c.host == "/x") host += "/x";
        EXPECT_FALSE(Post(host.c_str(), "/cgi-bin/FormMail.pl", FormData));
        const std::string text = ErrorText();
        EXPECT_TRUE(MatchesPattern(text, c.message)) << text;
        EXPECT_EQ(server.RawBytes().find("plain-words-here"), std::string::npos) << "sent in the clear";
        if (!c.host.empty()) {
            EXPECT_EQ(server.Connections(), 0) << "a refused host is never contacted";
        }
    }
}

// Certificates trusted from a relative file name would come from whatever folder the IDE runs in
// (a project's, say): such a name is refused before anything is sent.
TEST_F(WebPostLibraryTest, ATrustedCertificateFileByARelativeNameIsRefused) {
    webtest::THttpsTestServer server(Work());
    const std::string relative = std::filesystem::relative(server.CertificateFile()).string();
    ASSERT_NE(relative[0], '/');
    Trust(relative.c_str());
    EXPECT_FALSE(Post(server.Host().c_str(), "/cgi-bin/FormMail.pl", FormData));
    EXPECT_EQ(ErrorText(), "The form was not sent: the trusted certificate file " + relative + " is not an absolute path");
    EXPECT_EQ(server.Connections(), 0);
}

// A redirect is followed only to HTTPS with a certificate that verifies: the form never reaches
// a plain-HTTP server or one that is not trusted.
TEST_F(WebPostLibraryTest, ARedirectLeadsOnlyToAVerifiedHttpsServer) {
    struct Case {
        const char* name;
        webtest::THttpsTestServer::TMode mode;
        const char* scheme;
        const char* message;
    };
    const Case cases[] = {
        {"to plain HTTP", webtest::THttpsTestServer::PlainText, "http://", "The form was not sent: *"},
        {"to an untrusted server", webtest::THttpsTestServer::Tls, "https://", "*certificate*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Work() + "/" + std::to_string(&c - cases);
        std::filesystem::create_directories(folder + "/first");
        std::filesystem::create_directories(folder + "/second");
        webtest::THttpsTestServer first(folder + "/first"), second(folder + "/second", c.mode);
        first.Answer(307, "", c.scheme + second.Host() + "/cgi-bin/FormMail.pl");
        Trust(first.CertificateFile().c_str());
        EXPECT_FALSE(Post(first.Host().c_str(), "/cgi-bin/FormMail.pl", FormData));
        const std::string text = ErrorText();
        EXPECT_TRUE(MatchesPattern(text, c.message)) << text;
        EXPECT_EQ(first.Requests().size(), 1u);
        EXPECT_TRUE(second.Requests().empty());
        EXPECT_EQ(second.RawBytes().find("plain-words-here"), std::string::npos) << "sent in the clear";
    }
}

TEST_F(WebPostLibraryTest, TheErrorTextIsCopiedWithItsZeroIntoTheRoomGiven) {
    EXPECT_FALSE(Post("http://x", "/", ""));
    const int length = LastError(nullptr, 0);
    ASSERT_GT(length, 10);
    char small[6];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(LastError(small, 5), length) << "the whole length, whatever the room";
    EXPECT_STREQ(small, "The ");
    EXPECT_EQ(small[5], '#') << "nothing written past the room given";
    std::string whole(static_cast<size_t>(length) + 1, '#');
    EXPECT_EQ(LastError(whole.data(), length + 1), length);
    EXPECT_EQ(whole[static_cast<size_t>(length)], '\0');
    EXPECT_EQ(std::string(whole.c_str()).size(), static_cast<size_t>(length));
}

}  // namespace
