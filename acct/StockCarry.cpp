// The carry-over of the working month's remaining lots into the opening
// document of the next month.
#include <cmath>
#include <cstdio>
#include <vector>

#include "acct/InvRegHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/StockHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillLineHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

// "Перенести остатки на следующий месяц?"
constexpr int kAskCarry = 842;
// "Остатки уже переносились. Перенести еще раз?"
constexpr int kAskCarryAgain = 843;
constexpr const char* kOpening = "10";
// Lots whose prices differ by less than this are one run.
constexpr double kPriceTolerance = 0.005;

// The records of base whose order-1 key begins with prefix.
std::vector<long> RecordsOf(CDbTable& t, const std::string& prefix) {
  // Record numbers are gathered before the caller touches a record: CarryLots renames T_VOL or
  // deletes, and a walk along the index during such changes could lose its place.
  std::vector<long> out;
  if (t.Seek(prefix, true, tbl::kSeekPrefix))
    for (; !t.IsEof(); t.Skip(1)) {
      // Fields 0 and 1 together are taken as the key. The records lie in key order, so the first
      // one that does not begin with the prefix ends the run.
      const std::string key = t.GetFieldRaw(0) + t.GetFieldRaw(1);
      if (!key.starts_with(prefix)) break;
      out.push_back(t.GetRecNo());
    }
  return out;
}

}  // namespace

bool CStockHandler::CarryToNextMonth() {
  // The period must be exactly one month, since one month's rest is carried into one opening
  // document.
  if (!m_pTable || !g_pPeriod || g_pPeriod->m_month < 1 || g_pPeriod->m_firstMonth != g_pPeriod->m_lastMonth)
    return false;
  if (!AskYesNo(nullptr, kAskCarry, true)) return false;
  // What is carried is this month's: the statement is built for it first.
  const int month = g_pPeriod->m_month;
  if (!PostRange(month, month)) return false;
  // The statement, the lots and the kinds are opened before the period moves, so they are those of
  // the month being closed.
  CTableUseScope working;
  for (int base : {kBase, kLotBase, COperTypeHandler::kBase}) working.Add(base, 1);
  if (!working.Open(false)) return false;
  // The tables of the scope below must be opened after this shift, or the opening document would
  // be sought in the old month.
  g_pPeriod->ShiftMonths(1, true);
  bool carried = false;
  {
    // The inner block closes these tables before the period can move back.
    CTableUseScope next;
    for (int base : {kPriceBase, CInvRegHandler::kBase, CWaybillLineHandler::kBase}) next.Add(base, 1);
    carried = next.Open(false, true, true) && CarryLots();
  }
  // A refusal or a failure returns to the old month; after a success the period stays on the new
  // one.
  if (!carried) g_pPeriod->ShiftMonths(-1, true);
  return carried;
}

