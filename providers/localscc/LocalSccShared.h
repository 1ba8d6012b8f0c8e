#pragma once
// Small helpers that the units of the provider context share.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace localscc {

inline std::string Lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool SameUser(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Runs pass(from, to) over [0, count), shared among threads when there are at least minCount
// items, while this thread does whileWaiting. The passes must not call back into the IDE.
// Lists of a few thousand go on at most four threads: more cost more to start and to wait for
// than they save on a busy machine. A pass that throws on another thread (out of memory, say)
// throws here once every thread is joined; a thread that cannot be started runs its part here.
template <class Pass, class Wait>
void RunShared(std::size_t count, std::size_t minCount, Pass& pass, Wait&& whileWaiting) {
    unsigned threads = std::min(count < 4096 ? 4u : 8u, std::max(1u, std::thread::hardware_concurrency()));
    if (count < minCount || threads < 2) threads = 1;
    if (threads == 1) {
        pass(std::size_t(0), count);
        whileWaiting();
        return;
    }
    const std::size_t chunk = (count + threads - 1) / threads;
    std::mutex failedLock;
    std::exception_ptr failed;
    auto guarded = [&](std::size_t from, std::size_t to) {
        try {
            pass(from, to);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failedLock);
            if (!failed) failed = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        std::size_t from = std::min(count, t * chunk), to = std::min(count, from + chunk);
        if (from >= to) continue;
        try {
            pool.emplace_back(guarded, from, to);
        } catch (const std::system_error&) {
            guarded(from, to);
        }
    }
    // Threads are joined even when the work meanwhile fails.
    try {
        whileWaiting();
    } catch (...) {
        for (auto& th : pool) th.join();
        throw;
    }
    for (auto& th : pool) th.join();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace localscc
