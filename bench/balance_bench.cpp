// Balance built-ins from compiled formulas over a chart of 200 accounts (40
// top-level accounts with four sub-accounts each), twelve months of monthly
// balances for every account, the pairs of a year and the sheet of one
// month with its correspondences, held open by an outer scope as a form's
// window holds them: 100,000 calls mixed over REST, SALDO, DSALDO, ACC, CACC
// and CROSS from the monthly tables (arg 0) and from the sheet (arg 1).
// From the journal of 100,000 postings a year: one SALDO of a sub-account
// over one month, and one of a group through the expanded walk. The
// windows: the daily balances (34) of a group of March, and the opening
// balances (43) prepared, its groups summed over the whole chart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/AcctBenchData.h"
#include "acct/AcctEvaluator.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AcctSettings.h"
#include "acct/AcctRestView.h"
#include "acct/AcctTables.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "acct/CorrHandler.h"
#include "acct/DayRestHandler.h"
#include "acct/DayRestView.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnoverHandler.h"
#include "app/Period.h"
#include "builtins/Builtins.h"
#include "core/CodeArray.h"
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
using acctbench::JournalStructure;

// Tops run from "10" to "49". They must stay two digits wide, as the D_UPCOUNT and C_UPCOUNT
// fields of the correspondences hold two characters.
constexpr int kTops = 40;
constexpr int kSubs = 4;
constexpr int kCalls = 100000;
// Fewer formulas than calls: one pass of 100,000 calls runs each compiled formula 100 times.
constexpr int kFormulas = 1000;
constexpr int kPostings = 100000;

std::string Top(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", 10 + i);
  return buf;
}
// Sub-accounts count from 1, so Sub(2, 0) is "12.1". Four characters fit the five-character
// account fields of the pairs and correspondences.
std::string Sub(int i, int j) { return Top(i) + "." + std::to_string(j + 1); }


// Creates a file, fills it through add and builds its indexes.
template <class Fill>
void Make(const std::string& base, const CValue& structure, const std::vector<const char*>& keys,
          Fill add) {
  CreateTable(base, &structure, false);
  CDbTable t;
  // The file is filled through a local table opened exclusively, not through the registry. Its
  // numbered base is described later, by Attach.
  t.Open(base, "FILL", false, false, 0);
  add(t);
  std::string suffix;
  // The indexes are built after the rows are in, so appends have none to update. Each further key
  // adds an underscore to the name: the three keys of CORR give CORR.NTX, CORR_.NTX and
  // CORR__.NTX. Attach passes the same number of keys to Describe.
  for (const char* key : keys) {
    t.CreateIndex((base + suffix + ".NTX").c_str(), key, false);
    suffix += "_";
  }
  t.Close();
}

// Two key fields, then the value fields of the monthly balances and the sheet.
CValue ValueLayout(dbi::FieldDef a, dbi::FieldDef b) {
  // The two keys take positions 0 and 1, so the six money fields start at position 2. The fillers
  // write exactly those, as 2 + f for f from 0 to 5, and leave the six Q fields blank.
  return dbi::MakeStructure({a, b, {"D_REST1", "N", 15, 2}, {"C_REST1", "N", 15, 2},
                             {"D_ACC", "N", 15, 2}, {"C_ACC", "N", 15, 2}, {"D_SALDO", "N", 15, 2},
                             {"C_SALDO", "N", 15, 2}, {"D_QREST1", "N", 15, 3}, {"C_QREST1", "N", 15, 3},
                             {"D_QACC", "N", 15, 3}, {"C_QACC", "N", 15, 3}, {"D_QSALDO", "N", 15, 3},
                             {"C_QSALDO", "N", 15, 3}});
}

struct Fixture : acctbench::BenchFolder {
  std::unique_ptr<CAcctEvaluator> ev;
  CPeriod* period = nullptr;
  // Keeps six bases open for the life of the fixture, so the timed balance calls don't pay for
  // opening them.
  std::unique_ptr<CTableUseScope> held;

