// What opening the units of a project costs as the project grows: n generated units whose forms
// all inherit from one base form, opened one after the other in one IDE. The cost per unit should
// not grow with n.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "core/IDE.h"
#include "support/TestSupport.h"

namespace {

std::string UnitText(const std::string& unit, const std::string& cls, const std::string& parent) {
    return "unit " + unit + ";\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Classes, Controls, Forms, StdCtrls, Base;\r\n\r\ntype\r\n  " +
           cls + " = class(" + parent + ")\r\n    Button1: TButton;\r\n    procedure Button1Click(Sender: TObject);\r\n"
           "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  " +
           cls.substr(1) + ": " + cls + ";\r\n\r\nimplementation\r\n\r\n{$R *.dfm}\r\n\r\nprocedure " + cls +
           ".Button1Click(Sender: TObject);\r\nbegin\r\n  Close;\r\nend;\r\n\r\nend.\r\n";
}

// A folder with Base.pas/.dfm, Unit1..n inheriting from it, and a project listing them all.
std::string MakeProject(const std::string& dir, int n) {
    qbrtest::WriteFile(dir + "/Base.pas", UnitText("Base", "TBaseForm", "TForm"));
    qbrtest::WriteFile(dir + "/Base.dfm",
                       "object BaseForm: TBaseForm\r\n  Left = 192\r\n  Top = 114\r\n  Width = 640\r\n  Height = 480\r\n"
                       "  Caption = 'Base'\r\n  object Panel1: TPanel\r\n    Left = 0\r\n    Top = 0\r\n    Width = 640\r\n"
                       "    Height = 41\r\n    object Label1: TLabel\r\n      Left = 8\r\n      Top = 8\r\n      Caption = 'Title'\r\n"
                       "    end\r\n  end\r\nend\r\n");
    std::string uses = "program Big;\r\n\r\nuses\r\n  Forms,\r\n  Base in 'Base.pas' {BaseForm}";
    for (int i = 1; i <= n; ++i) {
        const std::string unit = "Unit" + std::to_string(i);
        const std::string form = "Form" + std::to_string(i);
        qbrtest::WriteFile(dir + "/" + unit + ".pas", UnitText(unit, "T" + form, "TBaseForm"));
        qbrtest::WriteFile(dir + "/" + unit + ".dfm",
                           "inherited " + form + ": T" + form + "\r\n  Caption = '" + form + "'\r\n"
                           "  object Button1: TButton\r\n    Left = 8\r\n    Top = 56\r\n    Width = 75\r\n    Height = 25\r\n"
                           "    Caption = 'Close'\r\n    TabOrder = 0\r\n    OnClick = Button1Click\r\n  end\r\nend\r\n");
        uses += ",\r\n  " + unit + " in '" + unit + ".pas' {" + form + "}";
    }
    qbrtest::WriteFile(dir + "/Big.dpr", uses + ";\r\n\r\n{$R *.res}\r\n\r\nbegin\r\n  Application.Initialize;\r\n  Application.Run;\r\nend.\r\n");
    return dir + "/Big.dpr";
}

void BM_OpenUnits(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    qbrtest::TempDir prefix;
    setenv("QBR_PREFIX", prefix.Path().c_str(), 1);
    qbrtest::TempDir work;
    const std::string project = MakeProject(work.Path(), n);
    double seconds = 0;
    for (auto _ : state) {
        THostIDE ide;
        THostProject* p = ide.OpenProject(project);
        auto start = std::chrono::steady_clock::now();
        for (const auto& u : p->Units()) benchmark::DoNotOptimize(ide.OpenFile(u.FileName));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        ide.CloseAll();
        state.ResumeTiming();
    }
    const double perUnit = seconds / static_cast<double>(state.iterations()) / static_cast<double>(n + 1);
    state.counters["us_per_unit"] = perUnit * 1e6;
    state.counters["units"] = n + 1;
}

}  // namespace

BENCHMARK(BM_OpenUnits)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
