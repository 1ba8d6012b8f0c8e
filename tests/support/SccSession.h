#pragma once
// One SCC context of a provider test, with each operation taking its files as a list. Header
// only: the entry points it calls are those of the provider library the test binary links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sccapi/SccApi.h"

namespace qbrtest {

// One line of a provider's text output, as a test's text-out callback keeps it.
struct TSccMessage {
    std::string Text;
    DWORD Kind;
};

// All message texts of one kind joined by newlines.
inline std::string SccMessageText(const std::vector<TSccMessage>& messages, DWORD kind) {
    std::string out;
    for (const TSccMessage& m : messages)
        if (m.Kind == kind) out += m.Text + "\n";
    return out;
}

inline std::vector<const char*> SccNamePtrs(const std::vector<std::string>& names) {
    std::vector<const char*> p;
    for (auto& n : names) p.push_back(n.c_str());
    return p;
}

class TSccSession {
public:
    TSccSession() {
        char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
        SccLong caps = 0, col = 0, cl = 0;
        EXPECT_EQ(SccInitialize(&FCtx, nullptr, "Quillcore", name, &caps, label, &col, &cl), SCC_OK);
        FName = name;
    }
    ~TSccSession() {
        if (FCtx) SccUninitialize(FCtx);
    }
    TSccSession(const TSccSession&) = delete;
    TSccSession& operator=(const TSccSession&) = delete;

    void* Ctx() const { return FCtx; }
    // The provider's name from SccInitialize.
    const std::string& ProviderName() const { return FName; }
    SCCRTN Get(const std::vector<std::string>& names, SccLong flags = 0, SccCmdOpts options = nullptr) {
        auto p = SccNamePtrs(names);
        return SccGet(FCtx, nullptr, SccLong(p.size()), p.data(), flags, options);
    }
    SCCRTN Checkout(const std::vector<std::string>& names, const std::string& comment = "",
                    SccCmdOpts options = nullptr) {
        auto p = SccNamePtrs(names);
        return SccCheckout(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), 0, options);
    }
    SCCRTN Checkin(const std::vector<std::string>& names, const std::string& comment = "", SccLong flags = 0) {
        auto p = SccNamePtrs(names);
        return SccCheckin(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), flags, nullptr);
    }
    SCCRTN Uncheckout(const std::vector<std::string>& names) {
        auto p = SccNamePtrs(names);
        return SccUncheckout(FCtx, nullptr, SccLong(p.size()), p.data(), 0, nullptr);
    }
    SCCRTN Add(const std::vector<std::string>& names, const std::string& comment = "", SccLong flags = 0) {
        auto p = SccNamePtrs(names);
        std::vector<SccLong> f(p.size(), flags);
        return SccAdd(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), f.data(), nullptr);
    }
    SCCRTN Remove(const std::vector<std::string>& names, const std::string& comment = "") {
        auto p = SccNamePtrs(names);
        return SccRemove(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), 0, nullptr);
    }
    SCCRTN Diff(const std::string& name, SccLong flags = 0) {
        return SccDiff(FCtx, nullptr, name.c_str(), flags, nullptr);
    }
    SccLong Status(const std::string& name) { return Statuses({name})[0]; }
    std::vector<SccLong> Statuses(const std::vector<std::string>& names) {
        auto p = SccNamePtrs(names);
        std::vector<SccLong> st(p.size(), 12345);
        EXPECT_EQ(SccQueryInfo(FCtx, SccLong(p.size()), p.data(), st.data()), SCC_OK);
        return st;
    }

private:
    void* FCtx = nullptr;
    std::string FName;
};

}  // namespace qbrtest