  Fixture() : BenchFolder("balance_bench") {
    InstallBuiltins();
    ev = std::make_unique<CAcctEvaluator>();
    period = new CPeriod;
    SetTableCount(51);
    SetSysVarText(SysVar::User_Code, "00");
    MakeChart();
    MakeMonthly();
    MakeSheet();
    MakeJournal();
    MakeDays();
    // Attach comes after the Make functions, when every file and its indexes exist and have been
    // closed by their fillers.
    Attach();
    held = std::make_unique<CTableUseScope>();
    // The chart, the analytical plan, both monthly tables, the correspondences and the sheet. The
    // journal (30) and the daily balances (34) are left out; the window benchmark opens 34 for
    // itself.
    for (int b : {25, 26, 35, 36, 39, 40}) held->Add(b, 1);
    held->Open(false);
  }
  ~Fixture() {
    // The scope lets go of its bases before they are closed. The evaluator was made first and goes
    // last.
    held.reset();
    CloseBases();
    delete period;
    ev.reset();
  }

  static void MakeChart() {
    Make("C:\\COUNTS", acctbench::ChartStructure(), {"N_COUNT", "N_UPCOUNT+N_COUNT"}, [](CDbTable& t) {
      auto add = [&](const std::string& up, const std::string& key, int type, bool root) {
        acctbench::AddChartRow(t, up, key, type, root);
      };
      // One root row "**" sits over the 40 tops, making 201 rows with the 160 sub-accounts. Types
      // cycle 1, 2, 3 by top, and a sub-account repeats its top's type: for i = 2, account 12 and
      // its four subs are all type 3.
      add("##", "**", 3, true);
      for (int i = 0; i < kTops; ++i) {
        add("**", Top(i), 1 + i % 3, true);
        for (int j = 0; j < kSubs; ++j) add(Top(i), Sub(i, j), 1 + i % 3, false);
      }
    });
    const CValue p = dbi::MakeStructure({{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"ROOT", "L", 1, 0},
                                         {"ROWS", "N", 4, 0}, {"N_NAME", "C", 40, 0}, {"A_QUANT", "L", 1, 0},
                                         {"TYPE_C", "N", 1, 0}, {"N_OBJ", "N", 3, 0}, {"SFT", "L", 1, 0},
                                         {"FML", "C", 120, 0}});
    // The plan has no rows; the file and its two indexes exist only so that base 26 can be
    // described and opened.
    Make("C:\\ACLASS", p, {"NODE", "UP_NODE+SUBSTR(N_NAME,1,20)"}, [](CDbTable&) {});
  }

