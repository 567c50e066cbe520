// A report form of 5,000 nodes (one document of 50 sections of 100 lines;
// every line's FML a number and FML2 a SUM of the line before it, every
// section a SUMS of its lines): the calculation of the document, 100,000
// SUM calls from compiled code on the calculated report, and 100,000
// STRDOC calls with a settings object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/NodeTextHandler.h"
#include "forms/RepFormHandler.h"
#include "forms/RepFormTree.h"
#include "platform/Path.h"

namespace {
// Measures a report held in two tables: DECL with the tree of nodes and their formulas, and RSUM
// with the calculated results. The fixture writes and indexes both, reopens them as registry
// tables 42 and 43 and ties them together through the report handler. Calculate fills the results;
// the SUM and STRDOC benchmarks run it once before their loops, so that the compiled calls work on
// a calculated report.
constexpr int kSections = 50;
constexpr int kLines = 100;
constexpr int kCalls = 100000;

// Fixed answers for the handler while STRDOC runs. The other two benchmarks run with no settings
// object attached by them.
struct Settings : CRepFormSettings {
  int ResultDecimals() const override { return 2; }
  int ValuePanel() const override { return 1; }
  bool IsTextReport() const override { return false; }
  std::string ReportCode() const override { return "R001"; }
  bool IsReportWindowOpen() const override { return true; }
};

// Values go to the fields by position, and fields past the end of the list stay blank. That is why
// the rows below can have lists of different lengths.
void Write(CDbTable& t, const std::vector<std::string>& fields) {
  t.AppendBlank();
  for (std::size_t i = 0; i < fields.size(); ++i) t.SetFieldText(static_cast<int>(i), fields[i]);
  t.Commit();
}

// Pads with zeros on the left, so that keys sort as text in numeric order: 7 at width 3 gives 007.
// The number must not have more digits than width, because the unsigned subtraction would wrap.
std::string Num(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<CEvaluator> ev;
  CRepFormHandler* handler = nullptr;
  Fixture() {
    // The built-ins are installed before the evaluator is made, and the evaluator exists before
    // the EvalCompile calls further down.
    InstallBuiltins();
    ev = std::make_unique<CEvaluator>();
    ev->m_showErrors = false;
    dir = std::filesystem::temp_directory_path() / ("report_form_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    SetTableCount(50);
    CValue tree = dbi::MakeStructure(
        {{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"N_PP", "C", 3, 0}, {"ROOT", "L", 1, 0},
         {"N_NAME", "C", 100, 0}, {"DCODE", "C", 4, 0}, {"PCODE", "C", 2, 0}, {"SCODE", "C", 3, 0},
         {"FML", "C", 250, 0}, {"FML2", "C", 250, 0}, {"FML3", "C", 250, 0}, {"FML4", "C", 250, 0},
         {"FML5", "C", 250, 0}, {"RINC", "L", 1, 0}, {"NOTRND", "L", 1, 0}, {"FSKIP", "C", 250, 0}});
    CreateTable("B:\\DECL", &tree, false);
    CValue res = dbi::MakeStructure({{"NODE", "C", 16, 0}, {"REZ", "N", 15, 2}, {"REZ2", "N", 15, 2},
                                     {"REZ3", "N", 15, 2}, {"REZ4", "N", 15, 2}, {"REZ5", "N", 15, 2},
                                     {"ERR", "L", 1, 0}, {"CALC", "L", 1, 0}, {"TEXT", "C", 250, 0},
                                     {"ISTEXT", "L", 1, 0}});
    CreateTable("B:\\RSUM", &res, false);
    {
      CDbTable t;
      t.Open("B:\\DECL", "FIX", false, false, 0);
      Write(t, {"", "R001", "001", "T", "R001", "R001"});
      for (int s = 1; s <= kSections; ++s) {
        const std::string sec = Num(s, 2);
        std::string sums = "SUMS(" + std::to_string(s);
        for (int l = 1; l <= kLines; ++l) sums += "," + std::to_string(l);
        Write(t, {"R001", "R001" + sec, Num(s, 3), "T", "S", "R001", sec, "000", sums + ")"});
        for (int l = 1; l <= kLines; ++l)
          Write(t, {"R001" + sec, "R001" + sec + Num(l, 3), Num(l, 3), "F", "L", "R001", sec, Num(l, 3),
                    std::to_string(l * 3), l > 1 ? "SUM(" + std::to_string(l - 1) + "," + std::to_string(s) + ")" : ""});
      }
      // The index calls name no table and work on the selected one, so the selection has to come
      // first. The same holds for the results below.
      t.Select();
      tbl::CreateIndex("B:\\DECL1.NTX", "NODE");
      tbl::CreateIndex("B:\\DECL2.NTX", "UP_NODE+N_PP");
      tbl::CreateIndex("B:\\DECL3.NTX", "DCODE+PCODE+SCODE");
      // This handle is closed before the registry table opens the same file further down.
      t.Close();
      CDbTable r;
      r.Open("B:\\RSUM", "FIX", false, false, 0);
      r.Select();
      tbl::CreateIndex("B:\\RSUM.NTX", "NODE");
      r.Close();
    }
    CDbTable* r = GetTable(43);
    r->m_alias = "RSUM";
    EvalCompile("'B:\\RSUM.DBF'", r->m_pathCode);
    r->Open("B:\\RSUM", "RSUM", false, false, 0);
    r->AddIndex("B:\\RSUM.NTX", true);
    // Counts the fixture itself as a user of the table, which stays open for all the benchmarks.
    // Table 42 gets the same count once its fields are bound.
    r->m_useCount = 1;
    CDbTable* t = GetTable(42);
    t->m_alias = "DECL";
    EvalCompile("'B:\\DECL.DBF'", t->m_pathCode);
    handler = new CRepFormHandler(t);
    // Directs the handler to table 43 for the results, so this number and the one used for RSUM
    // above must agree.
    handler->m_resultBase = 43;
    t->m_pHandler = handler;
    t->m_pTreeSource = new CRepFormTree(t);
    t->Open("B:\\DECL", "DECL", true, false, 0);
    // Added in the order NODE, UP_NODE+N_PP, DCODE+PCODE+SCODE, the order in which the files were
    // created.
    for (const char* ntx : {"B:\\DECL1.NTX", "B:\\DECL2.NTX", "B:\\DECL3.NTX"}) t->AddIndex(ntx, true);
    // Comes after Open, when the table's fields are there to be bound.
    handler->BindFields();
    t->m_useCount = 1;
    if (!handler->Calculate("R001", false, false)) std::fprintf(stderr, "the report was not calculated\n");
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_CalculateDocument(benchmark::State& state) {
  CRepFormHandler& h = *F().handler;
  for (auto _ : state) {
    bool ok = h.Calculate("R001", false, false);
    benchmark::DoNotOptimize(ok);
  }
  // Counts 50 sections and 5,000 lines, 5,050 nodes for each calculation; the root is left out.
  state.SetItemsProcessed(state.iterations() * kSections * (kLines + 1));
}
BENCHMARK(BM_CalculateDocument)->Unit(benchmark::kMillisecond);

void BM_SumCalls(benchmark::State& state) {
  F().handler->Calculate("R001", false, false);
  CCodeArray code;
  F().ev->Compile("SUM(50, 25)", code);
  CValue result;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      bool ok = F().ev->Execute(code, &result);
      benchmark::DoNotOptimize(ok);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_SumCalls)->Unit(benchmark::kMillisecond);

void BM_StrDocCalls(benchmark::State& state) {
  Settings settings;
  F().handler->Calculate("R001", false, false);
  // The settings live on this function's stack while the handler lives as long as the program, so
  // the pointer is taken back below before the function returns.
  F().handler->m_pSettings = &settings;
  CCodeArray code;
  F().ev->Compile("STRDOC(50, 25)", code);
  CValue result;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      bool ok = F().ev->Execute(code, &result);
      benchmark::DoNotOptimize(ok);
    }
  }
  F().handler->m_pSettings = nullptr;
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_StrDocCalls)->Unit(benchmark::kMillisecond);

}  // namespace
