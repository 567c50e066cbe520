// The database test over one organisation whose files are all up to date:
// 40 bases, each with its data file in every year folder from 2001 to next
// year. Nothing is converted; the time is path expressions, file look-ups
// and register seeks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/ReindexDlg.h"
#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;

// Lays out an organisation with 40 bases on a temporary drive and times the database test when no
// file needs converting. Organisation writes the templates, the year files and the two registers;
// CSystemApp then loads the register of bases and UpdateBases walks the files. The year files are
// written in an older structure on purpose, and one untimed run brings them up to date before the
// loop. Tables, drive roots and settings are global, so they are released and restored in a fixed
// order at the end.
constexpr int kBases = 40;
constexpr int kFirstBase = 20;

using Row = std::vector<std::pair<const char*, std::string>>;

// Creates the folder and the file, appends the rows and, if a key is given, builds an index. It
// returns false at the first step that fails, so callers can chain calls with &&.
bool Write(const std::string& path, std::initializer_list<dbi::FieldDef> fields,
           const std::vector<Row>& rows, const char* key = nullptr) {
  CValue s = dbi::MakeStructure(fields);
  fs::create_directories(fs::path(plat::DiskPath(path)).parent_path());
  if (!CreateTable(path, &s, false)) return false;
  CDbTable t;
  if (!t.Open(path, "BENCH", false, false, 0)) return false;
  for (const Row& r : rows) {
    if (!t.AppendBlank()) return false;
    for (const auto& [field, text] : r) t.SetFieldTextByName(field, text);
    if (!t.Commit(true)) return false;
  }
  // Built after the rows are in, under the same name with another extension: C:\BASES.DBF gets
  // C:\BASES.NTX.
  if (key && !t.CreateIndex((dbi::StripExtension(path) + ".NTX").c_str(), key, false)) return false;
  t.Close();
  return true;
}

struct Organisation {
  explicit Organisation(int lastYear) {
    path = fs::temp_directory_path() / ("tesk_update_bench_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process number may have left.
    fs::remove_all(path);
    fs::create_directories(path);
    plat::SetDriveRoot('C', path.string());
    plat::SetCurrentFolder("C:\\");
    std::vector<Row> bases = {
        {{"BS_ID", "1"}, {"BS_ALIAS", "BASES"}, {"BS_NAME", "|n| Sys_Dir + 'BASES'"},
         {"BS_IDX", "1"}, {"BS_APP", "3"}},
        {{"BS_ID", "9"}, {"BS_ALIAS", "FIRMS"}, {"BS_NAME", "|n| Sys_Dir + 'FIRMS'"},
         {"BS_IDX", "1"}, {"BS_APP", "3"}}};
    ok = true;
    for (int b = kFirstBase; b < kFirstBase + kBases; ++b) {
      const std::string name = "B" + std::to_string(b);
      bases.push_back({{"BS_ID", std::to_string(b)}, {"BS_ALIAS", name},
                       {"BS_NAME", "|n| IF(n = 1, Tmpl_Dir, Y_DIR) + '" + name + "'"},
                       {"BS_SHARED", "T"}, {"BS_IDX", "0"}, {"BS_VER", "12.20"}, {"BS_APP", "2"}});
      // The template has NAME and SUM while the year files below have NAME alone. This difference
      // is what gives the first run something to convert.
      ok = ok && Write("C:\\TEMPL\\" + name + ".DBF", {{"NAME", "C", 10, 0}, {"SUM", "N", 10, 2}}, {});
      for (int y = 2001; y <= lastYear; ++y)
        ok = ok && Write("C:\\ORG\\" + std::to_string(y) + "\\" + name + ".DBF", {{"NAME", "C", 10, 0}},
                         {{{"NAME", "OLD"}}});
    }
    // Written last, because the loop above is still adding rows to the register. Once ok is false,
    // the remaining writes are skipped.
    ok = ok &&
         Write("C:\\BASES.DBF",
               {{"BS_INC", "C", 80, 0}, {"BS_ID", "N", 3, 0}, {"BS_ALIAS", "C", 10, 0},
                {"BS_PART", "N", 2, 0}, {"BS_PROMPT", "C", 40, 0}, {"BS_SHARED", "L", 1, 0},
                {"BS_IDX", "N", 1, 0}, {"BS_VER", "N", 5, 2}, {"BS_NAME", "C", 120, 0},
                {"BS_VALID", "C", 80, 0}, {"BAPP", "C", 80, 0}, {"BDEL", "C", 80, 0},
                {"BS_APP", "N", 1, 0}, {"BS_UP", "C", 80, 0}},
               bases, "BS_ID") &&
         Write("C:\\FIRMS.DBF",
               {{"F_PATH", "C", 60, 0}, {"F_NAME", "C", 60, 0}, {"F_WORK", "C", 60, 0},
                {"F_TWO", "C", 60, 0}},
               {{{"F_PATH", "C:\\ORG"}, {"F_NAME", "BENCH"}}}, "F_NAME");
  }
  ~Organisation() {
    // The drive mapping goes first, then the folder it pointed to.
    plat::ClearDriveRoots();
    fs::remove_all(path);
  }
  fs::path path;
  bool ok = false;
};

// The number of year folders the test visits whose files are up to date.
void BM_TestOfUpToDateBases(benchmark::State& state) {
  plat::ScopedHeadlessUi ui;
  plat::MemorySettings settings;
  // The previous settings are kept and put back after the inner block, so the objects in it are
  // destroyed while these settings are still in force.
  plat::ISettings* previous = plat::SetSettings(&settings);
  InstallBuiltins();
  {
    CEvaluator evaluator;
    CSystemApp app;
    CPeriod period;
    const int year = period.m_year;
    // The year files must reach next year, so the last year is taken from the period and not
    // fixed.
    Organisation org(year + 1);
    ResetTables(0);
    if (!org.ok || !app.LoadBasesRegister()) state.SkipWithError("no fixture");
    // Holds the register of organisations open for all runs, since the dialog asks for all
    // organisations.
    CTableUseScope firms(CFirmRegHandler::kBase, 1);
    if (!firms.Open(false)) state.SkipWithError("no organisations");
    CReindexDlg dialog;
    dialog.m_test = true;
    dialog.m_updateChoice = 1;
    dialog.m_allOrganisations = true;
    // The first run converts every file; the measured ones find them current.
    if (!app.UpdateBases(&dialog, true)) state.SkipWithError("the first conversion failed");
    for (auto _ : state) benchmark::DoNotOptimize(app.UpdateBases(&dialog, true));
    // The years 2001 to year + 1 make year + 2 - 2001 folders: for 2024 that is 25, or 1,000
    // files.
    state.counters["files"] = kBases * (year + 2 - 2001);
    // The use is released before the tables are closed and reset, and all of this comes before the
    // organisation's folder is deleted.
    firms.Release();
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
  }
  plat::SetSettings(previous);
}
BENCHMARK(BM_TestOfUpToDateBases)->Unit(benchmark::kMillisecond);

}  // namespace
