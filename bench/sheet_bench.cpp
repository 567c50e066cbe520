// The turnover sheet over a chart of 200 accounts (40 top-level accounts
// with four sub-accounts each) and a journal of a year of 100,000 postings
// between random sub-accounts: the sheet of the year from the journal with
// correspondences, with the account check on (as the sheet window builds
// it) and off (as ACCOUNT builds it); the close of one month, its build
// included; one ApplyPosting pair around an amount change; the sheet
// window (37) opened on one month of it, its first screen of rows read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <random>
#include <string>

#include "acct/AcctEvaluator.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/AcctSettings.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnSheetView.h"
#include "acct/TurnoverHandler.h"
#include "app/Period.h"
#include "bench/AcctBenchData.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {

using acctbench::Describe;

// Sets up a small accounting base and times the turnover sheet handler on it. The fixture writes
// the chart first, because the journal draws its accounts from the list collected there, and then
// gives each table its number and handler. The benchmarks share these handlers and the current
// period, so each sets the sheet options it depends on, and the period too where it matters. Most
// of them hold the tables open through a CTableUseScope for the whole loop and read their counters
// before it ends.
constexpr int kPostings = 100000;

void MakeFile(const std::string& base, const CValue& structure, const std::vector<std::string>& keys,
              const std::function<void(CDbTable&)>& fill = {}) {
  CreateTable(base, &structure, false);
  CDbTable t;
  t.Open(base, "FILL", false, false, 0);
  if (fill) fill(t);
  std::string suffix;
  for (const std::string& key : keys) {
    t.CreateIndex((base + suffix + ".NTX").c_str(), key.c_str(), false);
    suffix += "_";
  }
  t.Close();
}

// The twelve value fields of the monthly balances and the sheet.
#define VALUE_FIELDS \
  {"D_REST1", "N", 15, 2},  {"C_REST1", "N", 15, 2},  {"D_ACC", "N", 15, 2},    \
   {"C_ACC", "N", 15, 2},    {"D_SALDO", "N", 15, 2},  {"C_SALDO", "N", 15, 2},  \
   {"D_QREST1", "N", 15, 3}, {"C_QREST1", "N", 15, 3}, {"D_QACC", "N", 15, 3},   \
   {"C_QACC", "N", 15, 3},   {"D_QSALDO", "N", 15, 3}, {"C_QSALDO", "N", 15, 3}

