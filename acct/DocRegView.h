#pragma once
// CDocRegView: the behaviour of the register entry of a document or payment
// (window 66), opened from the window of the record to register. The entry
// is edited in the one-record working copy (base 59): an existing entry of
// base 57 is copied there and locked while the window is open; closing with
// ISREG set writes it back (a new entry is numbered then), without ISREG an
// existing entry is deleted. The registered record's ISPREP follows.
#include <string>

#include "acct/FieldFmtView.h"

class CDbTable;

class CDocRegView : public CFieldFmtView {
 public:
  static constexpr int kWindow = 66;

  bool CanShow(int mode) override;
  void OnClose() override;

  bool m_newEntry = true;
  CDbTable* m_pRegistered = nullptr;  // the opening window's base, not owned
  int m_codeField = -1;     // its B_CODE
  int m_isPrepField = -1;   // its ISPREP
  bool m_locked = false;
};
