// Placing the moved rows of a table window: the order field renumbered in
// the new row order, the moved records given the key of the level they
// were moved into.
#include <algorithm>

#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

void CTblWnd::RenumberRows() {
  if (!m_pTable || !m_pTable->IsOpen()) return;
  CDbTable& base = *m_pTable;
  CTreeSource* tree = base.m_pTreeSource;
  const CValue& scope = m_scopeKey.Deref();
  const std::string key = scope.IsText() ? scope.String() : scope.PlainText();
  int keyField;
  bool writeKey;
  if (tree) {
    keyField = tree->m_upNodeField;
    if (keyField < 0) return;
    writeKey = true;  // the level's parent key, blank at the top
  } else {
    keyField = m_keyField >= 0 ? m_keyField : 0;
    // Without a key scope there is no key to give: the records keep theirs.
    writeKey = m_keyScope;
  }
  const int orderField = m_orderField >= 0 ? m_orderField : base.FieldIndex("N_PP");
  const int width = orderField >= 0 ? base.FieldLen(orderField) : 0;
  std::uint32_t number = 0;

  auto write = [&](int record, bool withKey) {
    base.GoTo(record);
    if (!base.Lock(true)) return;
    if (withKey) base.SetFieldText(keyField, key);
    if (orderField >= 0)
      base.SetFieldText(orderField, plat::FormatZeroPadded(number++, width, '0'));
    base.Commit();
    base.Unlock(true);
  };
  // The parent itself and its ancestors never move into the level.
  auto isAncestor = [&](int record) {
    if (!tree || !m_tree) return false;
    base.GoTo(record);
    const std::string node(plat::TrimRight(tree->GetNodeKey()));
    if (node == plat::TrimRight(key)) return true;
    for (const CValue& level : m_levelPath) {
      const CValue* k = level.ArrayItem(0);
      if (k && node == plat::TrimRight(k->Deref().PlainText())) return true;
    }
    return false;
  };

  const int place = m_curRow;
  const std::vector<CRowEntry> rows = m_rows;
  for (int r = 0; r < place && r < static_cast<int>(rows.size()); ++r)
    if (!rows[static_cast<std::size_t>(r)].m_selected) write(rows[static_cast<std::size_t>(r)].m_recNo, false);
  for (int record : m_moveList)
    if (!isAncestor(record)) write(record, writeKey);
  for (int r = std::max(place, 0); r < static_cast<int>(rows.size()); ++r)
    if (!rows[static_cast<std::size_t>(r)].m_selected) write(rows[static_cast<std::size_t>(r)].m_recNo, false);

  CValue start;
  start.MakeArray(3);
  *start.ArrayItem(0) = m_scopeKey;
  *start.ArrayItem(1) = CValue(m_curRow);
  *start.ArrayItem(2) = CValue(m_curCol);
  Reload(&start, false, false);
  EndMoveMode();
  m_modified = true;
}
