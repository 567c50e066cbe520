// The fixed assets: a year's amortization of 1,000 cards of twelve-month
// lives by the first method (12,000 schedule rows), and the summary by group
// account of twelve months over those cards with half their months charged.
// And the requisites a form reads once a document: 1,000 GET_FIRM calls of
// the own organisation and a counterparty with their bank details, over the
// delivered data set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "acct/AcctEvaluator.h"
#include "acct/AmortHandler.h"
#include "acct/AssetHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "bench/AcctBenchData.h"
#include "bench/ExampleBenchData.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"

namespace {

using acctbench::Describe;

constexpr int kCards = 1000;
constexpr int kFirmCalls = 1000;

// Runs before the card file's fixture is made: the delivered data set takes
// the bases down again when it ends.
void BM_RequisitesOfBothSidesForAThousandDocuments(benchmark::State& state) {
  acctbench::ExampleOrg org("tesk_assets_bench_firms");
  CCodeArray call;
  bool ready = org.ok() && g_pSystemApp && g_pSystemApp->LoadWindowsRegister();
  if (ready) {
    for (int base : {27, 28, 29}) GetTable(base)->m_sharedWanted = false;
    g_pEvaluator->SetVarNumber("A", 0);
    g_pEvaluator->SetVarNumber("B", 0);
    ready = EvalCompile("GET_FIRM('00005', @a, @b, 2)", call);
  }
  auto once = [&] {
    CValue result;
    return EvalCode(call, &result) && result.Deref().Type() == VT_LOGICAL && result.Deref().GetLogical();
  };
  // The counterparty's bank account read, so that the calls measured are whole ones.
  const CValue* account = ready && once() ? g_pEvaluator->FindSymbol("B")->value.Deref().ArrayItem(7) : nullptr;
  if (!account || account->Deref().String() != "40702810000000000055") {
    state.SkipWithError("no fixture");
    return;
  }
  // The bases held open around the calls.
  CTableUseScope held;
  if (state.range(0)) {
    for (int base : {27, 28, 29}) held.Add(base, 1);
    held.Open(false);
  }
  for (auto _ : state)
    for (int i = 0; i < kFirmCalls; ++i)
      if (!once()) state.SkipWithError("GET_FIRM failed");
}
// The bases exclusive. held_open 0: each call opens and closes the
// organisations, bank accounts and banks itself, as a form of a register
// window calls it; 1: they stay open around the calls.
BENCHMARK(BM_RequisitesOfBothSidesForAThousandDocuments)
    ->ArgName("held_open")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

struct Fixture : acctbench::BenchFolder {
  CPeriod* period = nullptr;
  CAcctEvaluator* ev = nullptr;
  Fixture() : BenchFolder("assets_bench") {
    InstallBuiltins();
    ev = new CAcctEvaluator;
    period = new CPeriod;
    SetTableCount(68);
    period->SetPeriod(0, 0, 2004, false, true);
    period->SetPeriod(3, 0, 0, false, true);
    const CValue cards = dbi::MakeStructure(
        {{"NODE", "C", 4, 0},     {"T_CODE", "C", 6, 0},    {"I_CODE", "C", 5, 0},   {"A_CODE", "C", 10, 0},
         {"T_NAME", "C", 60, 0},  {"T_QUANT", "N", 5, 0},   {"T_DATEK", "D", 8, 0},  {"T_DATEIN", "D", 8, 0},
         {"T_DATEKS", "D", 8, 0}, {"T_DATEOUT", "D", 8, 0}, {"T_AVAR", "N", 1, 0},   {"T_ASUM", "N", 15, 2},
         {"T_AMEC", "N", 3, 0},   {"T_MEC", "N", 3, 0},     {"T_PRICE", "N", 15, 2}, {"T_PRICE2", "N", 15, 2},
         {"T_AGROUP", "C", 5, 0}, {"T_KOEFF", "N", 5, 2}});
    CreateTable("C:\\OBASE", &cards, false);
    {
      CDbTable t;
      t.Open("C:\\OBASE", "FILL", false, false, 0);
      char code[16];
      for (int i = 0; i < kCards; ++i) {
        std::snprintf(code, sizeof code, "O%05d", i + 1);
        t.AppendBlank();
        t.SetFieldText(0, "O001");
        t.SetFieldText(1, code);
        t.SetFieldText(8, "20031215");
        t.SetFieldDouble(10, 1);
        t.SetFieldDouble(13, 12);
        t.SetFieldDouble(14, 1200);
        t.SetFieldText(16, "01");
        t.Commit();
      }
      t.CreateIndex("C:\\OBASE.NTX", "T_CODE", false);
      t.CreateIndex("C:\\OBASE_.NTX", "NODE+T_CODE", false);
      t.Close();
    }
    const CValue rows = dbi::MakeStructure(
        {{"CODE", "C", 6, 0}, {"YEAR", "C", 4, 0}, {"MONTH", "C", 2, 0}, {"INC", "L", 1, 0}, {"ASUM", "N", 15, 2}});
    CreateTable("C:\\AMORT", &rows, false);
    {
      CDbTable t;
      t.Open("C:\\AMORT", "FILL", false, false, 0);
      t.CreateIndex("C:\\AMORT.NTX", "CODE+YEAR+MONTH", false);
      t.CreateIndex("C:\\AMORT_.NTX", "YEAR+MONTH+CODE", false);
      t.Close();
    }
    const CValue accounts = dbi::MakeStructure({{"T_AGROUP", "C", 5, 0}, {"N_NAME", "C", 60, 0}});
    CreateTable("C:\\OACCTS", &accounts, false);
    {
      CDbTable t;
      t.Open("C:\\OACCTS", "FILL", false, false, 0);
      t.AppendBlank();
      t.SetFieldText(0, "01");
      t.Commit();
      t.CreateIndex("C:\\OACCTS.NTX", "T_AGROUP", false);
      t.Close();
    }
    const CValue sums = dbi::MakeStructure({{"T_AGROUP", "C", 5, 0}, {"T_CODE", "C", 6, 0}, {"S_PRICE", "N", 15, 2},
                                            {"S_PRICEN", "N", 15, 2}, {"S_AMORT", "N", 15, 2}, {"S_AMORTN", "N", 15, 2}});
    CreateTable("C:\\OSUMS", &sums, false);
    {
      CDbTable t;
      t.Open("C:\\OSUMS", "FILL", false, false, 0);
      t.CreateIndex("C:\\OSUMS.NTX", "T_AGROUP+T_CODE", false);
      t.Close();
    }
    Describe(64, "OBASE", "OBASE", 2);
    Describe(66, "AMORT", "AMORT", 2);
    Describe(65, "OACCTS", "OACCTS", 1);
    Describe(67, "OSUMS", "OSUMS", 1);
    for (int n : {64, 65, 66, 67}) GetTable(n)->m_sharedWanted = false;
    GetTable(64)->m_pHandler = new CAssetHandler(GetTable(64));
    GetTable(66)->m_pHandler = new CAmortHandler(GetTable(66));
  }
  ~Fixture() {
    CloseBases();
    delete period;
    delete ev;
  }
  static CAmortHandler& Schedules() { return *dynamic_cast<CAmortHandler*>(GetTable(66)->m_pHandler); }
  static CAssetHandler& Cards() { return *dynamic_cast<CAssetHandler*>(GetTable(64)->m_pHandler); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_AYearOfAmortizationOf1000Assets(benchmark::State& state) {
  F();
  char code[16];
  long rows = 0;
  for (auto _ : state) {
    CTableUseScope scope;
    scope.Add(64, 1);
    scope.Add(66, 1);
    scope.Open(false);
    for (int i = 0; i < kCards; ++i) {
      std::snprintf(code, sizeof code, "O%05d", i + 1);
      benchmark::DoNotOptimize(Fixture::Schedules().BuildSchedule(code));
    }
    rows = GetTable(66)->GetRecCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AYearOfAmortizationOf1000Assets)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TheSummaryOfTwelveMonths(benchmark::State& state) {
  F();
  {
    // Half the months charged.
    CTableUseScope scope(66, 1);
    scope.Open(false);
    CDbTable& t = *GetTable(66);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      if (t.GetFieldString(2) > "06") continue;
      const CValue yes(true);
      t.PutField(3, &yes);
      t.Commit();
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(Fixture::Cards().AccountSummary(1, 12));
}
BENCHMARK(BM_TheSummaryOfTwelveMonths)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
