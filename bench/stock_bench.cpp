// The goods stock over the delivered data set: a catalogue of 1,000 goods
// in 50 groups and a register of March with 10,000 receipt lines and
// 10,000 issue lines over them (marked documents of 20 lines). Measured:
// the write-off and valuation of the whole statement (the tree's rebuild:
// every lot reset, every row settled, the groups summed), the whole posting
// of the month, and its carry-over into April.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "acct/StockHandler.h"
#include "app/Period.h"
#include "bench/ExampleBenchData.h"
#include "db/TableUseScope.h"

namespace {

// Writes a month of goods documents into an example organisation and times three operations on it:
// the rebuild of the statement tree, the posting of the month, and the carry-over. A Stock fixture
// sets the period to March and fills the bases; each benchmark constructs its own, so what one run
// posts does not reach the next. The rebuild needs a posted month, so that benchmark calls
// PostRange once before its timed loop. The handlers are reached through the global tables 68 and
// 69, and only after ok() has been checked.
constexpr int kGoods = 1000;
constexpr int kGroups = 50;
constexpr int kLinesEach = 20;
constexpr int kLinesEachWay = 10000;

// Pads with zeros to width and does not cut longer numbers: Numbered("S", 7, 4) gives "S0007". The
// buffer holds 15 characters and the closing zero.
std::string Numbered(const char* prefix, int n, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, n);
  return buf;
}

// The groups, the goods and the month's documents written raw.
void WriteMonth() {
  CTableUseScope scope;
  for (int base : {51, 60, 61, 62}) scope.Add(base, 1);
  if (!scope.Open(false)) return;
  CDbTable& groups = *GetTable(60);
  for (int g = 0; g < kGroups; ++g) {
    groups.AppendBlank();
    groups.SetFieldTextByName("UP_NODE", "B0001");
    groups.SetFieldTextByName("NODE", Numbered("S", g, 4));
    groups.SetFieldTextByName("N_PP", Numbered("", g, 5));
    groups.Commit();
  }
  CDbTable& goods = *GetTable(61);
  for (int n = 0; n < kGoods; ++n) {
    goods.AppendBlank();
    goods.SetFieldTextByName("T_CODE", Numbered("X", n, 5));
    // The remainder spreads the goods evenly: goods 0, 50, 100 and so on go to S0000, which makes
    // 20 goods a group.
    goods.SetFieldTextByName("NODE", Numbered("S", n % kGroups, 4));
    goods.SetFieldDouble(goods.FieldIndex("T_PRICE"), 150);
    goods.Commit();
  }
  CDbTable& docs = *GetTable(51);
  CDbTable& lines = *GetTable(62);
  // 2 * 10000 / 20 gives 1,000 documents. Numbers 0 to 499 are receipts and 500 to 999 are issues,
  // with codes 000100 to 001099.
  const int documents = 2 * kLinesEachWay / kLinesEach;
  for (int d = 0; d < documents; ++d) {
    const bool receipt = d < documents / 2;
    const std::string code = Numbered("", 100 + d, 6);
    docs.AppendBlank();
    docs.SetFieldTextByName("YEAR", "2004");
    docs.SetFieldTextByName("TYPE", receipt ? "1" : "2");
    docs.SetFieldTextByName("CODE", code);
    docs.SetFieldTextByName("B_CODE", receipt ? "103050000" : "103250000");
    docs.SetFieldTextByName("D_TYPE", receipt ? "11" : "22");
    docs.SetFieldTextByName("ISVED", "T");
    docs.Commit();
    for (int j = 0; j < kLinesEach; ++j) {
      lines.AppendBlank();
      // The line carries its document's CODE here, which is what ties the two tables together.
      lines.SetFieldTextByName("T_VOL", code);
      // The lines run round the catalogue, so a good comes up ten times on receipts and ten times
      // on issues. With 10 in and 4 out a line, 100 units come in, 40 go out and 60 remain, so the
      // issues never exceed the receipts.
      lines.SetFieldTextByName("T_CODE", Numbered("X", (d * kLinesEach + j) % kGoods, 5));
      lines.SetFieldTextByName("D_TYPE", receipt ? "11" : "22");
      lines.SetFieldDouble(lines.FieldIndex("T_QUANT"), receipt ? 10 : 4);
      lines.SetFieldDouble(lines.FieldIndex("T_SUM"), 1180);
      lines.SetFieldDouble(lines.FieldIndex("T_SNDS"), 180);
      lines.Commit();
    }
  }
}

class Stock : public acctbench::ExampleOrg {
 public:
  Stock() : ExampleOrg("tesk_stock_bench") {
    if (!ok_) return;
    // Set before WriteMonth, so that the bases are opened with March in force.
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    WriteMonth();
  }
  static CStockHandler& Handler() { return *dynamic_cast<CStockHandler*>(GetTable(69)->m_pHandler); }
  static CStockTreeHandler& Tree() { return *dynamic_cast<CStockTreeHandler*>(GetTable(68)->m_pHandler); }
};

void BM_ValuationOfTheWholeStatement(benchmark::State& state) {
  Stock stock;
  CTableUseScope scope;
  for (int base : {69, 68, 70, 71, 60}) scope.Add(base, 1);
  // The order of the tests matters: Handler() dereferences the handler of table 69, so the fixture
  // and the open bases are checked before it is called.
  if (!stock.ok() || !scope.Open(false) || !Stock::Handler().PostRange(-1, -1)) {
    state.SkipWithError("no fixture");
    return;
  }
  for (auto _ : state) Stock::Tree().Rebuild();
  state.counters["rows"] = static_cast<double>(GetTable(69)->GetRecCount());
  state.counters["lots"] = static_cast<double>(GetTable(70)->GetRecCount());
}
BENCHMARK(BM_ValuationOfTheWholeStatement)->Unit(benchmark::kMillisecond);

void BM_PostingOfTheMonth(benchmark::State& state) {
  Stock stock;
  if (!stock.ok()) {
    state.SkipWithError("no fixture");
    return;
  }
  // From the second pass on, the month is posted over what the pass before it left.
  for (auto _ : state)
    if (!Stock::Handler().PostRange(-1, -1)) state.SkipWithError("not posted");
}
BENCHMARK(BM_PostingOfTheMonth)->Unit(benchmark::kMillisecond);

void BM_CarryOverOfTheMonth(benchmark::State& state) {
  Stock stock;
  if (!stock.ok()) {
    state.SkipWithError("no fixture");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The carry-over leaves March behind, so the period is put back, and two Yes answers are
    // queued for its questions, while the clock is stopped.
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    stock.Ui().messageAnswers.assign(2, plat::MsgResult::Yes);
    state.ResumeTiming();
    if (!Stock::Handler().CarryToNextMonth()) state.SkipWithError("not carried");
  }
}
// One pass, because a second would carry into an April that the first had already filled.
BENCHMARK(BM_CarryOverOfTheMonth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
