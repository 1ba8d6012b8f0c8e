// What a settings section costs on every start: open its key and read about thirty values, the
// way the settings framework does (does the value exist, then read it). The same through an INI
// file for comparison, and the price of one write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "support/TestSupport.h"
#include "win/IniFiles.h"
#include "win/Registry.h"

namespace {

constexpr int IntegerValues = 20;
constexpr int StringValues = 10;
const char* const SectionKey = "\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Options";

std::string IntName(int i) { return "IntegerOption" + std::to_string(i); }
std::string StrName(int i) { return "StringOption" + std::to_string(i); }

// A prefix of its own with the section filled in, for the whole run of one benchmark.
class TFilledPrefix {
public:
    TFilledPrefix() {
        setenv("QBR_PREFIX", FDir.Path().c_str(), 1);
        TRegistry reg;
        reg.OpenKey(SectionKey, true);
        for (int i = 0; i < IntegerValues; ++i) reg.WriteInteger(IntName(i), i);
        for (int i = 0; i < StringValues; ++i) reg.WriteString(StrName(i), "*.dfm,*.res,value " + std::to_string(i));
        // Neighbouring keys, so the lookup is not in an otherwise empty hive.
        for (int k = 0; k < 20; ++k) {
            reg.OpenKey("\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Window\\Form" + std::to_string(k), true);
            for (const char* v : {"State", "Width", "Height", "Top", "Left"}) reg.WriteInteger(v, k);
        }
        TIniFile ini(IniFile());
        for (int s = 0; s < 5; ++s) ini.WriteString("Other" + std::to_string(s), "Key", "value");
        for (int i = 0; i < IntegerValues; ++i) ini.WriteInteger("Options", IntName(i), i);
        for (int i = 0; i < StringValues; ++i) ini.WriteString("Options", StrName(i), "*.dfm,*.res,value " + std::to_string(i));
    }
    std::string IniFile() const { return FDir.Path() + "/settings.ini"; }

private:
    qbrtest::TempDir FDir;
};

void BM_RegistryOpenAndReadSection(benchmark::State& state) {
    TFilledPrefix prefix;
    for (auto _ : state) {
        TRegistry reg(KEY_READ | KEY_WRITE);
        reg.OpenKey(SectionKey, true);
        int sum = 0;
        for (int i = 0; i < IntegerValues; ++i)
            if (reg.ValueExists(IntName(i))) sum += reg.ReadInteger(IntName(i));
        std::size_t length = 0;
        for (int i = 0; i < StringValues; ++i)
            if (reg.ValueExists(StrName(i))) length += reg.ReadString(StrName(i)).size();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * (IntegerValues + StringValues));
}
BENCHMARK(BM_RegistryOpenAndReadSection);

void BM_RegistryOpenKeyOnly(benchmark::State& state) {
    TFilledPrefix prefix;
    for (auto _ : state) {
        TRegistry reg(KEY_READ | KEY_WRITE);
        benchmark::DoNotOptimize(reg.OpenKey(SectionKey, true));
    }
}
BENCHMARK(BM_RegistryOpenKeyOnly);

void BM_RegistryWriteOneValue(benchmark::State& state) {
    TFilledPrefix prefix;
    TRegistry reg;
    reg.OpenKey(SectionKey, true);
    int i = 0;
    for (auto _ : state) reg.WriteInteger(IntName(0), ++i);
}
BENCHMARK(BM_RegistryWriteOneValue);

void BM_IniReadSection(benchmark::State& state) {
    TFilledPrefix prefix;
    const TIniFile ini(prefix.IniFile());
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < IntegerValues; ++i)
            if (ini.ValueExists("Options", IntName(i))) sum += ini.ReadInteger("Options", IntName(i), 0);
        std::size_t length = 0;
        for (int i = 0; i < StringValues; ++i)
            if (ini.ValueExists("Options", StrName(i))) length += ini.ReadString("Options", StrName(i), "").size();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * (IntegerValues + StringValues));
}
BENCHMARK(BM_IniReadSection);

}  // namespace

BENCHMARK_MAIN();
