// libqbrweb: the web-post library the add-in loads to send its feedback forms.
#include "QBRWebPost.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "QBRHttps.h"

#define QBR_WEB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

thread_local std::string LastError;
std::mutex TrustedMutex;
std::string TrustedCAFile;

}  // namespace

QBR_WEB_EXPORT void SetTrustedCAFile(const char* fileName) {
    std::lock_guard lock(TrustedMutex);
    TrustedCAFile = fileName ? fileName : "";
}

QBR_WEB_EXPORT int WebPost(const char* host, const char* path, const char* data) {
    LastError.clear();
    const std::string hostText = host ? host : "";
    const std::string pathText = path ? path : "";
    if (!IsPlainWebHost(hostText)) {
        LastError = "The web host \"" + hostText + "\" is not a host name: forms are only sent over HTTPS";
        return 0;
    }
    if (pathText.empty() || pathText[0] != '/') {
        LastError = "The web path \"" + pathText + "\" does not start with /";
        return 0;
    }
    THttpsRequest request;
    request.Url = "https://" + hostText + pathText;
    request.Post = true;
    request.Data = data ? data : "";
    {
        std::lock_guard lock(TrustedMutex);
        request.TrustedCAFile = TrustedCAFile;
    }
    try {
        HttpsRequest(request);
        return 1;
    } catch (const std::exception& e) {
        LastError = std::string("The form was not sent: ") + e.what();
        return 0;
    }
}

QBR_WEB_EXPORT int GetLastErrorMessage(char* buffer, int size) {
    if (buffer != nullptr && size > 0) {
        const size_t n = std::min(LastError.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, LastError.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(LastError.size());
}
