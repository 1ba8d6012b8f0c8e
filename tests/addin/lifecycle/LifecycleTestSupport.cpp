#include "LifecycleTestSupport.h"

#include <cmath>

#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "win/CommandLine.h"
#include "win/Keyboard.h"
#include "win/Registry.h"
#include "win/Windows.h"

namespace lctest {

int TBoxPlayer::MessageBox(const MSGBOXPARAMS& params) {
    Boxes.push_back(params);
    if (During) During(params);
    if (Fail) throw Exception("The box could not be shown");
    if (Answers.empty()) {
        ADD_FAILURE() << "Unexpected message box: " << DescribeMessageBox(params);
        return MessageBoxDefaultButton(params.dwStyle);
    }
    int answer = Answers.front();
    Answers.pop_front();
    if (answer == IDHELP) {
        PressMessageBoxHelp(params);
        if (Answers.empty()) return MessageBoxDefaultButton(params.dwStyle);
        answer = Answers.front();
        Answers.pop_front();
    }
    return answer;
}

bool TBoxPlayer::WinHelp(const THelpRequest& request) {
    HelpRequests.push_back(request);
    return true;
}

int TFakeIDE::AddWizard(IOTAWizard* wizard) {
    Wizards.emplace_back(wizard);
    return static_cast<int>(Wizards.size()) - 1 + 10;
}

void TFakeIDE::RemoveWizard(int index) {
    ++RemoveCalls;
    Wizards.at(static_cast<size_t>(index - 10)).Reset();
    if (FailRemove) throw Exception("cannot remove the wizard");
}

int TFakeIDE::AddNotifier(IOTAIDENotifier*) { return -1; }
void TFakeIDE::RemoveNotifier(int) {}

int TWizardOnlyIDE::AddWizard(IOTAWizard* wizard) {
    Wizards.emplace_back(wizard);
    return static_cast<int>(Wizards.size()) - 1;
}

void TWizardOnlyIDE::RemoveWizard(int index) { Wizards.at(static_cast<size_t>(index)).Reset(); }

LifecycleTest::LifecycleTest() : IDE(MakeInterfaced<TFakeIDE>(Delphi6Key)) {
    FOldPresenter = SetPresenter(&Boxes);
    SetCommandLineArgs({"qbr-ide"});
    ResetKeyboard();
    InitProductStrings(Delphi6Key);
    // The add-in starts as after its first start, as qbr-setup --quiet-start leaves it: the
    // mailing-list tip shown, the automatic update check made today.
    TTipsConfig().SetShowTip("JoinList", false);
    {
        TRegistry reg(KEY_ALL_ACCESS);
        if (reg.OpenKey("\\" + ProductIdeKey + "\\Options", true)) reg.WriteInteger("LastUpdateCheck", static_cast<int>(std::trunc(static_cast<double>(Now()))));
    }
    Application->ClearExceptions();
    Application->OnException = [](TObject*, const std::exception&) {};
    BorlandIDEServices = static_cast<IOTAWizardServices*>(IDE.Get());
}

LifecycleTest::~LifecycleTest() {
    BorlandIDEServices = nullptr;
    Application->OnException = nullptr;
    SetPresenter(FOldPresenter);
    EXPECT_TRUE(Boxes.Answers.empty()) << "answers left for boxes that never came";
}

void LifecycleTest::SetParams(const std::vector<std::string>& params) {
    std::vector<std::string> args{"qbr-ide"};
    args.insert(args.end(), params.begin(), params.end());
    SetCommandLineArgs(args);
}

std::vector<std::string> LifecycleTest::ReportedExceptions() const {
    std::vector<std::string> out;
    for (const TExceptionRecord& rec : Application->Exceptions()) out.push_back(rec.ClassName + ": " + rec.Message);
    return out;
}

}  // namespace lctest