struct Fixture : acctbench::BenchFolder {
  CAcctEvaluator ev;
  CPeriod* period = nullptr;
  std::vector<std::string> subAccounts;
  Fixture() : BenchFolder("sheet_bench") {
    period = new CPeriod;
    period->SetYearDir(true);
    period->SetPeriod(0, 0, 2004, false, true);
    SetTableCount(51);
    // The same code goes into field 0 of every posting below.
    SetSysVarText(SysVar::User_Code, "00");
    // The chart: the root, 40 top-level accounts, four sub-accounts each.
    MakeFile("C:\\COUNTS", acctbench::ChartStructure(),
             {"N_COUNT", "N_UPCOUNT+N_COUNT"}, [this](CDbTable& t) {
               auto add = [&t](const std::string& up, const std::string& key, int type, bool group) {
                 acctbench::AddChartRow(t, up, key, type, group);
               };
               add("##", "**", 3, true);
               for (int a = 10; a < 50; ++a) {
                 const std::string top = std::to_string(a);
                 // The type cycles through 1 to 3 with the account number: 10 gets 2, 11 gets 3
                 // and 12 gets 1. Sub-accounts repeat the type of their parent.
                 add("**", top, a % 3 + 1, true);
                 for (int s = 1; s <= 4; ++s) {
                   const std::string sub = top + "." + std::to_string(s);
                   add(top, sub, a % 3 + 1, false);
                   // Collects 160 sub-accounts such as 10.1. The journal picks from this list, so
                   // postings name accounts that exist in the chart and are not groups.
                   subAccounts.push_back(sub);
                 }
               }
             });
    MakeFile("C:\\ACLASS",
             dbi::MakeStructure({{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"ROOT", "L", 1, 0},
                                 {"ROWS", "N", 4, 0}, {"N_NAME", "C", 40, 0}, {"A_QUANT", "L", 1, 0},
                                 {"TYPE_C", "N", 1, 0}, {"N_OBJ", "N", 3, 0}, {"SFT", "L", 1, 0},
                                 {"FML", "C", 120, 0}}),
             {"NODE", "UP_NODE+SUBSTR(N_NAME,1,20)"}, [](CDbTable& t) {
               // One root record and nothing below it: no analytic objects exist, and the
               // benchmarks that set m_analytic turn it off.
               t.AppendBlank();
               t.SetFieldText(0, "####");
               t.SetFieldText(1, "****");
               t.SetFieldText(2, "T");
               t.Commit();
             });
    MakeFile("C:\\MREST", dbi::MakeStructure({{"B_MONTH", "C", 2, 0}, {"N_COUNT", "C", 16, 0}, VALUE_FIELDS}), {"N_COUNT+B_MONTH"});
    MakeFile("C:\\MTURN",
             dbi::MakeStructure({{"B_MONTH", "C", 2, 0}, {"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0},
                                 {"D_SUM", "N", 15, 2}}),
             {"B_MONTH+D_COUNT+C_COUNT"});
    MakeFile("C:\\CORR",
             dbi::MakeStructure({{"D_COUNT", "C", 5, 0}, {"D_UPCOUNT", "C", 2, 0}, {"C_COUNT", "C", 5, 0},
                                 {"C_UPCOUNT", "C", 2, 0}, {"D_SUM", "N", 15, 2}}),
             {"D_COUNT+C_UPCOUNT+C_COUNT", "C_COUNT+D_UPCOUNT+D_COUNT", "D_COUNT+C_COUNT"});
    MakeFile("C:\\OSV", dbi::MakeStructure({{"NODE", "C", 16, 0}, {"WDOP", "N", 1, 0}, VALUE_FIELDS}), {"NODE"});
    const CValue journal = acctbench::JournalStructure();
    MakeFile("C:\\TALM", journal, {"B_CODE", "U_CODE+B_CODE"}, [this](CDbTable& t) {
      // The fixed seed gives the same accounts in every run on the same library. Debit and credit
      // are drawn independently and can be the same account.
      std::mt19937 random(27);
      std::uniform_int_distribution<std::size_t> pick(0, subAccounts.size() - 1);
      char key[16];
      for (int i = 0; i < kPostings; ++i) {
        // The months rise with i in twelve nearly equal blocks, while the days cycle through 1 to
        // 28. March runs from i = 16667 to 24999, 8,333 postings. The first of them gets day 8 and
        // number 6669, so its key is 103086669: quarter, month, day, number.
        const int month = i * 12 / kPostings + 1, day = i % 28 + 1;
        std::snprintf(key, sizeof key, "%d%02d%02d%04d", (month + 2) / 3, month, day, i % 9999 + 1);
        t.AppendBlank();
        t.SetFieldText(0, "00");
        t.SetFieldText(1, key);
        t.SetFieldText(3, "T");
        // Amounts run from 100 to 1,099 and then start again.
        t.SetFieldDouble(4, 100.0 + i % 1000);
        t.SetFieldText(5, subAccounts[pick(random)]);
        t.SetFieldText(6, subAccounts[pick(random)]);
        t.SetFieldText(14, "T");
        t.Commit();
      }
    });
    Describe(25, "COUNTS", "COUNTS", 2);
    Describe(26, "ACLASS", "ACLASS", 2);
    Describe(30, "TALM", "TALM", 2);
    Describe(35, "MREST", "MREST", 1);
    Describe(36, "MTURN", "MTURN", 1);
    Describe(39, "CORR", "CORR", 3);
    Describe(40, "OSV", "OSV", 1);
    for (int b : {39, 40}) GetTable(b)->m_sharedWanted = false;
    GetTable(25)->m_pHandler = new CAcctPlanHandler(GetTable(25));
    GetTable(25)->m_pTreeSource = new CAcctPlanTree(GetTable(25));
    GetTable(26)->m_pHandler = new CAnalPlanHandler(GetTable(26));
    GetTable(26)->m_pTreeSource = new CAnalPlanTree(GetTable(26));
    GetTable(30)->m_pHandler = new CJournalHandler(GetTable(30));
    GetTable(35)->m_pHandler = new CMonthRestHandler(GetTable(35));
    GetTable(36)->m_pHandler = new CTurnoverHandler(GetTable(36));
    GetTable(39)->m_pHandler = new CCorrHandler(GetTable(39));
    GetTable(40)->m_pHandler = new CTurnSheetHandler(GetTable(40));
  }
  // The bases are closed while the period and the evaluator still exist; the folder goes last,
  // with the base class.
  ~Fixture() {
    CloseBases();
    delete period;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// The handler is attached in the fixture's constructor, so F() must have run before this or
// Journal is called.
CTurnSheetHandler& Sheet() { return *dynamic_cast<CTurnSheetHandler*>(GetTable(40)->m_pHandler); }
CJournalHandler& Journal() { return *dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler); }

void BM_SheetOfAYear(benchmark::State& state) {
  F();
  Sheet().m_analytic = false;
  Sheet().m_source = false;
  // Argument 1 builds correspondences with the account check, 0 correspondences without it, and 2
  // neither. All four options are written each time, because the handler keeps what an earlier
  // benchmark left in it.
  Sheet().m_corr = state.range(0) != 2;
  Sheet().m_control = state.range(0) == 1;
  CTableUseScope scope;
  for (int b : {30, 40, 39, 25, 26}) scope.Add(b, 1);
  scope.Open(false);
  for (auto _ : state) benchmark::DoNotOptimize(Sheet().Rebuild(false, 1, 12));
  state.counters["rows"] = static_cast<double>(GetTable(40)->GetRecCount());
  state.counters["pairs"] = static_cast<double>(GetTable(39)->GetRecCount());
}
BENCHMARK(BM_SheetOfAYear)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CloseOneMonth(benchmark::State& state) {
  F();
  Sheet().m_analytic = false;
  for (auto _ : state) {
    // Set again in every pass, on the clock, so that each one closes March whatever the period was
    // before. It is still March when the function returns.
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    benchmark::DoNotOptimize(Sheet().CloseMonth());
  }
}
BENCHMARK(BM_CloseOneMonth)->Unit(benchmark::kMillisecond);

void BM_ApplyPostingPair(benchmark::State& state) {
  F();
  Sheet().m_analytic = false;
  Sheet().m_source = false;
  Sheet().m_corr = true;
  Sheet().m_control = true;
  CTableUseScope scope;
  for (int b : {30, 40, 39, 25, 26}) scope.Add(b, 1);
  scope.Open(false);
  // Builds the sheet for March alone, so that the posting picked below belongs to the months the
  // sheet covers.
  Sheet().Rebuild(false, 3, 3);
  Journal().SetSheetLink(&Sheet());
  CDbTable& j = *GetTable(30);
  // Journal keys begin with the quarter and the month, so 103 leads to a posting of March.
  j.Seek("103", false);
  double amount = 100;
  for (auto _ : state) {
    // The first call has to see the record with its old amount and the second the committed new
    // one; otherwise the sheet would not follow the change. The amount alternates between 150 and
    // 100, beginning with 150, so the values stay bounded however many passes the library chooses.
    Sheet().ApplyPosting(false);
    amount = amount == 100 ? 150 : 100;
    j.SetFieldDouble(4, amount);
    j.Commit();
    Sheet().ApplyPosting(true);
  }
  // The handler outlives this function, so the link is dropped while the tables are still open.
  Journal().SetSheetLink(nullptr);
}
BENCHMARK(BM_ApplyPostingPair)->Unit(benchmark::kMicrosecond);

// Window 37 over March (about 8,300 postings): the build with
// correspondences and the account check, then the first screen of rows
// read through the relation to the sheet.
void BM_SheetWindowOfAMonth(benchmark::State& state) {
  F();
  g_pPeriod->SetPeriod(3, 0, 0, false, true);
  SetAcctSetting(AcctSetting::Ctrl_Talm, CValue(true));
  SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
  CTableUseScope scope;
  // The scope is declared before the window and the view, so both are destroyed before it releases
  // the tables.
  scope.Add(25, 2);
  for (int b : {40, 39, 30, 26}) scope.Add(b, 1);
  scope.Open(false);
  CTblWnd window(CTurnSheetView::kChartWindow, 2);
  window.m_pTable = GetTable(25);
  window.m_rowsAreRecords = true;
  CTurnSheetView view;
  // The view gets its window before the first CanShow.
  view.m_pOwner = &window;
  double sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view.CanShow(0));
    CValue start("**");
    window.Reload(&start, false, false);
    // Moving the current row brings the sheet table to the matching account, so D_ACC can be read
    // straight from table 40. A window with fewer than 40 rows ends the loop early.
    for (int row = 0; row < window.GetRowCount() && row < 40; ++row) {
      window.SetCurrentRow(row);
      sum += GetTable(40)->GetFieldDoubleByName("D_ACC");
    }
  }
  // Called while the window that the view points to still exists and the tables are open.
  view.OnClose();
  state.counters["rows"] = window.GetRowCount();
  // The sum runs over all passes, so it is divided to give the debit of a single screen.
  state.counters["debit"] = sum / static_cast<double>(state.iterations());
  window.m_pTable = nullptr;
  // The library may call this function several times to settle the number of iterations. Each call
  // sets March at its start and leaves the year behind, as the fixture did.
  g_pPeriod->SetPeriod(0, 0, 2004, false, true);
}
BENCHMARK(BM_SheetWindowOfAMonth)->Unit(benchmark::kMillisecond);

}  // namespace
