#include "HttpsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace webtest {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    char text[256] = {0};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw std::runtime_error("test server: " + what + " " + text);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) Fail("extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A new key and a certificate for 127.0.0.1 and localhost that signs itself, written as PEM.
void MakeCertificate(const std::string& certFile, const std::string& keyFile) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) Fail("key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(::getpid()) + std::rand());
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) Fail("sign");
    FILE* out = std::fopen(certFile.c_str(), "w");
    if (out == nullptr) throw std::runtime_error("test server: cannot write " + certFile);
    PEM_write_X509(out, cert.get());
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    if (out == nullptr) throw std::runtime_error("test server: cannot write " + keyFile);
    PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
}

// Runs an OpenSSL call again when a signal interrupted it: the end of a program the test started
// interrupts a socket call that has a time-out (it is never restarted). The time-out itself
// still ends the call.
template <class F>
int Retrying(SSL* ssl, F call) {
    for (;;) {
        errno = 0;
        const int r = call();
        const int error = errno;
        if (r > 0) return r;
        const int e = SSL_get_error(ssl, r);
        if (error != EINTR || (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_SYSCALL))
            return r;
    }
}

const char* ReasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

THttpsTestServer::THttpsTestServer(const std::string& folder, TMode mode) : FMode(mode) {
    FCertificateFile = folder + "/test-server.pem";
    FKeyFile = folder + "/test-server.key";
    if (mode == Tls) {
        MakeCertificate(FCertificateFile, FKeyFile);
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (ctx == nullptr || SSL_CTX_use_certificate_file(ctx, FCertificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, FKeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            Fail("context");
        FContext = ctx;
    }
    // Not inherited: the programs a test starts must not hold the server's sockets.
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server: cannot listen on the loopback address");
    FPort = ntohs(address.sin_port);
    if (::pipe2(FStopPipe, O_CLOEXEC) != 0) throw std::runtime_error("test server: pipe");
    FThread = std::thread([this] { Serve(); });
}

THttpsTestServer::~THttpsTestServer() {
    if (::write(FStopPipe[1], "x", 1) < 0) {
        // The thread also ends when the pipe closes.
    }
    if (FThread.joinable()) FThread.join();
    ::close(FStopPipe[0]);
    ::close(FStopPipe[1]);
    ::close(FListen);
    SSL_CTX_free(static_cast<SSL_CTX*>(FContext));
}

void THttpsTestServer::Answer(int status, const std::string& body, const std::string& location) {
    std::lock_guard lock(FMutex);
    FStatus = status;
    FBody = body;
    FLocation = location;
}

std::vector<TReceivedRequest> THttpsTestServer::Requests() const {
    std::lock_guard lock(FMutex);
    return FRequests;
}

std::string THttpsTestServer::RawBytes() const {
    std::lock_guard lock(FMutex);
    return FRaw;
}

std::string THttpsTestServer::Response() const {
    std::lock_guard lock(FMutex);
    return "HTTP/1.1 " + std::to_string(FStatus) + " " + ReasonPhrase(FStatus) +
           (FLocation.empty() ? "" : "\r\nLocation: " + FLocation) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(FBody.size()) +
           "\r\nConnection: close\r\n\r\n" + FBody;
}

void THttpsTestServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{FListen, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) {
            const int socket = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0) continue;
            ++FConnections;
            timeval timeout{5, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            Handle(socket);
            ::close(socket);
        }
    }
}

bool THttpsTestServer::ReadRequest(const std::function<long(char*, int)>& read, TReceivedRequest& request) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    for (;;) {
        const long n = read(buffer, sizeof buffer);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            const std::string head = data.substr(0, headerEnd);
            const size_t lineEnd = head.find("\r\n");
            const std::string first = head.substr(0, lineEnd);
            const size_t sp1 = first.find(' '), sp2 = first.find(' ', sp1 + 1);
            request.Method = first.substr(0, sp1);
            request.Path = first.substr(sp1 + 1, sp2 - sp1 - 1);
            request.Headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
            std::string lower = request.Headers;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t cl = lower.find("content-length:");
            wanted = cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15));
        }
        if (data.size() >= headerEnd + 4 + wanted) {
            request.Body = data.substr(headerEnd + 4, wanted);
            return true;
        }
    }
}

void THttpsTestServer::Handle(int socket) {
    if (FMode == PlainText) {
        // Whatever the client says first (a TLS client's greeting, or a plain request), kept.
        char buffer[8192];
        long n;
        do {
            n = ::recv(socket, buffer, sizeof buffer, 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            std::lock_guard lock(FMutex);
            FRaw.append(buffer, static_cast<size_t>(n));
        }
        const std::string response = Response();
        ::send(socket, response.data(), response.size(), MSG_NOSIGNAL);
        return;
    }
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(FContext));
    SSL_set_fd(ssl, socket);
    if (Retrying(ssl, [ssl] { return SSL_accept(ssl); }) == 1) {
        TReceivedRequest request;
        const auto read = [ssl](char* b, int size) {
            return static_cast<long>(Retrying(ssl, [&] { return SSL_read(ssl, b, size); }));
        };
        if (ReadRequest(read, request)) {
            {
                std::lock_guard lock(FMutex);
                FRequests.push_back(request);
            }
            const std::string response = Response();
            Retrying(ssl, [&] { return SSL_write(ssl, response.data(), static_cast<int>(response.size())); });
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

}  // namespace webtest
