// Pictures of a dialog whose owner-data list holds N rows: painting asks only for the rows in
// view, so the time should not grow with N. Also the cost of writing the PNG file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pictures/WindowPictures.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

struct TBigDialog {
    explicit TBigDialog(int rows) {
        form = std::make_unique<TForm>(nullptr);
        form->SetCaption("Check In");
        form->SetBorderStyle(bsDialog);
        form->SetPosition(poDesigned);
        form->SetBounds(0, 0, 480, 360);
        list = new TListView(form.get());
        list->SetParent(form.get());
        list->SetBounds(8, 8, 464, 300);
        list->SetViewStyle(vsReport);
        list->SetOwnerData(true);
        for (const char* c : {"File", "Status", "Folder"}) {
            TListColumn* col = list->Columns()->Add();
            col->SetCaption(c);
            col->SetWidth(150);
        }
        list->OnData = [this](TObject*, TListItem* item) {
            ++fetched;
            item->SetCaption("Unit" + std::to_string(item->Index()) + ".pas");
            item->SubItems()->Add(item->Index() % 3 ? "Checked in" : "Checked out");
            item->SubItems()->Add("/work/project/source");
        };
        list->Items()->SetCount(rows);
        list->Scroll(0, rows / 2 * list->RowHeight());
        auto* ok = new TButton(form.get());
        ok->SetParent(form.get());
        ok->SetBounds(316, 320, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        form->HandleNeeded();
    }
    std::unique_ptr<TForm> form;
    TListView* list = nullptr;
    long fetched = 0;
};

void Render(benchmark::State& state) {
    TBigDialog d(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TWindowPicture picture;
        picture.AddForm(*d.form);
        benchmark::DoNotOptimize(picture.Render().Width());
    }
    state.counters["row requests per picture"] = static_cast<double>(d.fetched) / static_cast<double>(state.iterations());
}
BENCHMARK(Render)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

void RenderAndSavePng(benchmark::State& state) {
    TBigDialog d(100000);
    const std::string file = (std::filesystem::temp_directory_path() / "qbr-bench-picture.png").string();
    for (auto _ : state) {
        TWindowPicture picture;
        picture.AddForm(*d.form);
        picture.SavePng(file);
    }
    std::filesystem::remove(file);
}
BENCHMARK(RenderAndSavePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
