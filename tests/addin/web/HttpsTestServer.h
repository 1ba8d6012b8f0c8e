#pragma once
// A web server for the tests on the loopback address: HTTPS with a certificate made when it
// starts (its PEM file is what a test trusts), or plain text, which answers like a plain-HTTP
// server and keeps every byte it received. It records what arrived and answers every request
// with the status and body the test sets.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

struct TReceivedRequest {
    std::string Method;
    std::string Path;
    std::string Headers;  // the header lines as sent
    std::string Body;
};

class THttpsTestServer {
public:
    enum TMode { Tls, PlainText };
    // The key and the certificate are written into folder.
    explicit THttpsTestServer(const std::string& folder, TMode mode = Tls);
    ~THttpsTestServer();
    THttpsTestServer(const THttpsTestServer&) = delete;
    THttpsTestServer& operator=(const THttpsTestServer&) = delete;

    int Port() const { return FPort; }
    // "127.0.0.1:<port>", as the web host setting holds it.
    std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }
    std::string Url(const std::string& path) const { return "https://" + Host() + path; }
    // The server's own certificate (it signs itself): trusting it trusts this server.
    const std::string& CertificateFile() const { return FCertificateFile; }

    // The answer to the requests from now on; with a location, a redirect there.
    void Answer(int status, const std::string& body, const std::string& location = "");
    std::vector<TReceivedRequest> Requests() const;
    // Every byte received on every connection, as it came (for the plain-text mode).
    std::string RawBytes() const;
    int Connections() const { return FConnections.load(); }

private:
    void Serve();
    void Handle(int socket);
    bool ReadRequest(const std::function<long(char*, int)>& read, TReceivedRequest& request);
    std::string Response() const;

    TMode FMode;
    int FListen = -1;
    int FPort = 0;
    int FStopPipe[2] = {-1, -1};
    std::string FCertificateFile;
    std::string FKeyFile;
    void* FContext = nullptr;  // SSL_CTX
    mutable std::mutex FMutex;
    int FStatus = 200;
    std::string FBody = "OK";
    std::string FLocation;
    std::vector<TReceivedRequest> FRequests;
    std::string FRaw;
    std::atomic<int> FConnections{0};
    std::thread FThread;
};

}  // namespace webtest
