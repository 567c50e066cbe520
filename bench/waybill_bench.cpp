// The waybills of the goods-keeping side over the delivered data set: a day
// file of 500 waybills with 10 goods lines each over a catalogue of 1,000
// goods (half of them still to be taken over from a goods base of 2,000)
// transferred whole into an exclusive register, lines and totals included;
// and the first screen of 40 rows of a waybill of 1,000 lines computed as
// window 86 computes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/ExampleBenchData.h"
#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/AcctSettings.h"
#include "acct/GoodsBaseFiles.h"
#include "acct/GoodsHandler.h"
#include "acct/WaybillHandler.h"
#include "acct/WorkPeriod.h"
#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;

// Writes a goods base, a catalogue and two day files of waybills, then times the transfer of one
// day into the register and the computing of the first 40 rows of a long waybill. The Goods
// fixture prepares the files, and Day() moves the waybill handler to the file a benchmark wants.
// The transfer links the handlers of tables 53 and 54 to a request and a set of goods files that
// live for one pass. The row benchmark changes no data, so it can be repeated freely, while the
// transfer runs once.
constexpr int kWaybills = 500;
constexpr int kLinesEach = 10;
constexpr int kFirstGoods = 5001;  // goods-keeping codes 5001..7000 in the goods base
constexpr int kGoodsBase = 2000;
constexpr int kCatalogued = 500;   // 5001..5500 already in the catalogue
constexpr int kGoodsUsed = 1000;   // 5001..6000 on the waybills

