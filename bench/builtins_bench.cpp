// A column formula with text built-ins and field reads, with and without an
// alias, run 1,000,000 times on a 1,000-record base opened through CDbTable;
// the base moves to the next record after every 1,000 runs.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Path.h"

namespace {
constexpr int kRecords = 1000;
// With 1,000 records this makes 1,000,000 runs an iteration, the figure given to
// SetItemsProcessed.
constexpr int kRunsPerRecord = 1000;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<CEvaluator> ev;
  Fixture() {
    InstallBuiltins();
    ev = std::make_unique<CEvaluator>();
    ev->m_showErrors = false;
    dir = std::filesystem::temp_directory_path() / ("builtins_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Must come before the first path on B:, which from here on leads to the temporary folder
    // named after the process.
    plat::SetDriveRoot('B', dir.string());
    CValue s = dbi::MakeStructure({{"NAME", "C", 12, 0}, {"AMT", "N", 10, 2}});
    CreateTable("B:\\T", &s, false);
    tbl::Open("B:\\T.DBF", "T", 2);
    char rec[32];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // A space for the deletion mark, then 12 characters of NAME and 10 of AMT, 23 bytes in all:
      // record 2 holds "N14" and 3.00.
      std::snprintf(rec, sizeof rec, " %-12s%10.2f", ("N" + std::to_string(i * 7)).c_str(), i * 1.5);
      tbl::WriteRecord(rec);
    }
    tbl::Close();
    SetTableCount(2);
    // The formula's T->AMT finds the base by this alias.
    GetTable(1)->m_alias = "T";
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_ColumnFormula(benchmark::State& state) {
  F();
  CDbTable& t = *GetTable(1);
  t.Open("B:\\T", "T", true, false, 0);
  // Makes base 1 current before compiling, so that NAME, written without an alias, is taken from
  // it.
  g_CurBase = 1;
  CCodeArray code;
  F().ev->Compile("PADR(SUBSTR(NAME, 2, 6), 10) + STR(T->AMT, 12, 2)", code);
  CValue result;
  for (auto _ : state) {
    // Each iteration leaves the base past its last record, so it starts again from the top.
    t.GoTop(false);
    for (int r = 0; r < kRecords; ++r) {
      for (int i = 0; i < kRunsPerRecord; ++i) {
        bool ok = F().ev->Execute(code, &result);
        benchmark::DoNotOptimize(ok);
      }
      t.Skip(1, false);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords * kRunsPerRecord);
  t.Close();
}
BENCHMARK(BM_ColumnFormula)->Unit(benchmark::kMillisecond);

}  // namespace
