// The accounting upgrade of a journal of 100,000 postings of an old version:
// the numbering of 25,000 operations of four postings each, in order 1; and
// the fill of the journal from a DOS journal of 100,000 postings (emptying,
// appending, the upgrade with version 0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "acct/AcctApp.h"
#include "acct/DosImport.h"
#include "bench/AcctBenchData.h"
#include "core/SysVars.h"
#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// Writes a journal of 25,000 operations with four postings each and times two ways of bringing it
// up to date: the upgrade in place and the fill of a new journal from it. WriteJournal makes the
// source for both. The first benchmark opens the file itself and calls UpgradeTable; the second
// describes an empty journal as base 30 and lets ImportDosTable do the opening and filling.
// Tables, settings and drive roots are global, so both put them back afterwards.
constexpr int kOperations = 25000;
constexpr int kPostings = 4;

bool WriteJournal(const std::string& path) {
  CValue s = dbi::MakeStructure({{"B_CODE", "C", 9, 0}, {"NPP", "C", 2, 0}, {"ROOT", "L", 1, 0},
                                 {"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0},
                                 {"SUM_VALUE", "N", 15, 2}});
  if (!CreateTable(path, &s, false)) return false;
  CDbTable t;
  if (!t.Open(path, "BENCH", false, false, 0)) return false;
  for (int op = 0; op < kOperations; ++op) {
    // A 1 and eight digits fill the nine characters of B_CODE: operation 42 becomes 100000042. The
    // fixed width makes the text order of the index the same as the numeric order.
    const std::string code = "1" + std::string(8 - std::to_string(op).size(), '0') + std::to_string(op);
    for (int p = 0; p < kPostings; ++p) {
      if (!t.AppendBlank()) return false;
      t.SetFieldTextByName("B_CODE", code);
      // The first posting of an operation is marked as its root. NPP is not set and stays blank,
      // so all four postings start with the same index key.
      t.SetFieldTextByName("ROOT", p == 0 ? "T" : "F");
      t.SetFieldTextByName("SUM_VALUE", "100");
      if (!t.Commit(false)) return false;
    }
  }
  t.Commit(true);
  // The upgrade benchmark opens the journal in order 1, so this index has to exist by then; the
  // table above is opened with 0, as there is none yet.
  if (!t.CreateIndex((dbi::StripExtension(path) + ".NTX").c_str(), "B_CODE+NPP", false)) return false;
  t.Close();
  return true;
}

void BM_NumberingOfAnOldJournal(benchmark::State& state) {
  plat::ScopedHeadlessUi ui;
  plat::MemorySettings settings;
  plat::ISettings* previous = plat::SetSettings(&settings);
  const fs::path dir = fs::temp_directory_path() / ("tesk_upgrade_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  plat::SetDriveRoot('C', dir.string());
  {
    CEvaluator evaluator;
    auto app = InitAcctApp();
    ResetTables(0);
    if (!WriteJournal("C:\\TALM.DBF")) state.SkipWithError("no fixture");
    CDbTable t;
    if (!t.Open("C:\\TALM", "TALM", false, false, 1)) state.SkipWithError("no journal");
    for (auto _ : state) {
      bool failed = false;
      // The versions are passed in, so later passes are told the same old version although the
      // table has been through the upgrade. Failure comes back through the flag, not the result.
      benchmark::DoNotOptimize(app->UpgradeTable(&t, 30, 12.2, 11.03, &failed));
      if (failed) state.SkipWithError("the upgrade failed");
    }
    state.counters["postings"] = kOperations * kPostings;
    // Closed before its folder is removed below.
    t.Close();
    ResetTables(0);
  }
  plat::ClearDriveRoots();
  fs::remove_all(dir);
  plat::SetSettings(previous);
}
BENCHMARK(BM_NumberingOfAnOldJournal)->Unit(benchmark::kMillisecond);

void BM_FillOfTheJournalFromTheDosVersion(benchmark::State& state) {
  acctbench::BenchFolder folder("tesk_dos_bench");
  plat::MemorySettings settings;
  plat::ISettings* previous = plat::SetSettings(&settings);
  {
    CEvaluator evaluator;
    auto app = InitAcctApp();
    ResetTables(0);
    // Makes room for base 30, which is described further down.
    ResetTables(40);
    std::filesystem::create_directories(folder.dir / "DOS");
    if (!WriteJournal("C:\\DOS\\TALM.DBF")) state.SkipWithError("no DOS journal");
    const CValue journal = acctbench::JournalStructure();
    // The target has the current journal structure and no records, unlike the source just written.
    // It gets its index and is closed again, so that the import can open it.
    CreateTable("C:\\TALM", &journal, false);
    {
      CDbTable t;
      t.Open("C:\\TALM", "FILL", false, false, 0);
      t.CreateIndex("C:\\TALM.NTX", "B_CODE+NPP", false);
      t.Close();
    }
    acctbench::Describe(30, "TALM", "TALM", 1);
    // A global variable, set for the fill alone and cleared after the loop so that it does not
    // carry over into other benchmarks.
    SetSysVarLogical(SysVar::IsMono, true);
    for (auto _ : state) {
      CDosFillReport report;
      if (!ImportDosTable(30, "C:\\DOS\\TALM", &report)) state.SkipWithError("the fill failed");
    }
    SetSysVarLogical(SysVar::IsMono, false);
    state.counters["postings"] = kOperations * kPostings;
    // The bases are closed while the folder still exists: it was declared first, so it is
    // destroyed last.
    acctbench::BenchFolder::CloseBases();
  }
  plat::SetSettings(previous);
}
BENCHMARK(BM_FillOfTheJournalFromTheDosVersion)->Unit(benchmark::kMillisecond);

}  // namespace
