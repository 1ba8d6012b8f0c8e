#pragma once
// The web-post library's exports (libqbrweb.so), as the add-in binds them by name.
#ifdef __cplusplus
extern "C" {
#endif

// Posts data (application/x-www-form-urlencoded) to https://host + path; host may carry a
// ":port". Non-zero on success: the server answered with a 2xx status.
typedef int (*TWebPostFunc)(const char* host, const char* path, const char* data);
// The length of the last error's text; copies at most size - 1 bytes of it and a zero into
// buffer (nothing when size is 0).
typedef int (*TGetLastErrorMessageFunc)(char* buffer, int size);
// A PEM file of certificates trusted beside the system's for the posts that follow; null or
// empty for none.
typedef void (*TSetTrustedCAFileFunc)(const char* fileName);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <algorithm>
#include <cctype>
#include <string>

// The maker's addresses, shared by the add-in's settings, its forms and the updater.
inline constexpr const char* DefaultWebHost = "www.quillbridge.example";
inline constexpr const char* DefaultUpdateAddress = "https://www.quillbridge.example/update/version.txt";
// The feedback forms' recipient and the about box's contact.
inline constexpr const char* SupportMailAddress = "support@quillbridge.example";

// A host name with an optional ":port", nothing else: no scheme, no user, no path, no blank.
inline bool IsPlainWebHost(const std::string& host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}
#endif

#define QBR_WEB_LIBRARY "libqbrweb.so"
#define QBR_UPDATER_PROGRAM "qbr-update"
