// The register of documents with VAT: the VAT ledger rows of March rebuilt
// from a register of 60,000 documents (5,000 of them in March); 10,000
// payments added without amount to 10,000 documents (exclusive bases, arg
// 1, and shared, arg 0); the carry-over into 2005 of a register of 20,000
// documents of which 5,000 are not fully paid, with two payments each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "acct/DocSumHandler.h"
#include "acct/FirmHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "app/Period.h"
#include "bench/AcctBenchData.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"

namespace {

using acctbench::Describe;

// MakeRegister writes these fields by their zero-based position, so a field inserted or moved here
// shifts its writes: 4 is B_CODE, 11 D_SALL, 12 D_RALL, 24 D_TYPE and 30 P_COD.
CValue RegisterStructure() {
  return dbi::MakeStructure(
      {{"YEAR", "C", 4, 0},     {"TYPE", "C", 1, 0},     {"CODE", "C", 6, 0},     {"D_GOODS", "C", 10, 0},
       {"B_CODE", "C", 9, 0},   {"D_DOC", "C", 10, 0},   {"D_DATE", "D", 8, 0},   {"L_CODE", "C", 5, 0},
       {"ISCONT", "L", 1, 0},   {"ISGREP", "L", 1, 0},   {"ISNREP", "L", 1, 0},   {"D_SALL", "N", 15, 2},
       {"D_RALL", "N", 15, 2},  {"D_SUM", "N", 15, 2},   {"D_SUM1", "N", 15, 2},  {"D_SUM2", "N", 15, 2},
       {"D_SUM3", "N", 15, 2},  {"D_SUM4", "N", 15, 2},  {"D_SUM5", "N", 15, 2},  {"D_SUM6", "N", 15, 2},
       {"D_SUM7", "N", 15, 2},  {"D_SUM8", "N", 15, 2},  {"D_SUM9", "N", 15, 2},  {"D_SUM10", "N", 15, 2},
       {"D_TYPE", "C", 3, 0},   {"D_MEMO", "C", 60, 0},  {"D_VID", "C", 20, 0},   {"ISREST", "C", 1, 0},
       {"D_REP", "L", 1, 0},    {"N_CODE", "C", 16, 0},  {"P_COD", "N", 3, 0},    {"ISPREP", "L", 1, 0},
       {"ISVED", "L", 1, 0}});
}

// Filled by position as well: 3 is B_CODE, 4 N_PP and 7 D_RSUM.
CValue PaymentStructure() {
  return dbi::MakeStructure(
      {{"YEAR", "C", 4, 0},    {"TYPE", "C", 1, 0},    {"CODE", "C", 6, 0},    {"B_CODE", "C", 9, 0},
       {"N_PP", "C", 2, 0},    {"ISCONT", "L", 1, 0},  {"ISPREP", "L", 1, 0},  {"D_RSUM", "N", 15, 2},
       {"D_SUM", "N", 15, 2},  {"D_SUM1", "N", 15, 2}, {"D_SUM2", "N", 15, 2}, {"D_SUM3", "N", 15, 2},
       {"D_SUM4", "N", 15, 2}, {"D_SUM5", "N", 15, 2}, {"D_SUM6", "N", 15, 2}, {"D_SUM7", "N", 15, 2},
       {"D_SUM8", "N", 15, 2}, {"D_SUM9", "N", 15, 2}, {"D_SUM10", "N", 15, 2}, {"D_MEMO", "C", 60, 0},
       {"FROMG", "L", 1, 0},   {"COUNT", "C", 5, 0}});
}

// A register of documents: one in every twelve in March, the rest spread
// over the other months; unpaid of them every fourth, paid in full twice
// over the others when paid is set.
void MakeRegister(const std::string& folder, int documents, int unpaidEvery, bool payments) {
  const CValue s = RegisterStructure(), p = PaymentStructure();
  // The folder text is joined to the name as it stands: "C:\T\" gives a file within a folder,
  // while "C:\L" gives C:\LINVREG, a prefix that keeps the sets of the benchmarks apart. Over()
  // joins its expression the same way, so both must be given the same text.
  CreateTable(folder + "INVREG", &s, false);
  CreateTable(folder + "PAYS", &p, false);
  CDbTable t, pay;
  t.Open(folder + "INVREG", "FILL", false, false, 0);
  pay.Open(folder + "PAYS", "FILLP", false, false, 0);
  char code[16], key[16];
  for (int i = 0; i < documents; ++i) {
    // Months go round with each document and the day moves on every twelve, staying within 28 so
    // that it exists in every month. Document 14, counted from zero, falls on 2 March.
    const int month = i % 12 + 1, day = i / 12 % 28 + 1;
    std::snprintf(code, sizeof code, "%06d", i + 1);
    // Quarter, month, day and four zeros make the nine characters of B_CODE: 2 March gives
    // 103020000, and April starts quarter 2, as (4 + 2) / 3 = 2.
    std::snprintf(key, sizeof key, "%d%02d%02d0000", (month + 2) / 3, month, day);
    // A zero unpaidEvery means no unpaid documents, and the first test also keeps the remainder
    // from dividing by zero.
    const bool unpaid = unpaidEvery > 0 && i % unpaidEvery == 0;
    t.AppendBlank();
    t.SetFieldText(0, "2004");
    t.SetFieldText(1, i % 2 ? "1" : "2");
    t.SetFieldText(2, code);
    t.SetFieldText(4, key);
    t.SetFieldText(7, "00001");
    t.SetFieldText(9, "T");
    t.SetFieldDouble(11, 1180);
    // The paid total agrees with the payment rows written below: 2 * 250 = 500 for an unpaid
    // document, 2 * 590 = 1180 for a paid one, and 0 where no payments are written. The document's
    // own sum is 1180 = 1000 + 180.
    t.SetFieldDouble(12, unpaid ? 500 : (payments ? 1180 : 0));
    t.SetFieldDouble(13, 1180);
    t.SetFieldDouble(14, 1000);
    t.SetFieldDouble(15, 180);
    t.SetFieldText(24, i % 2 ? "11" : "22");
    // The same number of payment rows is appended by the loop below.
    t.SetFieldDouble(30, payments ? 2 : 0);
    t.Commit();
    if (!payments) continue;
    for (int n = 0; n < 2; ++n) {
      pay.AppendBlank();
      pay.SetFieldText(0, "2004");
      pay.SetFieldText(1, i % 2 ? "1" : "2");
      pay.SetFieldText(2, code);
      pay.SetFieldText(3, key);
      // The two payments share year and code; the blank number sorts before 01 in the
      // YEAR+CODE+N_PP index.
      pay.SetFieldText(4, n ? "01" : "");
      pay.SetFieldDouble(7, unpaid ? 250 : 590);
      pay.Commit();
    }
  }
  // The indexes are built after the fill, so the appends have none to maintain. Each base gets
  // three, the number passed to Describe for it.
  t.CreateIndex((folder + "INVREG.NTX").c_str(), "YEAR+CODE", false);
  t.CreateIndex((folder + "INVREG_.NTX").c_str(), "TYPE+YEAR+B_CODE", false);
  t.CreateIndex((folder + "INVREG__.NTX").c_str(), "YEAR+B_CODE", false);
  pay.CreateIndex((folder + "PAYS.NTX").c_str(), "TYPE+B_CODE", false);
  pay.CreateIndex((folder + "PAYS_.NTX").c_str(), "YEAR+CODE+N_PP", false);
  pay.CreateIndex((folder + "PAYS__.NTX").c_str(), "B_CODE", false);
  t.Close();
  pay.Close();
}

// The benchmarks share this one set of bases and the period; each points bases 51 and 47 at its
// own files through Over() before opening them.
struct Fixture : acctbench::BenchFolder {
  CEvaluator ev;
  CPeriod* period = nullptr;
  Fixture() : BenchFolder("invreg_bench") {
    period = new CPeriod;
    // The highest base number used is 55, so 56 entries are needed, counting from zero.
    SetTableCount(56);
    SetSysVarText(SysVar::Net_Dir, "C:\\");
    SetSysVarText(SysVar::Work_Dir, "C:\\");
    // The year is set first and then the month; the second call passes 3 for March and a zero
    // year, and the register's rows are all of 2004.
    period->SetPeriod(0, 0, 2004, false, true);
    period->SetPeriod(3, 0, 0, false, true);
    const CValue firms = dbi::MakeStructure({{"CODE", "C", 5, 0}, {"C_TYPE", "C", 4, 0}, {"C_NAME", "C", 60, 0}});
    CreateTable("C:\\ORGS", &firms, false);
    {
      CDbTable t;
      t.Open("C:\\ORGS", "FILL", false, false, 0);
      t.AppendBlank();
      t.SetFieldText(0, "00001");
      t.SetFieldText(1, "OOO");
      t.SetFieldText(2, "\"Supplier\"");
      t.Commit();
      t.CreateIndex("C:\\ORGS.NTX", "CODE", false);
      t.Close();
    }
    const CValue book = dbi::MakeStructure(
        {{"DATE", "D", 8, 0},    {"TYPE", "C", 1, 0},    {"CODE", "C", 6, 0},    {"SUM1", "N", 15, 2},
         {"SUM2", "N", 15, 2},   {"SUM3", "N", 15, 2},   {"SUM4", "N", 15, 2},   {"D_MEMO", "C", 80, 0},
         {"D_DATE", "D", 8, 0},  {"D_DOC", "C", 10, 0}});
    CreateTable("C:\\VATBOOK", &book, false);
    {
      CDbTable t;
      t.Open("C:\\VATBOOK", "FILL", false, false, 0);
      t.CreateIndex("C:\\VATBOOK.NTX", "DTOS(DATE)+TYPE", false);
      t.Close();
    }
    Describe(27, "ORGS", "ORGS", 1);
    GetTable(27)->m_pHandler = new CFirmHandler(GetTable(27));
    Describe(55, "VATBOOK", "VATBOOK", 1);
    GetTable(55)->m_sharedWanted = false;
    GetTable(55)->m_pHandler = new CDocSumHandler(GetTable(55));
    Describe(51, "INVREG", "INVREG", 3);
    GetTable(51)->m_pHandler = new CInvRegHandler(GetTable(51));
    Describe(47, "PAYS", "PAYS", 3);
    GetTable(47)->m_pHandler = new CPaymentHandler(GetTable(47));
  }
  ~Fixture() {
    // The bases are closed while the period still exists and before the base class, which is
    // destroyed last, gives up its folder.
    CloseBases();
    delete period;
  }
  // Bases 51 and 47 over the files of a folder (Y_DIR when year folders).
  static void Over(const std::string& folderExpression, bool shared) {
    // Moves both bases together, since the documents and their payments must come from the same
    // set. Each is closed first, so that the next scope opens it with the new path and sharing
    // mode.
    for (auto [n, file] : {std::pair{51, "INVREG"}, {47, "PAYS"}}) {
      CDbTable& t = *GetTable(n);
      t.Close();
      t.m_sharedWanted = shared;
      // The path is compiled as a block of n, which lets an expression choose another folder for n
      // = 1, as the carry-over does for its templates. With 'C:\L' the block for base 51 yields
      // C:\LINVREG.
      EvalCompileBlock("|n| " + folderExpression + " + '" + file + "'", t.m_pathCode);
    }
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_LedgerOfAMonth(benchmark::State& state) {
  F();
  // 60,000 documents over twelve months put 5,000 in March; none has payments.
  MakeRegister("C:\\L", 60000, 0, false);
  Fixture::Over("'C:\\L'", false);
  CTableUseScope scope(55, 1);
  scope.Open(false);
  // The cast relies on the handler that the fixture installed, so F() has to run first.
  auto& ledger = *dynamic_cast<CDocSumHandler*>(GetTable(55)->m_pHandler);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.Rebuild());
  state.counters["rows"] = static_cast<double>(GetTable(55)->GetRecCount());
}
BENCHMARK(BM_LedgerOfAMonth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PaymentsWithoutAmount(benchmark::State& state) {
  F();
  const bool shared = state.range(0) == 0;
  // Each mode has its own files, so the payments added in one run are not found by the other.
  const std::string folder = shared ? "C:\\PS" : "C:\\PX";
  MakeRegister(folder, 10000, 0, false);
  Fixture::Over("'" + folder + "'", shared);
  auto& pays = *dynamic_cast<CPaymentHandler*>(GetTable(47)->m_pHandler);
  for (auto _ : state) {
    CTableUseScope scope;
    scope.Add(51, 1);
    scope.Add(47, 2);
    scope.Open(false);
    CDbTable& t = *GetTable(51);
    // Base 51 supplies the current document of each call, and the loop moves it on by one. A
    // single iteration is registered because a second would find documents that already have
    // payments.
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) pays.AddPayment(CValue(), "", nullptr);
  }
}
BENCHMARK(BM_PaymentsWithoutAmount)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CarryOverOfAYear(benchmark::State& state) {
  F();
  // MakeRegister creates tables but no folders, so the two it writes into are made first.
  std::filesystem::create_directories(F().dir / "2004");
  std::filesystem::create_directories(F().dir / "T");
  // Every fourth of 20,000 documents gives the 5,000 that are not fully paid.
  MakeRegister("C:\\2004\\", 20000, 4, true);
  // The new year's bases are made from these empty templates.
  MakeRegister("C:\\T\\", 0, 0, false);
  Fixture::Over("IF(n = 1, 'C:\\T\\', Y_DIR)", false);
  // The period moves from the fixture's March to December, the last month of the year to be
  // carried over.
  F().period->SetPeriod(12, 0, 0, false, true);
  auto& docs = *dynamic_cast<CInvRegHandler*>(GetTable(51)->m_pHandler);
  bool ok = false;
  for (auto _ : state) {
    CTableUseScope scope;
    scope.Add(51, 1);
    scope.Add(47, 2);
    scope.Open(false);
    ok = docs.CarryOverYear();
  }
  CDbTable carried;
  // The new register is opened only after a successful carry-over; the counter shows -1 when
  // either fails, which tells a failure from a register with no rows.
  const bool opened = ok && carried.Open("C:\\2005\\INVREG", "CARRIED", false, true, 0) != 0;
  state.counters["carried"] = opened ? static_cast<double>(carried.GetRecCount()) : -1;
}
BENCHMARK(BM_CarryOverOfAYear)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
