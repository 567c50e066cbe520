#pragma once
// CFieldFmtView: the behaviour of the document cards (windows 33 and 56), an
// item list over the field formats of the document cards (base 32) in place
// of base 2's. Each item reads and writes one field of the document through
// its code.
//
// What it keeps true:
// - opened from window 32 (the card formats themselves), the card shows its
//   items and stores nothing;
// - each accepted item runs its code once with (empty, false, 1), so that an
//   item can prepare its document; the delivered items only read then;
// - a child that changed the document marks the card changed when it
//   closes, so that the card's opener reloads.
#include "wnd/ItemListView.h"

class CTblWnd;

class CFieldFmtView : public CItemListView {
 public:
  static constexpr int kWindow = 33;
  static constexpr int kRegisterCard = 56;
  static constexpr int kFormatsBase = 32;
  static constexpr int kFormatsWindow = 32;

  CFieldFmtView();

  bool CanShow(int mode) override;
  bool AcceptRecord() override;
  void OnClose() override;

  // A child window that changed the document says so.
  void SetChanged(bool changed) { m_changed = changed; }

  // Set by a child window that changed the document.
  bool m_changed = false;
  bool m_parentIs32 = false;
  CTblWnd* m_pParentTable = nullptr;  // the opening table window, not owned
};
