#include "win/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

std::mutex debugLock;
std::string capture;
std::optional<bool> toStderr;

// The capture is for reading in tests, not a log: beyond this the oldest text goes.
constexpr size_t MaxCapture = 1 << 20;

}  // namespace

void OutputDebugString(const std::string& text) {
    std::lock_guard guard(debugLock);
    capture += text;
    if (capture.size() > MaxCapture)
        capture.erase(0, capture.size() - MaxCapture);
    bool echo = toStderr.has_value() ? *toStderr : [] {
        const char* env = std::getenv("QBR_DEBUG_STDERR");
        return env && std::strcmp(env, "1") == 0;
    }();
    if (echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

std::string DebugCapture() {
    std::lock_guard guard(debugLock);
    return capture;
}

void ClearDebugCapture() {
    std::lock_guard guard(debugLock);
    capture.clear();
}

void SetDebugToStderr(bool on) {
    std::lock_guard guard(debugLock);
    toStderr = on;
}
