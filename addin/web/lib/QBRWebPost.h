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

#define QBR_WEB_LIBRARY "libqbrweb.so"
#define QBR_UPDATER_PROGRAM "qbr-update"
