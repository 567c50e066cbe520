// A printable form's loop over a table window of 10,000 rows and 6 columns,
// through compiled formulas: T_GOTOP, then for every row five T_VALUE and one
// C_VALUE, then T_NEXT. The window is the one being processed, as while a
// form evaluates its cells.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "app/ProcessingWindow.h"
#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
// Measures compiled formulas walking a table window. The fixture writes the table through the tbl
// functions, closes it, reopens it as registry table 1 and lays a window with matching columns
// over it. The benchmark makes that window the processed one, compiles its formulas before the
// timed loop and then just executes them. The row count of the last walk is compared with the
// window's own.
constexpr int kRecords = 10000;

struct Fixture {
  std::filesystem::path dir;
  // Held by pointer because it is made in the constructor body, after InstallBuiltins has run.
  std::unique_ptr<CEvaluator> ev;
  plat::ScopedHeadlessUi ui;
  CSystemApp app;
  CTblWnd window{25, 2};
  Fixture() {
    InstallBuiltins();
    ev = std::make_unique<CEvaluator>();
    ev->m_showErrors = false;
    dir = std::filesystem::temp_directory_path() / ("report_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 12, 0},
                                   {"QTY", "N", 8, 0}, {"NOTE", "C", 10, 0}, {"SUM", "N", 12, 2}});
    CreateTable("B:\\REP", &s, false);
    tbl::Open("B:\\REP.DBF", "REP", 2);
    char rec[80];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // The image is one blank for the deletion mark and then the fields at their exact widths, 61
      // characters in all. A changed width in the structure must be changed here too. Record 3
      // holds 00000003, 3.00, BETA, 3, note and 7.50.
      std::snprintf(rec, sizeof rec, " %08d%10.2f%-12s%8d%-10s%12.2f", i, (i % 999) * 1.0,
                    i % 3 ? "ALPHA" : "BETA", i % 50, "note", i * 2.5);
      tbl::WriteRecord(rec);
    }
    tbl::CreateIndex("B:\\REP.NTX", "CODE");
    tbl::Close();
    SetTableCount(2);
    CDbTable& t = *GetTable(1);
    t.Open("B:\\REP", "REP", true, false, 1);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    // The first element spells out the tuple type, and the others take it over. The order is that
    // of the table's fields.
    for (auto [name, type, len, dec] :
         {std::tuple{"CODE", 'C', 8, 0}, {"AMT", 'N', 10, 2}, {"NAME", 'C', 12, 0},
          {"QTY", 'N', 8, 0}, {"NOTE", 'C', 10, 0}, {"SUM", 'N', 12, 2}}) {
      CColumn c;
      c.Fill(&window, name, name, type, len, dec, "", "", "", "", "", -1);
      // The size before the push is the column's own position, 0 to 5, matching the numbers in the
      // formulas.
      c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
      c.m_summed = type == 'N';
      window.m_columns.push_back(std::move(c));
    }
    window.Reload(nullptr, false, false);
    window.m_open = true;
  }
  ~Fixture() {
    window.m_open = false;
    std::filesystem::remove_all(dir);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FormLoopOverTheRows(benchmark::State& state) {
  Fixture& f = F();
  CProcessingWindow processing(&f.window);
  CCodeArray top, cells[5], value, next;
  f.ev->Compile("T_GOTOP()", top);
  for (int c = 0; c < 5; ++c) f.ev->Compile("T_VALUE(" + std::to_string(c) + ")", cells[c]);
  f.ev->Compile("C_VALUE(5)", value);
  f.ev->Compile("T_NEXT()", next);
  CValue result;
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    f.ev->Execute(top, &result);
    // The body runs before the first test, so the walk counts on at least one row; a false T_NEXT
    // ends it.
    do {
      for (CCodeArray& cell : cells) f.ev->Execute(cell, &result);
      f.ev->Execute(value, &result);
      ++rows;
      f.ev->Execute(next, &result);
    } while (result.Deref().GetLogical());
  }
  state.counters["rows"] = rows;
  if (rows != f.window.GetRowCount()) state.SkipWithError("the walk missed rows");
}
BENCHMARK(BM_FormLoopOverTheRows)->Unit(benchmark::kMillisecond);

}  // namespace
