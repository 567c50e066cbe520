// Window objects: opening, showing (headless frame host) and closing a window
// over three bases that it takes and gives back each time; building the
// window list from a register of 100 windows, 20 of them loaded at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Path.h"
#include "wnd/WndBase.h"
#include "wnd/WndRegHandler.h"

namespace {

using Fields = std::vector<std::tuple<const char*, const char*, int>>;

// Turns each field into a four-item array of name, type, width and 0, and collects these in one
// outer array: {"CODE", "C", 8} becomes ("CODE", "C", 8, 0). An empty list gives an empty array.
CValue Structure(const Fields& fields) {
  CValue s;
  s.MakeArray(0);
  for (auto [name, type, width] : fields) {
    CValue e;
    e.MakeArray(4);
    *e.ArrayItem(0) = CValue(name);
    *e.ArrayItem(1) = CValue(type);
    *e.ArrayItem(2) = CValue(width);
    *e.ArrayItem(3) = CValue(0);
    s.ArrayAdd(e);
  }
  return s;
}

// Writes C:\<name>.DBF with its rows and an index on key, and registers base n over it.
void MakeBase(int n, const std::string& name, const Fields& fields,
              const std::vector<std::vector<std::string>>& rows, const std::string& key) {
  const std::string path = "C:\\" + name;
  const CValue s = Structure(fields);
  CreateTable(path, &s, false);
  CDbTable t;
  t.Open(path, "BENCH", false, false, 0);
  for (const auto& row : rows) {
    // AppendBlank takes no table argument, so t must be the selected one first; the new record is
    // then read into t before its fields are set and committed.
    t.Select();
    tbl::AppendBlank();
    t.ReadRecord(false);
    for (std::size_t i = 0; i < row.size(); ++i) t.SetFieldText(static_cast<int>(i), row[i]);
    t.Commit(true);
  }
  // CreateIndex works on the selected table too, and needs the rows already written.
  t.Select();
  tbl::CreateIndex(path + ".NTX", key);
  t.Close();
  CDbTable* base = GetTable(n);
  base->m_alias = name;
  base->m_ownIndexCount = 1;
  // The base gets its path as a code block, for base 6 the text |n| 'C:\FRM', and not as a plain
  // string.
  EvalCompile("|n| '" + path + "'", base->m_pathCode);
}

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  CSystemApp app;
  CWndBase window{5, 4};

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("wnd_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('C', dir.string());
    // The highest base number used below is 12, so numbers 0 to 12 need 13 places.
    SetTableCount(13);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({std::to_string(100000 + i)});
    for (int n : {10, 11, 12}) MakeBase(n, "B" + std::to_string(n), {{"CODE", "C", 8}}, rows, "CODE");
    std::vector<std::vector<std::string>> windows;
    char id[8];
    for (int i = 0; i < 100; ++i) {
      // Gives "00" to "99", which just fills the two characters of W_ID; a 101st window would not
      // fit.
      std::snprintf(id, sizeof id, "%02d", i);
      windows.push_back({id, "", "Window " + std::string(id), "4", i % 5 == 0 ? "T" : "F", "T"});
    }
    MakeBase(6, "FRM",
             {{"W_ID", "C", 2}, {"W_INC", "C", 60}, {"W_HEAD", "C", 60}, {"W_TTYPE", "N", 3},
              {"W_START", "L", 1}, {"W_TITLE", "L", 1}},
             windows, "W_ID");
    GetTable(6)->m_pHandler = new CWndRegHandler;
    MakeBase(7, "FRMCOL", {{"T_ID", "C", 2}, {"T_NPP", "C", 3}}, {}, "T_ID+T_NPP");
    MakeBase(3, "CODES", {{"C_ID", "C", 10}, {"C_NPP", "C", 3}}, {}, "C_ID+C_NPP");
    window.m_loaded = true;
    window.SetBases("10;11,1;12,1");
  }
  ~Fixture() {
    // Windows go first, then the tables are closed, and only then are their files removed.
    app.DeleteWindows(0);
    for (auto& t : GetTableArray())
      if (t) t->Close();
    std::filesystem::remove_all(dir);
  }
};

Fixture& F() {
  // Built on the first call, ahead of the timed loops, and shared by both benchmarks.
  static Fixture f;
  return f;
}

void BM_OpenShowCloseOverThreeBases(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    if (!OpenWindow(&f.window, nullptr, false, false, nullptr, false)) state.SkipWithError("open");
    f.window.Close();
  }
}
BENCHMARK(BM_OpenShowCloseOverThreeBases)->Unit(benchmark::kMicrosecond);

void BM_LoadWindowsRegister(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    f.app.DeleteWindows(0);
    // The size check below must count the windows of this load alone.
    f.app.m_windows.clear();
    if (!f.app.LoadWindowsRegister() || f.app.m_windows.size() != 100) state.SkipWithError("list");
  }
}
BENCHMARK(BM_LoadWindowsRegister)->Unit(benchmark::kMillisecond);

}  // namespace
