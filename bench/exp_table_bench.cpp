// EXP_TABLE over a table window of 10,000 rows: code that reads two fields
// and adds them into a variable, once over all rows and once over 5,000
// selected rows. The rows are reloaded after each run, as EXP_TABLE does.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
// The fixture writes a table through the engine, indexes it, reopens it as a CDbTable and binds it
// to a window of three columns made current as CUR_W. Run compiles one EXP_TABLE call and executes
// it against that window, restoring the selection and TOTAL before each pass with the timer
// paused. Both benchmarks share the fixture, so neither may rely on what the other left selected.
constexpr int kRecords = 10000;

struct Fixture {
  std::filesystem::path dir;
  // Members are initialised in declaration order, so the comma expression installs the builtins
  // before ev is constructed.
  bool installed = (InstallBuiltins(), true);
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessFrameHost host;
  CTblWnd window{50, 2};
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("exptable_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0}, {"AMT", "N", 10, 2}, {"QTY", "N", 10, 2}});
    CreateTable("B:\\EXP", &s, false);
    tbl::Open("B:\\EXP.DBF", "EXP", 2);
    char rec[64];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // The leading blank is the record's deletion mark; with the fields of 8, 10 and 10 the
      // record is 29 bytes. The zero-padded CODE makes index order equal to record order.
      std::snprintf(rec, sizeof rec, " %08d%10.2f%10.2f", i, (i % 999) * 1.0, (i % 7) * 1.0);
      tbl::WriteRecord(rec);
    }
    tbl::CreateIndex("B:\\EXP.NTX", "CODE");
    // The engine's exclusive opening ends here, before CDbTable opens the same file.
    tbl::Close();
    SetTableCount(2);
    CDbTable& t = *GetTable(1);
    t.Open("B:\\EXP", "EXP", true, false, 1);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    for (auto [name, type, len, dec] :
         {std::tuple{"CODE", 'C', 8, 0}, {"AMT", 'N', 10, 2}, {"QTY", 'N', 10, 2}}) {
      CColumn c;
      c.Fill(&window, name, name, type, len, dec, "", "", "", "", "", -1);
      // Taken before the push, the size is the new column's own position: 0, 1, 2.
      c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
      window.m_columns.push_back(std::move(c));
    }
    window.Reload(nullptr, false, false);
    SetSysVar(SysVar::CUR_W, CValue(static_cast<CWndBase*>(&window)));
    ev.EvalText("PUBLICS('TOTAL')", nullptr);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Run(benchmark::State& state, bool selected) {
  Fixture& f = F();
  CCodeArray code;
  f.ev.Compile("CUR_W:EXP_TABLE('TOTAL := TOTAL + AMT + QTY, .T.')", code);
  CValue r;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing first leaves the all-rows case with no selection; the other case then marks rows 0,
    // 2 up to 9998.
    f.window.UnselectAll();
    if (selected)
      for (int row = 0; row < kRecords; row += 2) f.window.SelectRow(row);
    f.ev.EvalText("TOTAL := 0", nullptr);
    state.ResumeTiming();
    f.ev.Execute(code, &r);
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = f.window.GetRowCount();
  // TOTAL restarts at 0 on each pass, so this is the last pass's sum. Over all rows it comes to
  // 4,985,065 from AMT plus 29,998 from QTY, 5,015,063.
  CValue total;
  f.ev.EvalText("TOTAL", &total);
  state.counters["total"] = total.GetNumber();
  state.counters["result"] = r.Deref().GetLogical();
}

void BM_ExpTableAllRows(benchmark::State& state) { Run(state, false); }
void BM_ExpTableSelectedRows(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ExpTableAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpTableSelectedRows)->Unit(benchmark::kMillisecond);

}  // namespace
