#include "SccTestSupport.h"

#include "vcl/Forms.h"

namespace scctest {

SccTest::SccTest() {
    const std::string path = FProviders.Install("Alpha");
    FControl = &FProviders.Control("Alpha");
    FProvider = std::make_unique<TSccProvider>(path);
    FParent = Application->Handle();
}

SccTest::~SccTest() {
    SccTextOutHook = nullptr;
    SccMessageHook = nullptr;
    FProvider.reset();
}

std::unique_ptr<TSccContext> SccTest::NewContext() { return std::make_unique<TSccContext>(FProvider.get(), FParent); }

std::unique_ptr<TSccContext> SccTest::OpenedContext() {
    if (!Ctl().HasProject(ProjectName)) Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    std::string user;
    if (!context->OpenProject(user, ProjectName, "", Work(), "", false))
        ADD_FAILURE() << "the project did not open";
    Ctl().ClearCalls();
    return context;
}

std::string SccTest::ControlledFile(const std::string& name) {
    const std::string file = Work() + "/" + name;
    Ctl().AddControlledFile(ProjectName, file, "text of " + name);
    return file;
}

TestSccCall OnlyCall(TestSccControl& control, const std::string& entry) {
    std::vector<TestSccCall> calls = control.CallsOf(entry);
    EXPECT_EQ(calls.size(), 1u) << entry;
    return calls.empty() ? TestSccCall{} : calls.back();
}

}  // namespace scctest
