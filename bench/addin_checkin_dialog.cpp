// Opening the check-in list dialog over a project of 100,000 files: only the rows in view are
// fetched (the row fetches are counted; the target is at most 60), and the time to open, show
// as the command line renders it, and close the dialog.
// Usage: bench-addin_checkin_dialog [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "addin/dialogs/DialogTestSupport.h"
#include "config/QBRConfigHelpers.h"
#include "dialogs/uFrmItemListView.h"
#include "support/TestSupport.h"
#include "vcl/Presenter.h"

namespace {

using dialogtest::TFakeExecutor;
using dialogtest::TFakeItem;

// A prefix, the settings and a list of files checked out by the user, for the whole run.
class TCheckInProject {
public:
    explicit TCheckInProject(int files) {
        setenv("QBR_PREFIX", FDir.Path().c_str(), 1);
        InitProductStrings("Software\\Borland\\Delphi\\6.0");
        GlobalConfig = new TQBRConfig();
        for (int i = 0; i < files; ++i)
            FList.Add(MakeInterfaced<TFakeItem>(FDir.Path() + "/src/Unit" + std::to_string(i) + ".pas").Get());
    }
    ~TCheckInProject() {
        delete GlobalConfig;
        GlobalConfig = nullptr;
        ClearProductStrings();
    }
    TQBRItemList& List() { return FList; }

private:
    qbrtest::TempDir FDir;
    TQBRItemList FList;
};

void BM_OpenCheckInDialog(benchmark::State& state) {
    static TCheckInProject project(100000);
    SetScreenSize(1024, 768);
    auto executor = MakeInterfaced<TFakeExecutor>();
    TScriptedPresenter person;
    int fetches = 0;
    size_t rendered = 0;
    for (auto _ : state) {
        auto dialog = TFrmItemListView::New(nullptr);
        dialog->SetCaption("Check In");
        dialog->Setup(project.List(), executor.Get());
        person.ExpectModal("Check In", [&](TCustomForm& form) {
            rendered = TTextRenderer::RenderForm(form).size();
            form.SetModalResult(mrCancel);
        });
        dialog->ShowModal();
        fetches = dialog->lvFileList->FetchCount();
    }
    state.counters["row_fetches"] = fetches;
    state.counters["rendered_bytes"] = static_cast<double>(rendered);
    if (fetches > 60) state.SkipWithError(("row fetches above 60: " + std::to_string(fetches)).c_str());
}
BENCHMARK(BM_OpenCheckInDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
