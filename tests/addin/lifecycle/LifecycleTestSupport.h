#pragma once
// What the add-in's spine meets in the IDE, played by the test: the person answering message
// boxes, and an IDE offering wizard and general services.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "com/Interface.h"
#include "ota/ToolsAPI.h"
#include "support/TestSupport.h"
#include "win/Presenter.h"

namespace lctest {

// Answers message boxes from a queue (a box nobody expected fails the test) and records every
// box and help request. A box answered with IDHELP presses Help first and then takes the next
// answer.
class TBoxPlayer : public TWinPresenter {
public:
    std::deque<int> Answers;
    std::vector<MSGBOXPARAMS> Boxes;
    std::vector<THelpRequest> HelpRequests;
    // Runs while each box is up, to look at the windows behind it.
    std::function<void(const MSGBOXPARAMS&)> During;
    // Raises instead of answering, as a box that cannot be shown.
    bool Fail = false;

    int MessageBox(const MSGBOXPARAMS& params) override;
    bool WinHelp(const THelpRequest& request) override;
};

// The IDE's wizard and general services. Keeps a reference to every registered wizard until it
// is removed, as the IDE does.
class TFakeIDE : public TInterfaced<IOTAWizardServices, IOTAServices> {
public:
    explicit TFakeIDE(std::string baseKey) : FBaseKey(std::move(baseKey)) {}

    int AddWizard(IOTAWizard* wizard) override;
    void RemoveWizard(int index) override;
    int AddNotifier(IOTAIDENotifier* notifier) override;
    void RemoveNotifier(int index) override;
    std::string GetBaseRegistryKey() override { return FBaseKey; }
    void* GetParentHandle() override { return nullptr; }

    // The registered wizards by index; removed ones are empty.
    std::vector<TComPtr<IOTAWizard>> Wizards;
    int RemoveCalls = 0;
    // RemoveWizard raises (after releasing the wizard).
    bool FailRemove = false;

private:
    std::string FBaseKey;
};

// Only wizard services: an IDE whose general services are missing.
class TWizardOnlyIDE : public TInterfaced<IOTAWizardServices> {
public:
    int AddWizard(IOTAWizard* wizard) override;
    void RemoveWizard(int index) override;
    std::vector<TComPtr<IOTAWizard>> Wizards;
};

constexpr const char* Delphi6Key = "Software\\Borland\\Delphi\\6.0";

// A fresh prefix, the product strings of Delphi 6, a box player, a plain command line, no keys
// held, and an IDE (BorlandIDEServices) with wizard and general services.
class LifecycleTest : public qbrtest::PrefixTest {
protected:
    LifecycleTest();
    ~LifecycleTest() override;

    // The IDE's command line after the program name.
    void SetParams(const std::vector<std::string>& params);
    // The exceptions the IDE's report has seen, as "Class: message".
    std::vector<std::string> ReportedExceptions() const;

public:
    TBoxPlayer Boxes;
    TComPtr<TFakeIDE> IDE;

private:
    TWinPresenter* FOldPresenter;
};

}  // namespace lctest
