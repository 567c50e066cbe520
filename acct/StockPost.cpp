// The posting of the register's goods documents into the stock statement.
#include <algorithm>

#include "acct/DocKeys.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/StockHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillLineHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

// "База %s должна быть открыта монопольно: ведомость остатков товаров не построена"
constexpr int kMsgStockShared = 2520;
// "Товары %s не найдены в каталоге и не учтены в ведомости"
constexpr int kMsgStockUnknown = 2521;
constexpr std::size_t kNamedCodes = 10;

std::string Raw(const CDbTable& t, const char* name) { return t.GetFieldRawByName(name); }
std::string Trimmed(const CDbTable& t, const char* name) { return std::string(plat::Trim(Raw(t, name))); }

}  // namespace

// Runs in three stages: empty the work bases, post each counted document month by month, then let
// the tree handler value the rows. Lots and issues must all be in place before the valuation,
// because a write-off may draw on any lot of the range.
bool CStockHandler::PostRange(int first, int last) {
  if (!m_pTable || !g_pPeriod) return false;
  if (first < 0) first = g_pPeriod->m_firstMonth;
  if (last < 0) last = g_pPeriod->m_lastMonth;
  last = std::max(first, last);
  if (first < 1 || last > 12) return false;
  CTableUseScope scope;
  scope.Add(CInvRegHandler::kBase, 3);
  for (int base : {CWaybillLineHandler::kBase, CGoodsCatalogHandler::kBase, CGoodsCatalogHandler::kGroupBase,
                   kBase, CStockTreeHandler::kBase, kLotBase, kPriceBase})
    scope.Add(base, 1);
  if (!scope.Open(false)) return false;
  for (int base : {kBase, CStockTreeHandler::kBase, kLotBase}) {
    CDbTable* t = GetTable(base);
    if (t && t->Zap()) continue;
    ShowMessage(plat::LoadTemplate(kMsgStockShared, {t ? t->m_alias : std::to_string(base)}));
    return false;
  }
  // SettleLots takes the month of the opening price from here, so it is set before Rebuild runs.
  m_firstMonth = first;
  m_unknown.clear();
  CDbTable& docs = *GetTable(CInvRegHandler::kBase);
  const std::string year = DocYearText(g_pPeriod->m_year);
  int counter = 0;
  for (int month = first; month <= last; ++month) {
    const std::string prefix = year + FormatPeriodKey(0, month, 0);
    // The soft seek may stop on a later month's document or at the end, so the loop tests the
    // prefix again for each record.
    docs.Seek(prefix, true, tbl::kSeekSoft);
    while (!docs.IsEof() && (Raw(docs, "YEAR") + Raw(docs, "B_CODE")).starts_with(prefix)) {
      const std::string operation = Trimmed(docs, "D_TYPE");
      // Opening documents count in the first month only. For months 1 to 3, a "10" document of
      // month 2 would bring in again goods that the earlier lots already hold.
      const bool counted = operation != "10" || month == first;
      if (counted && docs.GetLogicalByName("ISVED") && (operation.starts_with('1') || operation.starts_with('2'))) {
        CValue date;
        MakeDateFromDayMonth(&date, Raw(docs, "B_CODE"), g_pPeriod->m_year);
        const long record = docs.GetRecNo();
        PostDocument(Trimmed(docs, "CODE"), operation, date);
        docs.GoTo(record, true);
      }
      // A break leaves the rows posted so far without the valuation below.
      if (!docs.SkipWithBreak(&counter)) return false;
    }
  }
  if (!m_unknown.empty()) {
    std::string names;
    for (std::size_t i = 0; i < m_unknown.size() && i < kNamedCodes; ++i)
      names += (i ? ", " : "") + m_unknown[i];
    if (m_unknown.size() > kNamedCodes) names += ", …";
    ShowMessage(plat::LoadTemplate(kMsgStockUnknown, {names}));
  }
  if (auto* tree = PartnerHandler<CStockTreeHandler>(CStockTreeHandler::kBase)) tree->Rebuild();
  return true;
}

// Each line either adds to an issue column of its statement row or becomes a lot of its own. False
// also covers a document without lines, after which PostRange simply goes on.
bool CStockHandler::PostDocument(std::string_view code, std::string_view operation, const CValue& date) {
  CDbTable* linesBase = GetTable(CWaybillLineHandler::kBase);
  CDbTable* lots = GetTable(kLotBase);
  if (!linesBase || !linesBase->IsOpen() || !lots || !lots->IsOpen()) return false;
  CDbTable& lines = *linesBase;
  CTablePlace place(lines, 1);
  const int volField = lines.FieldIndex("T_VOL");
  const std::string key = plat::PadRight(code, lines.FieldLen(volField));
  if (!lines.Seek(key, true, tbl::kSeekPrefix)) return false;
  CDbTable& s = *m_pTable;
  for (; !lines.IsEof() && lines.GetFieldRaw(volField) == key; lines.Skip(1)) {
    const std::string lineCode = Trimmed(lines, "T_CODE");
    // GetStockRow may search and append in other bases, so the line's record is set again before
    // its quantity is read.
    const long record = lines.GetRecNo();
    const std::string row = GetStockRow(lineCode);
    lines.GoTo(record, true);
    if (row.empty()) {
      if (std::find(m_unknown.begin(), m_unknown.end(), lineCode) == m_unknown.end())
        m_unknown.push_back(lineCode);
      continue;
    }
    const double q = lines.GetFieldDoubleByName("T_QUANT");
    if (operation.starts_with('2')) {
      // Under operation "22" or "25" the quantity goes to T_SELL, under "21" to T_OUT1, and under
      // any other code starting with 2 to T_OUT.
      const Field f = operation == "22" || operation == "25" ? T_SELL : operation == "21" ? T_OUT1 : T_OUT;
      s.SetFieldDouble(FieldNumber(f), Number(f) + q);
      s.Commit(false);
    } else if (q > 0) {
      // A line with T_SUM 120, T_SNDS 20 and quantity 10 gives a lot worth 100 at a price of 10;
      // the test q > 0 above keeps the division valid.
      const double sum = lines.GetFieldDoubleByName("T_SUM") - lines.GetFieldDoubleByName("T_SNDS");
      if (!lots->AppendBlank()) return false;
      CValue d(date);
      lots->SetFieldValue(lots->FieldIndex("D_DATE"), &d);
      lots->SetFieldText(lots->FieldIndex("T_CODE"), row);
      lots->SetFieldText(lots->FieldIndex("D_TYPE"), operation);
      lots->SetFieldDouble(lots->FieldIndex("T_QUANT"), q);
      lots->SetFieldDouble(lots->FieldIndex("T_SUM"), sum);
      lots->SetFieldDouble(lots->FieldIndex("T_PRICE"), sum / q);
      // A new lot is wholly unspent; WriteOff lowers this figure, and T_QUANT stays as the value
      // Rebuild resets it from.
      lots->SetFieldDouble(lots->FieldIndex("T_REST"), q);
      lots->SetFieldText(lots->FieldIndex("T_ISV"), lines.GetLogicalByName("T_ISV") ? "T" : "F");
      if (!lots->Commit(false)) return false;
    }
  }
  return true;
}
