/*
 * Finds or creates the stock statement's row for a goods code and reruns the valuation when the
 * write-off setting changes. GetStockRow looks in the statement first and falls back on the
 * catalogue, copying the goods' data into a new row and making sure its group is in the tree. The
 * row it finds or appends is left current, and PostDocument counts issues on that row at once, so
 * nothing may move the statement in between.
 */
#include "acct/StockHandler.h"

#include <algorithm>
#include <iterator>

#include "acct/AcctSettings.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/TablePlace.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[] = {"T_CODE", "NODE",   "T_EI",  "T_NAME", "T_PRICE",
                                  "T_SPRICE", "T_REST1", "T_TO", "T_TO1",  "T_OUT",
                                  "T_OUT1", "T_SELL", "T_REST", "T_DEF",  "IREST1"};
static_assert(std::size(kNames) == CStockHandler::kFieldCount);

}  // namespace

std::string PaddedStockKey(std::string_view key, int width) {
  // With width 5, "A1" is padded to five characters, while a seven-character key is asked for at
  // 7, its own length, not 5.
  return plat::PadRight(key, std::max<long>(width, static_cast<long>(key.size())));
}

void CStockHandler::BindFields() { BindFieldNames(kNames, m_fields); }

double CStockHandler::Number(Field f) const { return m_pTable->GetFieldDouble(FieldNumber(f)); }

std::string CStockHandler::GetStockRow(std::string_view code) {
  CDbTable& s = *m_pTable;
  const std::string key = PaddedStockKey(plat::TrimRight(code), s.FieldLen(FieldNumber(T_CODE)));
  {
    const int previous = s.SetOrder(1);
    const bool found = s.Seek(key, true, tbl::kSeekExact);
    s.SetOrder(previous);
    if (found) return std::string(plat::TrimRight(code));
  }
  auto* catalog = PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase, true);
  if (!catalog || !catalog->SeekCode(plat::TrimRight(code))) return "";
  CDbTable& c = *catalog->m_pTable;
  const int previous = c.SetOrder(1);
  c.Seek(PaddedStockKey(plat::TrimRight(code), c.FieldLen(catalog->FieldNumber(CGoodsCatalogHandler::T_CODE))), true,
         tbl::kSeekExact);
  c.SetOrder(previous);
  const std::string node = c.GetFieldRaw(catalog->FieldNumber(CGoodsCatalogHandler::NODE));
  if (!s.AppendBlank()) return "";
  s.SetFieldText(FieldNumber(T_CODE), std::string(plat::TrimRight(code)));
  s.SetFieldText(FieldNumber(NODE), node);
  s.SetFieldText(FieldNumber(T_EI), c.GetFieldRaw(catalog->FieldNumber(CGoodsCatalogHandler::T_EI)));
  s.SetFieldText(FieldNumber(T_NAME), c.GetFieldRaw(catalog->FieldNumber(CGoodsCatalogHandler::T_NAME)));
  s.SetFieldDouble(FieldNumber(T_PRICE), c.GetFieldDouble(catalog->FieldNumber(CGoodsCatalogHandler::T_PRICE)));
  if (!s.Commit(false)) return "";
  // Remembered because the row must be current again for the caller after the tree has been
  // extended.
  const long record = s.GetRecNo();
  if (auto* tree = PartnerHandler<CStockTreeHandler>(CStockTreeHandler::kBase, true))
    tree->AddNode(plat::TrimRight(node));
  s.GoTo(record, true);
  return std::string(plat::TrimRight(code));
}

bool CStockHandler::Recompute() {
  // m_fifo holds the order used by the last Rebuild, which reads the setting again itself, so
  // equal values mean there is nothing to redo.
  if (AcctSettingLogical(AcctSetting::IS_FIFO) == m_fifo) return false;
  auto* tree = PartnerHandler<CStockTreeHandler>(CStockTreeHandler::kBase);
  if (!tree) return false;
  tree->Rebuild();
  return true;
}
