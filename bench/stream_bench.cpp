// FSWRITES of 100,000 lines of 80 characters into a text-mode stream, then
// FSREADS of them back, each through a compiled formula run once a line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "platform/Path.h"

namespace {

constexpr int kLines = 100000;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<CEvaluator> ev;
  Fixture() {
    InstallBuiltins();
    ev = std::make_unique<CEvaluator>();
    ev->m_showErrors = false;
    dir = std::filesystem::temp_directory_path() / ("stream_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CValue r;
    ev->EvalText("PUBLICS('H', 'LINE')", &r);
    const CValue line(std::string(80, 'x'));
    ev->SetVar("LINE", &line);
    ev->EvalText("FCREATE('B:\\LINES.TXT')", &r);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  // Opens the file in mode, runs text once a line, closes it.
  void Run(const char* mode, const char* text) {
    CValue r;
    ev->EvalText(std::string("H := FSOPEN('B:\\LINES.TXT', '") + mode + "')", &r);
    CCodeArray code;
    ev->Compile(text, code);
    for (int i = 0; i < kLines; ++i) {
      const bool ok = ev->Execute(code, &r);
      benchmark::DoNotOptimize(ok);
    }
    ev->EvalText("FSCLOSE(H)", &r);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_StreamWriteLines(benchmark::State& state) {
  for (auto _ : state) F().Run("w", "FSWRITES(H, LINE)");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_StreamWriteLines)->Unit(benchmark::kMillisecond);

void BM_StreamReadLines(benchmark::State& state) {
  F().Run("w", "FSWRITES(H, LINE)");
  for (auto _ : state) F().Run("r", "FSREADS(H)");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_StreamReadLines)->Unit(benchmark::kMillisecond);

}  // namespace