  static void MakeMonthly() {
    const CValue rest = ValueLayout({"B_MONTH", "C", 2, 0}, {"N_COUNT", "C", 16, 0});
    Make("C:\\MREST", rest, {"N_COUNT+B_MONTH"}, [](CDbTable& t) {
      // j = -1 stands for the top account itself, so each top gives five accounts and the file
      // gets 40 * 5 * 12 = 2,400 rows. Top rows are filled like their subs, not with the sum of
      // them.
      for (int i = 0; i < kTops; ++i)
        for (int j = -1; j < kSubs; ++j)
          for (int m = 1; m <= 12; ++m) {
            t.AppendBlank();
            char month[4];
            std::snprintf(month, sizeof month, "%02d", m);
            t.SetFieldText(0, month);
            t.SetFieldText(1, j < 0 ? Top(i) : Sub(i, j));
            // Values tell month and field apart: in March D_REST1 is 300 and C_SALDO, the sixth,
            // is 305.
            for (int f = 0; f < 6; ++f) t.SetFieldDouble(2 + f, 100.0 * m + f);
            t.Commit();
          }
    });
    const CValue pairs = dbi::MakeStructure(
        {{"B_MONTH", "C", 2, 0}, {"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0}, {"D_SUM", "N", 15, 2}});
    // Each sub-account is debited against the same sub of the next top, and the last top wraps to
    // the first: 12.1 with 13.1, 49.1 with 10.1. March rows carry 30.00.
    Make("C:\\MTURN", pairs, {"B_MONTH+D_COUNT+C_COUNT"}, [](CDbTable& t) {
      for (int m = 1; m <= 12; ++m)
        for (int i = 0; i < kTops; ++i)
          for (int j = 0; j < kSubs; ++j) {
            t.AppendBlank();
            char month[4];
            std::snprintf(month, sizeof month, "%02d", m);
            t.SetFieldText(0, month);
            t.SetFieldText(1, Sub(i, j));
            t.SetFieldText(2, Sub((i + 1) % kTops, j));
            t.SetFieldDouble(3, 10.0 * m);
            t.Commit();
          }
    });
  }

  static void MakeSheet() {
    const CValue sheet = ValueLayout({"NODE", "C", 16, 0}, {"WDOP", "N", 1, 0});
    Make("C:\\OSV", sheet, {"NODE"}, [](CDbTable& t) {
      for (int i = 0; i < kTops; ++i)
        for (int j = -1; j < kSubs; ++j) {
          t.AppendBlank();
          t.SetFieldText(0, j < 0 ? Top(i) : Sub(i, j));
          // The same type as the account has in the chart; the two formulas must change together.
          t.SetFieldDouble(1, 1 + i % 3);
          for (int f = 0; f < 6; ++f) t.SetFieldDouble(2 + f, 100.0 + f);
          t.Commit();
        }
    });
    const CValue corr = dbi::MakeStructure({{"D_COUNT", "C", 5, 0}, {"D_UPCOUNT", "C", 2, 0},
                                            {"C_COUNT", "C", 5, 0}, {"C_UPCOUNT", "C", 2, 0},
                                            {"D_SUM", "N", 15, 2}});
    // In the first two keys the group of the opposite account comes before that account, so the
    // rows of one account lie together by opposite group. The third key finds a pair directly.
    Make("C:\\CORR", corr, {"D_COUNT+C_UPCOUNT+C_COUNT", "C_COUNT+D_UPCOUNT+D_COUNT", "D_COUNT+C_COUNT"},
         [](CDbTable& t) {
           for (int i = 0; i < kTops; ++i)
             for (int j = 0; j < kSubs; ++j) {
               t.AppendBlank();
               t.SetFieldText(0, Sub(i, j));
               t.SetFieldText(1, Top(i));
               t.SetFieldText(2, Sub((i + 1) % kTops, j));
               t.SetFieldText(3, Top((i + 1) % kTops));
               t.SetFieldDouble(4, 10.0);
               t.Commit();
             }
         });
  }

  static void MakeJournal() {
    const CValue s = JournalStructure();
    Make("C:\\TALM", s, {"B_CODE", "U_CODE+B_CODE"}, [](CDbTable& t) {
      char key[16];
      for (int i = 0; i < kPostings; ++i) {
        // Postings are spread evenly, about 8,333 a month: i = 8333 is still month 1 and i = 8334
        // begins month 2. The product i * 12 stays under 1,200,000, well within int.
        const int month = i * 12 / kPostings + 1, day = i % 28 + 1;
        // The key is quarter, month, day and a four-digit number: i = 16667 gives month 3, day 8,
        // number 6669, hence "103086669". The number repeats only after 9,999 postings, more than
        // a month holds, so keys are unique.
        std::snprintf(key, sizeof key, "%d%02d%02d%04d", (month + 2) / 3, month, day, i % 9999 + 1);
        // Debits go through all 160 sub-accounts every 160 postings. The credit is the same sub of
        // the next top, so 12.1 is debited at i = 2 and credited at i = 1.
        const int a = i % kTops, b = (i / kTops) % kSubs;
        t.AppendBlank();
        t.SetFieldText(0, "00");
        t.SetFieldText(1, key);
        t.SetFieldText(3, "T");
        t.SetFieldDouble(4, 100.0 + i % 1000);
        t.SetFieldText(5, Sub(a, b));
        t.SetFieldText(6, Sub((a + 1) % kTops, b));
        t.SetFieldText(14, "T");
        t.Commit();
      }
    });
  }

  // The daily balances' 32 blank rows.
  static void MakeDays() {
    const CValue days = dbi::MakeStructure(
        {{"D_DATE", "D", 8, 0}, {"D_REST1", "N", 15, 2}, {"D_DEBET", "N", 15, 2}, {"D_CREDIT", "N", 15, 2},
         {"D_REST", "N", 15, 2}, {"D_INC", "L", 1, 0}, {"D_NEW", "L", 1, 0}, {"D_DEBET2", "N", 15, 2},
         {"D_CREDIT2", "N", 15, 2}, {"D_REST2", "N", 15, 2}, {"D_REST21", "N", 15, 2}});
    Make("C:\\DAYS", days, {"DTOS(D_DATE)"}, [](CDbTable& t) {
      for (int i = 0; i < CDayRestHandler::kRowCount; ++i) {
        t.AppendBlank();
        t.Commit();
      }
    });
  }

  static void Attach() {
    Describe(34, "DAYS", "DAYS", 1);
    GetTable(34)->m_sharedWanted = false;
    GetTable(34)->m_pHandler = new CDayRestHandler(GetTable(34));
    Describe(25, "COUNTS", "COUNTS", 2);
    CDbTable& chart = *GetTable(25);
    // The chart and the analytical plan are trees, so they take a tree source besides the handler
    // that the other bases get.
    chart.m_pTreeSource = new CAcctPlanTree(&chart);
    chart.m_pHandler = new CAcctPlanHandler(&chart);
    Describe(26, "ACLASS", "ACLASS", 2);
    CDbTable& plan = *GetTable(26);
    plan.m_pTreeSource = new CAnalPlanTree(&plan);
    plan.m_pHandler = new CAnalPlanHandler(&plan);
    Describe(30, "TALM", "TALM", 2);
    GetTable(30)->m_pHandler = new CJournalHandler(GetTable(30));
    Describe(35, "MREST", "MREST", 1);
    GetTable(35)->m_pHandler = new CMonthRestHandler(GetTable(35));
    Describe(36, "MTURN", "MTURN", 1);
    GetTable(36)->m_pHandler = new CTurnoverHandler(GetTable(36));
    Describe(39, "CORR", "CORR", 3);
    GetTable(39)->m_pHandler = new CCorrHandler(GetTable(39));
    Describe(40, "OSV", "OSV", 1);
    LinkMonthlyBalances();
  }
};

// Built on the first call and shared by all benchmarks here, so settings, the period and rows
// changed by one are what the next one finds.
Fixture& F() {
  static Fixture f;
  return f;
}

// Formula texts over random accounts and months, compiled once.
std::vector<CCodeArray>& Formulas() {
  static std::vector<CCodeArray> codes = [] {
    std::vector<CCodeArray> out(kFormulas);
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // thousand formulas on every run.
    std::mt19937 random(7);
    const char* names[] = {"REST", "SALDO", "DSALDO", "ACC", "CACC", "CROSS"};
    auto account = [&] {
      const int i = static_cast<int>(random() % kTops);
      // Five equal outcomes: 0 to 3 pick a sub-account and 4 picks the group itself, so about one
      // account in five is a group.
      const int j = static_cast<int>(random() % (kSubs + 1));
      return j == kSubs ? Top(i) : Sub(i, j);
    };
    for (int n = 0; n < kFormulas; ++n) {
      const std::string name = names[n % 6];
      const int first = static_cast<int>(random() % 12) + 1;
      // The last month falls between the first and December: first = 10 allows 10 to 12, and first
      // = 12 leaves a remainder by 1, so only 12.
      const int last = first + static_cast<int>(random() % static_cast<unsigned>(13 - first));
      std::string text = name + "('" + account() + "'";
      // CROSS alone takes a second account, as in CROSS('12.1', '13', 3, 5).
      if (name == "CROSS") text += ", '" + account() + "'";
      text += ", " + std::to_string(first) + ", " + std::to_string(last) + ")";
      EvalCompile(text, out[static_cast<std::size_t>(n)]);
    }
    return out;
  }();
  return codes;
}

void BM_BalanceCalls(benchmark::State& state) {
  F();
  const bool sheet = state.range(0) == 1;
  // The two settings are opposites here: Rec_Main on selects the monthly tables, IS_ACC on selects
  // the sheet.
  SetAcctSetting(AcctSetting::Rec_Main, CValue(!sheet));
  SetAcctSetting(AcctSetting::IS_ACC, CValue(sheet));
  // Fetched before the timed loop, so that compiling the formulas is not measured.
  std::vector<CCodeArray>& codes = Formulas();
  double total = 0;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      CValue r;
      EvalCode(codes[static_cast<std::size_t>(i % kFormulas)], &r);
      sum += r.Deref().GetNumber();
    }
    benchmark::DoNotOptimize(sum);
    total = sum;
  }
  state.counters["sum"] = total;
  // Both are switched off again because BM_JournalSaldo sets neither and needs its balance to come
  // from the journal.
  SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
  SetAcctSetting(AcctSetting::IS_ACC, CValue(false));
}
BENCHMARK(BM_BalanceCalls)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JournalSaldo(benchmark::State& state) {
  F();
  const bool group = state.range(0) == 1;
  CCodeArray code;
  // 12 is active-passive, so its group balance takes the expanded walk.
  EvalCompile(group ? "SALDO('12', 3, 3)" : "SALDO('12.1', 3, 3)", code);
  double result = 0;
  for (auto _ : state) {
    CValue r;
    EvalCode(code, &r);
    result = r.Deref().GetNumber();
    benchmark::DoNotOptimize(result);
  }
  state.counters["result"] = result;
}
BENCHMARK(BM_JournalSaldo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Window 34 on the group 10 in March: its 32 rows written from the
// monthly balances and the journal's days.
void BM_DailyBalancesWindow(benchmark::State& state) {
  F();
  g_pPeriod->SetPeriod(3, 0, 0, false, true);
  SetSysVar(SysVar::R_Work, CValue(2));
  SetAcctSetting(AcctSetting::Ch_Kas, CValue("10"));
  // Base 34 is not among those the fixture holds, so it is opened here, once, outside the timed
  // loop.
  CTableUseScope days(34, 1);
  days.Open(false);
  CTblWnd window(CDayRestView::kWindow, 2);
  window.m_pTable = GetTable(34);
  CDayRestView view;
  view.m_pOwner = &window;
  bool ok = true;
  // CanShow stands on the left so that it runs in every iteration. With ok first, one failure
  // would short-circuit the rest and they would time nothing.
  for (auto _ : state) ok = view.CanShow(0) && ok;
  state.counters["ok"] = ok;
  // Summed after the loop from the rows the last preparation left, so the walk is not timed.
  state.counters["receipts"] = [] {
    double sum = 0;
    CDbTable& t = *GetTable(34);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) sum += t.GetFieldDoubleByName("D_DEBET");
    return sum;
  }();
  window.m_pTable = nullptr;
}
BENCHMARK(BM_DailyBalancesWindow)->Unit(benchmark::kMillisecond);

// Window 43 prepared over the chart of 200 accounts with their base-35
// rows: the groups of the month summed by the walk over the whole tree.
void BM_OpeningBalancesWindow(benchmark::State& state) {
  F();
  g_pPeriod->SetPeriod(3, 0, 0, false, true);
  CDbTable& chart = *GetTable(25);
  // Order 2 is the index N_UPCOUNT+N_COUNT, which keeps the accounts of one parent together. The
  // earlier order is kept to be put back, as the chart is shared with the other benchmarks.
  const int order = chart.SetOrder(2);
  CTblWnd window(CAcctRestView::kWindow, 2);
  window.m_pTable = &chart;
  CAcctRestView view;
  view.m_pOwner = &window;
  for (auto _ : state) benchmark::DoNotOptimize(view.CanShow(1));
  // The group 10 holds the sum of its four sub-accounts' openings.
  CDbTable& rests = *GetTable(35);
  rests.SetOrder(1);
  // The key is the account padded to the 16 characters of N_COUNT, then the two-digit month. A
  // missing row is reported as -1.
  state.counters["group"] = rests.Seek("10              03", false, tbl::kSeekExact)
                                ? rests.GetFieldDoubleByName("D_REST1")
                                : -1;
  // The chart stays open in the fixture's scope, so relations and order would otherwise carry over
  // beyond this benchmark.
  chart.ClearRelations();
  chart.SetOrder(order);
  window.m_pTable = nullptr;
}
BENCHMARK(BM_OpeningBalancesWindow)->Unit(benchmark::kMillisecond);

}  // namespace
