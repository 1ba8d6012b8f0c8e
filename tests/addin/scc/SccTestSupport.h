#pragma once
// A scripted provider loaded the way the add-in loads it, contexts on it, and the IDE's windows
// around the calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scc/SccContext.h"
#include "support/ProviderFixture.h"

namespace scctest {

constexpr const char* ProjectName = "$/Demo";

class SccTest : public qbrtest::ProviderTest {
protected:
    SccTest();
    ~SccTest() override;

    TestSccControl& Ctl() { return *FControl; }
    TSccProvider& Provider() { return *FProvider; }
    // The IDE application's window, as every context of the add-in gets it.
    HWND Parent() const { return FParent; }

    std::unique_ptr<TSccContext> NewContext();
    // A context with ProjectName open on Work(); the record of the calls so far is cleared.
    std::unique_ptr<TSccContext> OpenedContext();
    // A controlled, checked-in file of ProjectName in Work().
    std::string ControlledFile(const std::string& name);

private:
    TestSccControl* FControl = nullptr;
    std::unique_ptr<TSccProvider> FProvider;
    HWND FParent = nullptr;
};

// The single recorded call of an entry point (a failure when there is not exactly one).
TestSccCall OnlyCall(TestSccControl& control, const std::string& entry);

}  // namespace scctest
