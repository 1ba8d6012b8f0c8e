#include "QBRHttps.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace {

struct TCallbackState {
    const std::string* CAFile;
    std::string Error;
};

// Neither a version document nor a form's answer comes near this; a server that sends more is
// not the maker's, and the answer is kept in memory.
constexpr size_t MaxAnswerBytes = 1 << 20;

struct TAnswerSink {
    std::string* Body;
    std::string* Error;
};

// Adds the extra certificates to the store of the connection's context.
CURLcode AddTrustedCertificates(CURL*, void* sslContext, void* state) {
    auto* s = static_cast<TCallbackState*>(state);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (X509_STORE_load_file(store, s->CAFile->c_str()) != 1) {
        s->Error = "the trusted certificate file " + *s->CAFile + " could not be read";
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

size_t Collect(char* bytes, size_t size, size_t count, void* sink) {
    auto* s = static_cast<TAnswerSink*>(sink);
    if (s->Body->size() + size * count > MaxAnswerBytes) {
        *s->Error = "the answer is larger than " + std::to_string(MaxAnswerBytes / 1024) + " KB";
        return 0;  // ends the transfer
    }
    s->Body->append(bytes, size * count);
    return size * count;
}

}  // namespace

THttpsAnswer HttpsRequest(const THttpsRequest& request) {
    if (request.Url.rfind("https://", 0) != 0)
        throw std::runtime_error("the address " + request.Url + " is not an https:// address");
    // A relative name would be looked up in whatever folder the program runs in.
    if (!request.TrustedCAFile.empty() && request.TrustedCAFile[0] != '/')
        throw std::runtime_error("the trusted certificate file " + request.TrustedCAFile + " is not an absolute path");
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (curl == nullptr) throw std::runtime_error("the connection could not be prepared");
    struct TCleanup {
        CURL* Handle;
        ~TCleanup() { curl_easy_cleanup(Handle); }
    } cleanup{curl};

    THttpsAnswer answer;
    TCallbackState state{&request.TrustedCAFile, {}};
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quillbridge");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    TAnswerSink sink{&answer.Body, &state.Error};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (request.Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Data.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.Data.size()));
    }
    if (!request.TrustedCAFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AddTrustedCertificates);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &state);
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        const std::string detail =
            !state.Error.empty() ? state.Error : errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        throw std::runtime_error(request.Url + " could not be reached: " + detail);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
    if (answer.Status < 200 || answer.Status > 299)
        throw std::runtime_error(request.Url + " answered with the status " + std::to_string(answer.Status));
    return answer;
}
