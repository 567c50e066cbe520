#pragma once
// CRegGoodsView: the behaviour of window 74, the goods lines (base 62) of
// the register's current document (base 51). Lines are added by choosing
// goods from the groups (window 72 and its goods, window 73), never typed
// in as blank rows. The price columns shown follow INPRICE: the incoming
// valuation for a receipt, the document's prices otherwise, switched by
// the panel key where the document's kind keeps two prices.
//
// What it keeps true:
// - the document is the one the register stood on when the window opened,
//   its CODE and D_TYPE as stored: the totals go back into that document;
// - a view-only window (a document in the journal, or a view-only opener)
//   changes nothing, also on close;
// - closing after a change writes the document's totals, asks the opener
//   to reload and brings the register window's footers up to date; closing
//   without one does neither;
// - base 62's relation to the catalogue lives from the showing to the close.
#include <string>

#include "wnd/ViewHandler.h"

class CRegGoodsView : public CViewHandler {
 public:
  static constexpr int kWindow = 74;
  static constexpr int kGroupsWindow = 72;

  bool CanShow(int mode) override;
  bool AddRecord(bool duplicate, int* recordNumber) override;
  void OnClose() override;
  bool SwitchPanel() override;

  // A goods line for the catalogue's current goods, appended unless the
  // document has that goods already (a return or an opening takes it again);
  // false when the append failed. The kind's VAT flags come from base 52's
  // current record, which the showing set on the document's kind.
  bool AddChosenGoods();

  const std::string& DocumentCode() const { return m_code; }
  bool IsReturn() const { return m_return; }
  bool IsViewOnly() const { return m_viewOnly; }
  bool IsChanged() const { return m_changed; }

 private:
  std::string m_code;  // CODE as stored
  std::string m_kind;  // D_TYPE as stored
  std::string m_type;  // TYPE, trimmed
  long m_docRecord = 0;
  bool m_firstVat = false;
  bool m_secondVat = false;
  bool m_return = false;
  bool m_changed = false;
  bool m_viewOnly = false;
};
