// A table window of 100,000 record rows with 8 columns: a search that finds
// nothing (every row searched) and the export of every row into a new DBF
// file through the utility base.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
// Writes a DBF file of 100,000 records, shows it in a table window and times a failing search and
// a full export over the loaded rows. Both benchmarks share one Fixture, built when F() is first
// called, so the file is written and the window loaded once, outside the timed loops. The search
// resets its start position on each pass, and the export removes its output file, so that passes
// do the same work.
constexpr int kRecords = 100000;

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  CTblWnd window{50, 2};
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("tblwnd_fe_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0},
                                   {"AMT", "N", 10, 2},
                                   {"NAME", "C", 12, 0},
                                   {"QTY", "N", 8, 0},
                                   {"DAY", "D", 8, 0},
                                   {"OK", "L", 1, 0},
                                   {"NOTE", "C", 20, 0},
                                   {"CITY", "C", 10, 0}});
    CreateTable("B:\\WND", &s, false);
    tbl::Open("B:\\WND.DBF", "WND", 2);
    // A record is 78 characters: the deletion mark, blank for a live record, then the fields of 8,
    // 10, 12, 8, 8, 1, 20 and 10.
    char rec[128];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // The widths and their order must match the structure above, since the record is written as
      // raw text. Record 1 gets code 00000001, amount 1.00 and day 20240202; the day stays within
      // 1 to 28, so it is valid in any month.
      std::snprintf(rec, sizeof rec, " %08d%10.2f%-12s%8d2024%02d%02d%c%-20s%-10s", i,
                    (i % 999) * 1.0, i % 3 ? "ALPHA" : "BETA", i % 77, i % 12 + 1, i % 28 + 1,
                    i % 2 ? 'T' : 'F', "a note", "TOWN");
      tbl::WriteRecord(rec);
    }
    // The file is closed here because table 1 opens it again below.
    tbl::Close();
    // Eleven tables give the indexes 0 to 10: table 1 for the data and table 10 as the utility
    // base the export works through.
    SetTableCount(11);
    GetTable(10)->m_alias = "UTIL";
    CDbTable& t = *GetTable(1);
    t.Open("B:\\WND", "WND", true, false, 0);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    for (auto [name, type, len, dec] :
         {std::tuple{"CODE", 'C', 8, 0}, {"AMT", 'N', 10, 2}, {"NAME", 'C', 12, 0},
          {"QTY", 'N', 8, 0}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'C', 20, 0},
          {"CITY", 'C', 10, 0}}) {
      CColumn c;
      c.Fill(&window, name, name, type, len, dec, "", "", "", "", "", -1);
      // Taken before the column is pushed, so the ordinal equals its index in m_columns.
      c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
      window.m_columns.push_back(std::move(c));
    }
    // No start key and no filter, so all records become rows.
    window.Reload(nullptr, false, false);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FindValueThatFindsNothing(benchmark::State& state) {
  Fixture& f = F();
  bool found = false;
  for (auto _ : state) {
    f.window.SetCurrentRow(0);
    // Counted from 0. NOTE holds "a note" in all records, so the text sought is not there.
    f.window.m_curCol = 6;  // NOTE
    int position = 0;
    found = f.window.FindValue("nowhere", true, true, &position);
  }
  if (found) state.SkipWithError("found");
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_FindValueThatFindsNothing)->Unit(benchmark::kMillisecond);

void BM_ExportAllRows(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    state.PauseTiming();
    // Removed with the clock stopped, so that each pass creates a new file; one file name is
    // queued for the one question the export asks.
    std::filesystem::remove(plat::DiskPath("B:\\OUT.DBF"));
    f.ui->fileAnswers.assign(1, "B:\\OUT.DBF");
    state.ResumeTiming();
    if (!f.window.ExportDbf()) state.SkipWithError("export failed");
  }
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_ExportAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