// Four digits, the width of T_CODE in the waybill lines, so the codes 5001 to 7000 fit exactly.
std::string Code(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

// WriteDay fills these fields by number, counted from 0, so their order is part of the contract: 1
// is D_NUM, 3 is D_SUM, 8 is D_DATE and 19 is D_FROM. A field inserted in the middle would shift
// the values.
CValue DayStructure() {
  return dbi::MakeStructure(
      {{"D_TYPE", "C", 2, 0},  {"D_NUM", "C", 10, 0},  {"D_INSUM", "N", 15, 2}, {"D_SUM", "N", 15, 2},
       {"D_TSUM", "N", 15, 2}, {"D_USUM", "N", 15, 2}, {"B_CODE", "C", 9, 0},   {"D_DOC", "C", 10, 0},
       {"D_DATE", "D", 8, 0},  {"D_RSUM", "N", 15, 2}, {"D_MEMO", "C", 60, 0},  {"L_CODE", "C", 16, 0},
       {"D_SALL", "N", 15, 2}, {"D_NPSUM", "N", 15, 2}, {"D_CLOSED", "L", 1, 0}, {"YES_OPL", "L", 1, 0},
       {"D_NPP", "C", 2, 0},   {"D_OPL", "D", 8, 0},   {"D_CSUM", "N", 15, 2},  {"D_FROM", "C", 2, 0}});
}

// Filled by number as well: 4 is T_PRICE, 7 is IN_PRICE and 10 is T_QUANT.
CValue LineStructure() {
  return dbi::MakeStructure(
      {{"T_VOL", "C", 10, 0},   {"T_CODE", "C", 4, 0}, {"T_ISV", "L", 1, 0},    {"D_TYPE", "C", 2, 0},
       {"T_PRICE", "N", 15, 2}, {"T_NDS", "N", 6, 2},  {"T_NP", "N", 6, 2},     {"IN_PRICE", "N", 15, 2},
       {"IN_NDS", "N", 6, 2},   {"IN_NP", "N", 6, 2},  {"T_QUANT", "N", 12, 3}, {"C_INPRICE", "N", 15, 2},
       {"C_PRICE", "N", 15, 2}});
}

// A day file of the given waybills, each with its lines, and its indexes.
void WriteDay(const std::string& base, int waybills, int linesEach) {
  const CValue d = DayStructure(), l = LineStructure();
  CreateTable(base + "D", &d, false);
  CreateTable(base + "L", &l, false);
  CDbTable day, lines;
  day.Open(base + "D", "FILL", false, false, 0);
  lines.Open(base + "L", "FILLL", false, false, 0);
  CValue date;
  date.SetDate(2004, 3, 20);
  for (int i = 0; i < waybills; ++i) {
    const std::string number = std::to_string(i + 1);
    day.AppendBlank();
    day.SetFieldText(0, "11");
    day.SetFieldText(1, number);
    // Agrees with the lines below, which have quantity 1 at an incoming price of 1180: ten lines
    // give 11,800.
    day.SetFieldDouble(3, 1180.0 * linesEach);
    day.SetFieldText(7, number);
    day.SetFieldValue(8, &date);
    day.SetFieldText(11, "00001");
    day.SetFieldText(19, "0*");
    day.Commit();
    for (int j = 0; j < linesEach; ++j) {
      lines.AppendBlank();
      // The waybill's number, as in D_NUM, links the line to it.
      lines.SetFieldText(0, number);
      // The codes continue from waybill to waybill and start again after 1,000 lines: waybill 1
      // has 5001 to 5010, and waybill 101 has them again. In the large day file a good therefore
      // comes up five times.
      lines.SetFieldText(1, Code(kFirstGoods + (i * linesEach + j) % kGoodsUsed));
      lines.SetFieldText(3, "11");
      lines.SetFieldDouble(4, 1416);
      lines.SetFieldDouble(5, 18);
      lines.SetFieldDouble(7, 1180);
      lines.SetFieldDouble(8, 18);
      lines.SetFieldDouble(10, 1);
      lines.Commit();
    }
  }
  day.CreateIndex((base + "D.NTX").c_str(), "D_NUM", false);
  // The key starts with the waybill's number, which keeps the lines of one waybill together.
  lines.CreateIndex((base + "L.NTX").c_str(), "T_VOL+T_CODE", false);
}

// The goods base of 2,000 goods and 500 of them in the catalogue.
void WriteGoods() {
  CDbTable goods;
  // Both files must exist already, since this function only appends to them.
  goods.Open("C:\\GOODS\\TBASE", "FILL", false, false, 1);
  CDbTable catalog;
  catalog.Open("C:\\WORK\\TCATALOG", "FILLC", false, false, 2);
  for (int n = kFirstGoods; n < kFirstGoods + kGoodsBase; ++n) {
    goods.AppendBlank();
    goods.SetFieldTextByName("T_CODE", Code(n));
    goods.SetFieldTextByName("T_NAME", "Goods " + Code(n));
    goods.SetFieldTextByName("T_EI", "pc");
    goods.SetFieldDouble(goods.FieldIndex("T_PRICE"), 1416);
    goods.SetFieldDouble(goods.FieldIndex("NDS"), 18);
    goods.Commit();
    // Codes from 5501 on stay out of the catalogue. The waybills use codes up to 6000, so 500
    // goods are left for the transfer to take over.
    if (n >= kFirstGoods + kCatalogued) continue;
    catalog.AppendBlank();
    // The catalogue puts a G before the goods-keeping code: 5001 is G5001 there.
    catalog.SetFieldTextByName("T_CODE", "G" + Code(n));
    catalog.SetFieldTextByName("NODE", "B0002");
    catalog.SetFieldTextByName("T_NAME", "Goods " + Code(n));
    catalog.Commit();
  }
}

// The delivered data laid out, the example organisation in March 2004,
// with the goods and the two day files.
class Goods : public acctbench::ExampleOrg {
 public:
  Goods() : ExampleOrg("tesk_waybill_bench") {
    if (!ok_) return;
    // The goods folder is set first; the files written below lie in it.
    SetAcctSetting(AcctSetting::G_DIR, CValue("C:\\GOODS\\"));
    WriteGoods();
    WriteDay("C:\\GOODS\\2004\\0320", kWaybills, kLinesEach);
    WriteDay("C:\\GOODS\\2004\\0321", 1, 1000);
  }
  // Lists the day files and stands on the one of mmdd.
  static bool Day(const std::string& mmdd) {
    // Steps forward from where the listing stands until the name contains mmdd. It returns false
    // if the handler is missing, the listing fails or the steps run out.
    auto* w = dynamic_cast<CWaybillHandler*>(GetTable(53)->m_pHandler);
    if (!w || !w->ListDayFiles(false)) return false;
    while (w->GetCurrentName().find(mmdd) == std::string::npos)
      if (!w->Step(true)) return false;
    return true;
  }
};

void BM_TransferOfADay(benchmark::State& state) {
  Goods goods;
  if (!goods.ok() || !Goods::Day("0320")) {
    state.SkipWithError("no fixture");
    return;
  }
  auto& waybills = *dynamic_cast<CWaybillHandler*>(GetTable(53)->m_pHandler);
  auto& lines = *dynamic_cast<CGoodsHandler*>(GetTable(54)->m_pHandler);
  // Asks for the register and its lines to be opened exclusively. It has to be set before the
  // scope below opens them.
  GetTable(51)->m_sharedWanted = false;
  GetTable(62)->m_sharedWanted = false;
  int transferred = 0;
  for (auto _ : state) {
    CTableUseScope scope;
    scope.Add(53, 1);
    scope.Add(51, 1);
    for (int base : {27, 52, 54, 62, 60, 61}) scope.Add(base, 1);
    if (!scope.Open(false)) state.SkipWithError("the bases did not open");
    CGoodsBaseFiles files;
    files.Open();
    CWaybillRequest request;
    request.m_registerType = "1";
    // The handlers keep plain pointers to objects that are local to this pass, so both are set
    // back to null before those objects are destroyed.
    waybills.m_pRequester = &request;
    lines.m_pFiles = &files;
    CDbTable& day = *GetTable(53);
    for (day.GoTop(false); !day.IsEof(); day.Skip(1, false)) transferred += waybills.TransferToRegister();
    waybills.m_pRequester = nullptr;
    lines.m_pFiles = nullptr;
    // Read inside the pass, while the scope still holds the bases open.
    state.counters["lines"] = static_cast<double>(GetTable(62)->GetRecCount());
    state.counters["goods"] = static_cast<double>(GetTable(61)->GetRecCount());
  }
  state.counters["waybills"] = transferred;
}
// One pass, because a second would find the register already filled with the same waybills.
BENCHMARK(BM_TransferOfADay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstScreenOfAThousandLines(benchmark::State& state) {
  Goods goods;
  if (!goods.ok() || !Goods::Day("0321")) {
    state.SkipWithError("no fixture");
    return;
  }
  CTableUseScope scope(54, 1);
  scope.Open(false);
  auto& lines = *dynamic_cast<CGoodsHandler*>(GetTable(54)->m_pHandler);
  CDbTable& t = *GetTable(54);
  double quantity = 0;
  for (auto _ : state) {
    t.GoTop(false);
    for (int row = 0; row < 40 && !t.IsEof(); ++row) {
      // The record number is kept because computing a line may move the table. Going back to it
      // first makes Skip step to the next line of the waybill.
      const long record = t.GetRecNo();
      quantity += lines.CalcGoods(lines.LineKey(), true, false, true);
      t.GoTo(record, false);
      t.Skip(1, false);
    }
  }
  // Using the sum keeps the compiler from dropping the calculation.
  benchmark::DoNotOptimize(quantity);
}
BENCHMARK(BM_FirstScreenOfAThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