// Expects the period to stand on the new month already, while the lots and the statement are still
// the old month's. False makes the caller shift the period back.
bool CStockHandler::CarryLots() {
  CDbTable& docs = *GetTable(CInvRegHandler::kBase);
  CDbTable& lines = *GetTable(CWaybillLineHandler::kBase);
  CDbTable& lots = *GetTable(kLotBase);
  CDbTable& prices = *GetTable(kPriceBase);
  auto* lineHandler = dynamic_cast<CWaybillLineHandler*>(lines.m_pHandler);
  if (!lineHandler) return false;
  const int m = g_pPeriod->m_month;
  char monthText[3];
  std::snprintf(monthText, sizeof monthText, "%02d", m);
  // For month 3 the document's code is "R03000" and the mark for its earlier lines is "*03000".
  const std::string code = std::string("R") + monthText + "000";
  const std::string key = DocYearText(g_pPeriod->m_year) + code;
  const std::string old = "*" + code.substr(1);
  const int volWidth = lines.FieldLen(lines.FieldIndex("T_VOL"));
  const int codeWidth = lines.FieldLen(lines.FieldIndex("T_CODE"));
  // Padding to the field's width keeps the goods code at its place in the joined key, where the
  // seek for an old line expects it.
  const std::string codeKey = plat::PadRight(code, volWidth), oldKey = plat::PadRight(old, volWidth);

  docs.SetOrder(1);
  // The opening document is created once; a repeated carry finds it and uses it again.
  if (!docs.Seek(key, true, tbl::kSeekExact)) {
    CValue given(key);
    if (!docs.Append(false, true, &given, nullptr) || !docs.Commit(true)) return false;
  }
  lines.SetOrder(1);
  const std::vector<long> earlier = RecordsOf(lines, codeKey);
  // Earlier lines are set aside under the "*" code rather than deleted. Goods still in stock take
  // their lines back below, and what is left over is deleted at the end.
  if (!earlier.empty()) {
    // Asked before the first line is renamed, so a refusal leaves the earlier lines as they were.
    if (!AskYesNo(nullptr, kAskCarryAgain, true)) return false;
    for (long record : earlier) {
      lines.GoTo(record, true);
      lines.SetFieldText(lines.FieldIndex("T_VOL"), old);
      lines.Commit(false);
    }
  }

  CDbTable& s = *m_pTable;
  auto number = [](CDbTable& t, const char* name) { return t.GetFieldDoubleByName(name); };
  auto set = [](CDbTable& t, const char* name, double d) { t.SetFieldDouble(t.FieldIndex(name), d); };
  std::string runCode;
  double runPrice = 0;
  long line = 0;  // the line of the current run, 0 before its first lot
  lots.SetOrder(1);
  // Runs are built from neighbouring lots only, so they rely on order 1 bringing lots of the same
  // goods together.
  for (lots.GoTop(); !lots.IsEof(); lots.Skip(1)) {
    const std::string goods(plat::TrimRight(lots.GetFieldRaw(lots.FieldIndex("T_CODE"))));
    const double price = number(lots, "T_PRICE");
    // Each price is compared with the lot just before it: 10.000, 10.004 and 10.008 form one run,
    // although the ends differ by 0.008. The line keeps the first carried lot's price.
    if (goods != runCode || std::fabs(price - runPrice) >= kPriceTolerance) line = 0;
    runCode = goods;
    runPrice = price;
    const double rest = number(lots, "T_REST"), quantity = number(lots, "T_QUANT");
    // Lots used up are skipped, and the test of the quantity also guards the division below.
    if (rest <= 0 || quantity <= 0) continue;
    // The sum is the share of the rest: a lot of 10 worth 1000 with 3 left carries 300.
    const double sum = number(lots, "T_SUM") * rest / quantity;
    const bool taxable = lots.GetLogicalByName("T_ISV");
    s.SetOrder(1);
    // Number() below reads the statement's current record, so the seek must come first. Goods the
    // statement lacks get both prices as 0.
    const bool inStatement = s.Seek(PaddedStockKey(goods, s.FieldLen(FieldNumber(T_CODE))), true, tbl::kSeekExact);
    const double averagePrice = inStatement ? Number(T_SPRICE) : 0;
    const double salePrice = inStatement ? Number(T_PRICE) : 0;
    if (!prices.Seek(PaddedStockKey(goods, prices.FieldLen(0)), true, tbl::kSeekExact)) {
      if (!prices.AppendBlank()) return false;
      prices.SetFieldText(0, goods);
    }
    // The month serves as the field number, so month 3 writes field 3; field 0 holds the goods
    // code. A month beyond the table's last field is skipped.
    if (m < prices.GetFieldCount()) prices.SetFieldDouble(m, averagePrice);
    if (!prices.Commit(false)) return false;
    if (line == 0) {
      // Taking an old line back changes its T_VOL, so a second run of the same goods finds the
      // next old line, or appends one.
      if (lines.Seek(oldKey + plat::PadRight(goods, codeWidth), true, tbl::kSeekExact)) {
        lines.SetFieldText(lines.FieldIndex("T_VOL"), code);
      } else {
        if (!lines.AppendBlank()) return false;
        lines.SetFieldText(lines.FieldIndex("T_VOL"), code);
        lines.SetFieldText(lines.FieldIndex("T_CODE"), goods);
        lines.SetFieldText(lines.FieldIndex("D_TYPE"), kOpening);
      }
      set(lines, "T_QUANT", rest);
      set(lines, "T_PRICE", price);
      set(lines, "T_SUM", sum);
      set(lines, "T_PRICE2", salePrice);
      set(lines, "T_SUM2", salePrice * rest);
      // A line taken back may still hold taxes from before, so they are cleared for old and new
      // lines alike.
      for (const char* tax : {"T_NDS", "T_SNDS", "T_NP", "T_SNP", "T_NDS2", "T_SNDS2", "T_NP2", "T_SNP2"})
        set(lines, tax, 0);
      lines.SetFieldText(lines.FieldIndex("T_ISV"), taxable ? "T" : "F");
      if (!lines.Commit(false)) return false;
      // Later lots of the run are added to this record until a change of goods or price sets it to
      // 0 again.
      line = lines.GetRecNo();
    } else {
      // With 3 pieces for 300 on the line, a lot of 2 for 200 makes it 5 for 500; the prices and
      // T_ISV stay those of the first lot.
      lines.GoTo(line, true);
      set(lines, "T_QUANT", number(lines, "T_QUANT") + rest);
      set(lines, "T_SUM", number(lines, "T_SUM") + sum);
      set(lines, "T_SUM2", number(lines, "T_SUM2") + salePrice * rest);
      if (!lines.Commit(false)) return false;
    }
  }
  // What still has the "*" code belongs to goods or prices with no rest this time.
  for (long record : RecordsOf(lines, oldKey)) {
    lines.GoTo(record, true);
    lines.Delete();
  }
  // The register is put on the opening document again before its sums are written, and this comes
  // last so that they cover the final set of lines.
  if (!docs.Seek(key, true, tbl::kSeekExact)) return false;
  lineHandler->SetDocSums(code, kOpening);
  return true;
}
