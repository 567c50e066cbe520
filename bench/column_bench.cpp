// The cell texts of a 12-column table window over 100,000 records read in
// order: numbers with a separator and trim zeros, dates, logicals, codes of
// a 20-code list, a plain text, and a column with a display block. Only the
// making of the texts is timed, on a record already read; the display-block
// column is reported on its own.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
constexpr int kRecords = 100000;

CValue Structure() {
  CValue s = dbi::MakeStructure({{"A", "N", 10, 2}, {"B", "N", 12, 3}, {"Q", "N", 8, 0}, {"D1", "D", 8, 0},
        {"D2", "D", 8, 0}, {"F1", "L", 1, 0}, {"F2", "L", 1, 0}, {"K1", "C", 2, 0},
        {"K2", "C", 2, 0}, {"K3", "C", 2, 0}, {"NAME", "C", 20, 0}});
  return s;
}

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  CTblWnd window{5};
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("column_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    const CValue s = Structure();
    CreateTable("B:\\CELLS", &s, false);
    tbl::Open("B:\\CELLS.DBF", "CELLS", 2);
    char rec[128];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // The fields follow the structure's order and widths after the deletion mark, 75 bytes in
      // all. Blank values are mixed in: D2 on every seventh record, F2 on every third, NAME on
      // every fourth. K2 runs to 21, one past the 20 listed codes, so it also meets a code without
      // a text.
      std::snprintf(rec, sizeof rec, " %10.2f%12.3f%8d2004%02d%02d%s%c%c%02d%02d%02d%-20s",
                    (i % 5000) * 0.25, i * 0.5, i, i % 12 + 1, i % 28 + 1, i % 7 ? "20050101" : "        ",
                    i % 2 ? 'T' : 'F', i % 3 ? 'T' : ' ', i % 20 + 1, i % 21 + 1, i % 19 + 1,
                    i % 4 ? "Product" : "");
      tbl::WriteRecord(rec);
    }
    tbl::Close();
    SetTableCount(2);
    CDbTable* t = GetTable(1);
    // Stays open until the fixture's destructor, as the window's columns read from this table.
    t->Open("B:\\CELLS", "CELLS", false, false, 0);
    window.m_pTable = t;
    const struct {
      const char* name;
      char type;
      int len, dec;
      const char* disp;
    } columns[] = {{"A", 'N', 10, 2, ""},   {"B", 'N', 12, 3, ""},   {"Q", 'N', 8, 0, ""},
                   {"D1", 'D', 8, 0, ""},   {"D2", 'D', 8, 0, ""},   {"F1", 'L', 1, 0, ""},
                   {"F2", 'L', 1, 0, ""},   {"K1", 'C', 2, 0, ""},   {"K2", 'C', 2, 0, ""},
                   {"K3", 'C', 2, 0, ""},   {"NAME", 'C', 20, 0, ""}, {"", 'N', 10, 2, "|w| 1.5"}};
    for (const auto& c : columns) {
      window.m_columns.emplace_back();
      CColumn& col = window.m_columns.back();
      col.Fill(&window, c.name, c.name, c.type, c.len, c.dec, c.disp, "", "", "", "", -1);
      // The column's own index in the window, 0 to 11.
      col.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size() - 1);
      if (c.type == 'N') {
        col.m_separator = ',';
        col.m_trimZeros = true;
      }
      if (c.type == 'C' && c.name[0] == 'K') {
        for (int k = 1; k <= 20; ++k) {
          char code[4];
          std::snprintf(code, sizeof code, "%02d", k);
          // Code and text are added together, so that the same position in both lists belongs to
          // one code.
          col.m_codes.push_back(code);
          col.m_codeTexts.push_back(std::string("Code ") + code);
        }
        col.m_hasCodeList = true;
      }
    }
  }
  ~Fixture() {
    // The table is closed before its folder is removed.
    GetTable(1)->Close();
    std::filesystem::remove_all(dir);
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

// Walks the records in order and makes the texts of columns [first, last).
void CellTexts(benchmark::State& state, std::size_t first, std::size_t last) {
  Fixture& f = Get();
  CDbTable* t = f.window.m_pTable;
  std::string text;
  std::size_t cells = 0;
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (t->GoTop(); !t->IsEof(); t->Skip()) {
      // The clock starts after the record has been read and stops before the next Skip, so only
      // the making of texts is counted.
      const auto t0 = std::chrono::steady_clock::now();
      for (std::size_t c = first; c < last; ++c) {
        f.window.m_columns[c].GetDisplayText(&text);
        benchmark::DoNotOptimize(text.data());
      }
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      cells += last - first;
    }
    // Reports the summed time instead of the whole iteration's, which needs UseManualTime on the
    // registration.
    state.SetIterationTime(seconds);
    total += seconds;
  }
  // An average over all iterations: three passes over 11 columns divide by 3,300,000 cells.
  // Without cells it reports 0 instead of dividing by zero.
  state.counters["ns_per_cell"] = cells ? total * 1e9 / static_cast<double>(cells) : 0;
}

// Columns 0 to 10 read fields and column 11 is the display block; a column added to the fixture's
// list shifts these bounds.
void BM_CellTextsWithoutBlocks(benchmark::State& state) { CellTexts(state, 0, 11); }
void BM_CellTextsOfADisplayBlock(benchmark::State& state) { CellTexts(state, 11, 12); }

}  // namespace

BENCHMARK(BM_CellTextsWithoutBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CellTextsOfADisplayBlock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
