#pragma once
// CItemListView: the behaviour of window 9, the item list. Its rows are the
// records of the field-format base 2, each an item with its own value code
// (F_DISP), type and width, code list (F_COMBO), search and validation. The
// value column (column 1) reads and writes through the item's code: no
// argument reads, (new value, clearing) writes.
//
// What it keeps true:
// - each compiled code keeps the record it was compiled for, and the
//   current row runs the code of the current row's record, so that a row
//   dropped or moved never runs another item's code;
// - the codes and the code-list keys stay in the order the records were
//   accepted, the newest last (a derived behaviour reads them so);
// - the code list, search and validation of an item sit on column 1 only
//   from CanEdit to OnEndEdit.
#include <string>
#include <vector>

#include "core/CodeArray.h"
#include "wnd/Column.h"
#include "wnd/ViewHandler.h"

class CFieldFmtHandler;
class CTblWnd;

class CItemListView : public CViewHandler {
 public:
  struct CodeList {
    std::vector<std::string> codes;  // C_CMP
    std::vector<std::string> texts;  // C_ITEM
  };
  struct RowCode {
    long record = 0;
    CCodePtr code;  // null when F_DISP gives no code
  };

  CItemListView();

  bool CanShow(int mode) override;
  // A reload reads every item again: the lists start empty.
  bool BeforeReload() override;
  bool AcceptRecord() override;
  bool AfterReload() override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
  bool CanEdit(bool clear) override;
  void OnEndEdit() override;

  // The code of the current row's item, or null.
  CCodeArray* CurrentRowCode();
  const std::vector<RowCode>& RowCodes() const { return m_rowCode; }

  CFieldFmtHandler* m_pFormats = nullptr;  // base 2's handler, not owned
  std::vector<std::string> m_comboKeys;
  std::vector<CodeList> m_codeLists;
  // While set, a value written through OnColumn is not stored (a derived
  // behaviour sets it).
  bool m_storeSuspended = false;

 protected:
  // The trimmed text of a field of base 2's current record.
  std::string FormatText(int field) const;
  // The code-list entry of the current item, or null.
  const CodeList* CurrentCodeList() const;
  void Clear();

  std::vector<RowCode> m_rowCode;
};
