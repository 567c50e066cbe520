// The postings journal over a year of 100,000 postings on accounts of the
// default chart: 10,000 appends through the journal's handler, alternately
// a new operation and a posting joined to it (exclusive journal, arg 1, and
// shared, arg 0); the turnover of one top-level account over twelve months;
// the account filter of one account and a scan of the whole journal
// through the base's filter; the replacement of an account of the chart's
// table of replacement accounts over the whole journal, exclusive, and its
// undo (one of them an iteration); the journal's window: its first screen of
// 40 rows with their texts (a reload that Esc stops at its first poll), and
// the window of one account, its rows all loaded; 1,000 postings with a
// cash order each written into a fresh exchange set, and the set read back
// into the journal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "bench/AcctBenchData.h"
#include "acct/JournalHandler.h"
#include "acct/AcctSettings.h"
#include "acct/ExchangeExport.h"
#include "acct/JournalView.h"
#include "acct/PrimDocHandler.h"
#include "wnd/TblWnd.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"

namespace {

using acctbench::Describe;
using acctbench::JournalStructure;

constexpr int kPostings = 100000;
constexpr int kAppends = 10000;

// Debit and credit accounts of the default chart, as trading firms post them.
constexpr const char* kPairs[][2] = {{"51", "62.1"}, {"60.1", "51"}, {"41.1", "60.1"}, {"19.3", "60.1"},
                                     {"44", "70"},   {"70", "68.1"}, {"90.2", "41.1"}, {"62.1", "90.1"},
                                     {"50.1", "51"}, {"68.2", "19.3"}};



// Writes the postings in pairs that share one key and one pair of accounts, then builds the two
// indexes that base 30 is described with. The fields are set by position, in the order of
// JournalStructure.
void MakeJournal(const std::string& base) {
  const CValue s = JournalStructure();
  CreateTable(base, &s, false);
  CDbTable t;
  t.Open(base, "FILL", false, false, 0);
  char key[16];
  for (int i = 0; i < kPostings; ++i) {
    // Two postings make an operation, and the 50,000 operations spread evenly over the months: 0
    // to 4166 fall in January, 4167 opens February as 50,004 / 50,000 = 1, and 49,999 ends in
    // December.
    const int op = i / 2, month = op * 12 / (kPostings / 2) + 1, day = op % 28 + 1;
    // Quarter, month, day and a number from 1 to 9999. Operation 4167 gets 102244168: quarter 1,
    // month 02, day 24, number 4168. A month has fewer than 9,999 operations, so the number does
    // not repeat within it and a key belongs to one operation.
    std::snprintf(key, sizeof key, "%d%02d%02d%04d", (month + 2) / 3, month, day, op % 9999 + 1);
    // Chosen by operation, not by posting, so each of the ten pairs gets 5,000 operations, or
    // 10,000 postings.
    const auto& pair = kPairs[op % std::size(kPairs)];
    t.AppendBlank();
    t.SetFieldText(0, "00");
    t.SetFieldText(1, key);
    t.SetFieldText(3, i % 2 ? "F" : "T");
    t.SetFieldDouble(4, 100.0 + i % 1000);
    t.SetFieldText(5, pair[0]);
    t.SetFieldText(6, pair[1]);
    t.SetFieldText(7, "Проводка");
    t.SetFieldText(14, "T");
    // The second posting of an operation has the same key as the first and is told apart by 01
    // here and F in field 3.
    if (i % 2) t.SetFieldText(23, "01");
    t.Commit();
  }
  t.CreateIndex((base + ".NTX").c_str(), "B_CODE", false);
  t.CreateIndex((base + "_.NTX").c_str(), "U_CODE+B_CODE", false);
  t.Close();
}

// One set of bases serves all the benchmarks and keeps what they write, so the order in which they
// are registered matters: the rows appended with arg 1, for one, stay in TALM for those that run
// later.
struct Fixture : acctbench::BenchFolder {
  CEvaluator ev;
  CPeriod* period = nullptr;
  CTableUseScope* counters = nullptr;
  Fixture() : BenchFolder("journal_bench") {
    period = new CPeriod;
    SetTableCount(51);
    // The same user code that MakeJournal writes into field 0 of its postings.
    SetSysVarText(SysVar::User_Code, "00");
    const CValue numbers = dbi::MakeStructure(
        {{"D_CODE", "C", 10, 0}, {"D_DATE", "C", 6, 0}, {"D_LAST", "N", 10, 0}, {"D_REST", "L", 1, 0}});
    CreateTable("C:\\DOCNUM", &numbers, false);
    {
      CDbTable t;
      t.Open("C:\\DOCNUM", "FILL", false, false, 0);
      t.CreateIndex("C:\\DOCNUM.NTX", "D_CODE+D_DATE", false);
      t.Close();
    }
    Describe(17, "DOCNUM", "DOCNUM", 1);
    GetTable(17)->m_pHandler = new CDocNumHandler(GetTable(17));
    Describe(30, "TALM", "TALM", 2);
    GetTable(30)->m_pHandler = new CJournalHandler(GetTable(30));
    MakeJournal("C:\\TALM");
    // A second copy for the shared appends, so that both modes start from a journal of the same
    // size.
    MakeJournal("C:\\TALMS");
    // The document numbers stay open for the life of the fixture, so the benchmarks open only the
    // bases they work on.
    counters = new CTableUseScope(17, 1);
    counters->Open(false);
  }
  ~Fixture() {
    // The scope is released first, then the remaining bases are closed, and the period goes last.
    delete counters;
    CloseBases();
    delete period;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Needs the fixture, which installs the handler, so each benchmark calls F() before using it.
CJournalHandler& Journal() { return *dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler); }

void BM_AppendThroughHandler(benchmark::State& state) {
  F();
  const bool shared = state.range(0) == 0;
  CDbTable& t = *GetTable(30);
  t.m_sharedWanted = shared;
  const std::string file = shared ? "C:\\TALMS" : "C:\\TALM";
  // The path and the sharing mode are set before the scope below opens the base.
  EvalCompileBlock("|n| '" + file + "'", t.m_pathCode);
  for (auto _ : state) {
    CTableUseScope scope(30, 1);
    scope.Open(false);
    for (int i = 0; i < kAppends; ++i) {
      // Even steps start a new operation and odd ones join the key issued just before, so 10,000
      // appends make 5,000 operations of two postings. The choice is made before Append, which
      // takes no argument for it.
      Journal().SetJoin(i % 2 == 1, Journal().LastIssuedKey());
      t.Append(false, false, nullptr, nullptr);
      t.SetFieldDouble(4, 10.0);
      t.SetFieldText(5, "51");
      t.SetFieldText(6, "62.1");
      t.Commit();
    }
    // The last step, 9,999, is odd and leaves joining on, so it is switched off for whatever
    // appends next.
    Journal().SetJoin(false);
  }
  // Base 30 goes back to TALM, shared, as the benchmarks that follow expect to find it.
  EvalCompileBlock("|n| 'C:\\TALM'", t.m_pathCode);
  t.m_sharedWanted = true;
}
BENCHMARK(BM_AppendThroughHandler)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TurnoverOfAYear(benchmark::State& state) {
  F();
  // The journal is opened outside the loop, so the time is that of the turnover alone.
  CTableUseScope scope(30, 1);
  scope.Open(false);
  for (auto _ : state) {
    double debit = 0, credit = 0;
    Journal().GetTurnover("51", "51", &debit, &credit, false, false, 1, 12);
    benchmark::DoNotOptimize(debit + credit);
  }
}
BENCHMARK(BM_TurnoverOfAYear)->Unit(benchmark::kMillisecond);

void BM_FilteredScan(benchmark::State& state) {
  F();
  CTableUseScope scope(30, 1);
  scope.Open(false);
  CDbTable& t = *GetTable(30);
  for (auto _ : state) {
    // The texts come first, then the handler turns them into a filter, and only then is its
    // expression read and given to the base.
    Journal().SetFilterTexts("60", "60", "", "");
    Journal().FilterByAccount();
    t.SetFilter(Journal().FilterExpression());
    long n = 0;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) ++n;
    // Removed again so that the next iteration builds its filter over the whole journal.
    t.SetFilter("");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FilteredScan)->Unit(benchmark::kMillisecond);

void BM_ReplaceAccounts(benchmark::State& state) {
  Fixture& f = F();
  // An empty alias shows that base 25 has not been described yet, so the chart is built once even
  // if the function is entered again.
  if (GetTable(25)->m_alias.empty()) {
    const CValue chart = acctbench::ChartStructure();
    CreateTable("C:\\COUNTS", &chart, false);
    {
      CDbTable t;
      t.Open("C:\\COUNTS", "FILL", false, false, 0);
      // The pairs name an account up to several times, 51 among them; the set lets each through
      // once, so 20 sides give 12 chart rows.
      std::set<std::string> added;
      for (const auto& pair : kPairs)
        for (const char* account : pair)
          if (added.insert(account).second) acctbench::AddChartRow(t, "**", account, 3, false);
      // 60.1 is replaced on both sides.
      for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
        if (std::string(t.GetFieldStringByName("N_COUNT")).starts_with("60.1")) {
          t.SetFieldTextByName("D_CNT", "60.2");
          t.SetFieldTextByName("C_CNT", "60.3");
          t.SetFieldTextByName("INC", "T");
          t.Commit();
        }
      t.CreateIndex("C:\\COUNTS.NTX", "N_COUNT", false);
      t.Close();
    }
    Describe(25, "COUNTS", "COUNTS", 1);
  }
  // Without the application IsMono opens nothing exclusive: the journal is
  // described exclusive instead, as IsMono would open it.
  CDbTable& journal = *GetTable(30);
  journal.m_sharedWanted = false;
  // Replacement and undo take turns, starting with a replacement; the four registered iterations
  // make two of each, so the last one is an undo.
  bool replace = true;
  for (auto _ : state) {
    // There is no user to confirm the replacement, so the answer is queued before each call.
    f.ui->messageAnswers.push_back(plat::MsgResult::Yes);
    const bool ok = Journal().ReplaceAccounts(replace);
    if (!ok) state.SkipWithError("the replacement did not run");
    replace = !replace;
  }
  journal.m_sharedWanted = true;
}
// The journal's window over the year, with the columns of the delivered
// window 30 (or 41, with the debit and credit amounts).
struct JournalWindow {
  CTblWnd window;
  // The window's handler pointer owns the view; this one only gives access to it under its own
  // type.
  CJournalView* view = new CJournalView;
  explicit JournalWindow(int number) : window(number, 2) {
    window.m_pTable = GetTable(30);
    window.m_rowsAreRecords = true;
    window.m_pViewHandler.reset(view);
    view->m_pOwner = &window;
    struct Col {
      const char* name;
      char type;
      // Stored below as both the display and the set number of the column. Columns without an
      // expression are known by it alone.
      int length, decimals, code;
      bool summed;
    };
    std::vector<Col> cols = {{"", 'D', 8, 0, 1, false}, {"", 'C', 5, 0, 3, false}, {"", 'C', 5, 0, 4, false}};
    // The account window has two summed columns, 11 and 12, in place of the single amount, so it
    // has seven columns and the other six.
    if (number == CJournalView::kAccountWindow) {
      cols.push_back({"", 'N', 15, 2, 11, true});
      cols.push_back({"", 'N', 15, 2, 12, true});
    } else {
      cols.push_back({"TALM->SUM_VALUE", 'N', 15, 2, 2, true});
    }
    cols.push_back({"TALM->CONTENTS", 'C', 60, 0, 0, false});
    cols.push_back({"", 'L', 1, 0, 7, false});
    for (const Col& col : cols) {
      CColumn c;
      c.Fill(&window, "", col.name, col.type, col.length, col.decimals, "", "", "", "", "", -1);
      // Taken before the column is added, so the ordinals run from 0.
      c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
      c.m_dispNumber = c.m_setNumber = static_cast<std::uint8_t>(col.code);
      c.m_summed = col.summed;
      window.m_columns.push_back(std::move(c));
    }
  }
  // The view holds a pointer to the window, so it is destroyed here while the window is still
  // whole.
  ~JournalWindow() { window.m_pViewHandler.reset(); }
};

void BM_JournalWindowFirstScreen(benchmark::State& state) {
  Fixture& f = F();
  f.period->SetPeriod(0, 0, 2004, false, true);
  CTableUseScope scope(30, 1);
  scope.Open(false);
  JournalWindow w(CJournalView::kWindow);
  std::string text;
  for (auto _ : state) {
    // CanShow, OnPrepared and Reload follow each other in this order, and the key that OnPrepared
    // is given is the one passed on to the reload.
    w.view->CanShow(0);
    CValue key;
    w.view->OnPrepared(&key);
    // Replaces whatever is left in the queue by exactly one Esc, so each iteration is stopped in
    // the same way.
    f.ui->pendingKeys.assign(1, plat::kVkEscape);
    w.window.Reload(&key, false, false);
    // The second test covers a stopped reload that holds fewer than 40 rows.
    for (int r = 0; r < 40 && r < w.window.GetRowCount(); ++r) {
      w.window.SetCurrentRow(r);
      for (CColumn& c : w.window.m_columns) c.GetDisplayText(&text);
    }
    benchmark::DoNotOptimize(text);
  }
  state.counters["rows"] = w.window.GetRowCount();
}
BENCHMARK(BM_JournalWindowFirstScreen)->Unit(benchmark::kMillisecond);

void BM_AccountWindowLoaded(benchmark::State& state) {
  Fixture& f = F();
  f.period->SetPeriod(0, 0, 2004, false, true);
  CTableUseScope scope(30, 1);
  scope.Open(false);
  JournalWindow w(CJournalView::kAccountWindow);
  for (auto _ : state) {
    // Set again in each iteration, before the view is prepared, because the iteration ends by
    // closing the view. Account 50.1 stands in one of the ten pairs, which gives 10,000 of the
    // postings written by MakeJournal.
    Journal().SetFilterTexts("50.1", "50.1", "", "");
    w.view->CanShow(0);
    CValue key;
    w.view->OnPrepared(&key);
    // An Esc left over from another benchmark would cut this reload short.
    f.ui->pendingKeys.clear();
    w.window.Reload(&key, false, false);
    // Idle loading is driven by hand until it reports that nothing is left, so the whole account
    // is timed.
    while (w.window.LoadIdleRecord()) {
    }
    benchmark::DoNotOptimize(w.window.GetRowCount());
    w.view->OnClose();
  }
  state.counters["rows"] = w.window.GetRowCount();
}
BENCHMARK(BM_AccountWindowLoaded)->Unit(benchmark::kMillisecond);

// The set's bases: the journal with an empty template, the kinds with the
// cash receipt order, and 1,000 of them, one on each of the first 1,000
// postings debiting 50.1. Returns those postings' record numbers.
std::vector<long> PrepareExchange(Fixture& f) {
  // Kept between calls: the bases are built and the journal marked once, and both exchange
  // benchmarks get the same records.
  static std::vector<long> records;
  if (!records.empty()) return records;
  RegisterAcctSettings(f.ev);
  SetAcctSetting(AcctSetting::DIR_TMP, CValue("C:\\OBMEN\\"));
  const CValue journal = JournalStructure();
  CreateTable("C:\\TTALM", &journal, false);
  {
    CDbTable t;
    t.Open("C:\\TTALM", "FILL", false, false, 0);
    t.CreateIndex("C:\\TTALM.NTX", "B_CODE", false);
    t.CreateIndex("C:\\TTALM_.NTX", "U_CODE+B_CODE", false);
    t.Close();
  }
  // For n = 1 the path is the empty template, otherwise the journal itself; base 37 is set up in
  // the same way below.
  EvalCompileBlock("|n| IF(n = 1, 'C:\\TTALM', 'C:\\TALM')", GetTable(30)->m_pathCode);
  const CValue kinds = dbi::MakeStructure({{"B_TYPE", "C", 3, 0}, {"NAME", "C", 40, 0}, {"DOC_BASE", "N", 3, 0},
                                           {"INC", "L", 1, 0}, {"CODE", "C", 2, 0}, {"BL_IN", "C", 120, 0},
                                           {"BL_OUT", "C", 120, 0}});
  CreateTable("C:\\DOCKIND", &kinds, false);
  {
    CDbTable t;
    t.Open("C:\\DOCKIND", "FILL", false, false, 0);
    t.AppendBlank();
    t.SetFieldTextByName("B_TYPE", "50D");
    t.SetFieldTextByName("NAME", "Приходный кассовый ордер");
    // The number of the base that holds the cash orders, set up as GetTable(37) at the end of this
    // function.
    t.SetFieldTextByName("DOC_BASE", "37");
    t.Commit();
    t.CreateIndex("C:\\DOCKIND.NTX", "B_TYPE", false);
    t.Close();
  }
  Describe(31, "DOCKIND", "DOCKIND", 1);
  GetTable(31)->m_pHandler = new CPrimDocHandler(GetTable(31));
  const CValue cash = dbi::MakeStructure({{"CODE", "C", 6, 0}, {"DOC_NUM", "N", 6, 0}, {"B_CODE", "C", 15, 0},
                                          {"D_NAME", "C", 60, 0}, {"D_OSN", "C", 100, 0}, {"D_PRIL", "C", 60, 0}});
  for (const char* file : {"C:\\KASSA", "C:\\TKASSA"}) CreateTable(file, &cash, false);
  {
    CTableUseScope scope(30, 1);
    scope.Open(false);
    CDbTable& j = *GetTable(30);
    CDbTable d;
    d.Open("C:\\KASSA", "FILL", false, false, 0);
    char code[8];
    for (j.GoTop(false); !j.IsEof() && records.size() < 1000; j.Skip(1, false)) {
      // Searching backwards from position 0 can match only at the start, so this skips postings
      // whose debit account does not begin with 50.1.
      if (std::string(j.GetFieldStringByName("D_COUNT")).rfind("50.1", 0) != 0) continue;
      std::snprintf(code, sizeof code, "%06zu", records.size() + 1);
      j.SetFieldTextByName("D_ISDOC", "T");
      j.SetFieldTextByName("D_DCODE", code);
      j.Commit();
      d.AppendBlank();
      d.SetFieldTextByName("CODE", code);
      // The order's key is the posting's key followed by the order's code: 101090009 and 000001
      // give 101090009000001, the 15 characters of the field.
      d.SetFieldTextByName("B_CODE", j.GetFieldRawByName("B_CODE") + code);
      d.Commit();
      // Record numbers let ExportRecords return to the same postings without searching.
      records.push_back(j.GetRecNo());
    }
    d.CreateIndex("C:\\KASSA.NTX", "B_CODE", false);
    d.Close();
    CDbTable tk;
    tk.Open("C:\\TKASSA", "FILL", false, false, 0);
    tk.CreateIndex("C:\\TKASSA.NTX", "B_CODE", false);
    tk.Close();
  }
  CDbTable& k = *GetTable(37);
  k.m_alias = "KASSA";
  k.m_ownIndexCount = 1;
  EvalCompileBlock("|n| IF(n = 1, 'C:\\TKASSA', 'C:\\KASSA')", k.m_pathCode);
  GetTable(31)->m_pHandler->BindFields();
  return records;
}

// The postings of records into a fresh set.
bool ExportRecords(CDbTable& journal, const std::vector<long>& records) {
  CExchangeExport exchange;
  // On failure it returns before the link is set, so the handler is not left pointing at a local
  // object.
  if (!exchange.WriteTables(0, false)) return false;
  Journal().SetExchangeLink(&exchange);
  for (long r : records) {
    // ExportPosting takes no argument and works on the journal's current record.
    journal.GoTo(r, false);
    Journal().ExportPosting();
  }
  // The handler holds a plain pointer to the local set, so it is cleared before the set goes out
  // of scope.
  Journal().SetExchangeLink(nullptr);
  return true;
}

void BM_ExchangeExport(benchmark::State& state) {
  Fixture& f = F();
  const std::vector<long> records = PrepareExchange(f);
  CTableUseScope scope;
  // The journal, the kinds of document and the cash orders all have to be open, as a posting
  // travels with its order.
  for (int base : {30, 31, 37}) scope.Add(base, 1);
  scope.Open(false);
  CDbTable& j = *GetTable(30);
  for (auto _ : state)
    if (!ExportRecords(j, records)) state.SkipWithError("no exchange set");
}
BENCHMARK(BM_ExchangeExport)->Unit(benchmark::kMillisecond);

void BM_ExchangeImport(benchmark::State& state) {
  Fixture& f = F();
  const std::vector<long> records = PrepareExchange(f);
  CTableUseScope scope;
  for (int base : {30, 31, 37}) scope.Add(base, 1);
  scope.Open(false);
  CDbTable& j = *GetTable(30);
  for (auto _ : state) {
    state.PauseTiming();
    // Every import reads a newly written set, and writing it is left out of the time. The
    // exporting object is gone before the one below takes up the set.
    ExportRecords(j, records);
    state.ResumeTiming();
    CExchangeExport exchange;
    // The export passes 0 here to start a set; 2 is passed to take up the one just written.
    exchange.WriteTables(2, false);
    Journal().SetExchangeLink(&exchange);
    if (!Journal().ImportExchange()) state.SkipWithError("the import stopped");
    Journal().SetExchangeLink(nullptr);
  }
}
// The imports write into the shared journal, so a fixed count keeps their number the same from run
// to run.
BENCHMARK(BM_ExchangeImport)->Iterations(3)->Unit(benchmark::kMillisecond);

// Registered after the others, so they have run before any account in the journal is replaced.
BENCHMARK(BM_ReplaceAccounts)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
