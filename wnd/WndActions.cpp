// The windows' key map and the path of a window action.
#include "platform/Ui.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kFormKind = 5;

struct KeyCommands {
  int key;
  int plain;
  int withCtrl;
};

constexpr KeyCommands kKeyMap[] = {
    {plat::kVkBack, 0, 32804},       {plat::kVkReturn, 32787, 32789},
    {plat::kVkEscape, 32785, 32785}, {plat::kVkPrior, 32782, 32783},
    {plat::kVkNext, 32781, 32784},   {plat::kVkEnd, 32778, 32780},
    {plat::kVkHome, 32777, 32779},   {plat::kVkLeft, 32774, 32774},
    {plat::kVkUp, 32775, 32775},     {plat::kVkRight, 32773, 32773},
    {plat::kVkDown, 32776, 32776},   {plat::kVkInsert, 32812, 32807},
    {plat::kVkDelete, 32790, 32798}, {plat::kVkN, 0, 32811},
    {plat::kVkS, 0, 32814},          {plat::kVkAdd, 32771, 32799},
    {plat::kVkSubtract, 32772, 32786}, {plat::kVkF2, 32795, 32797},
    {plat::kVkF7, 32803, 32803},     {plat::kVkF8, 32796, 32802},
    {plat::kVkF11, 32999, 32806},    {plat::kVkF12, 32800, 32801},
};

}  // namespace

int CWndBase::KeyToCommand(int key, bool ctrl, bool shift) {
  if (key == plat::kVkF6) {
    if (ctrl) return 32793;
    if (shift) return 32794;
    return IsRowSelected(m_curRow) ? 32792 : 32791;
  }
  if (key == plat::kVkF12 && m_kind == kFormKind) return 0;
  for (const KeyCommands& entry : kKeyMap) {
    if (entry.key == key) return ctrl ? entry.withCtrl : entry.plain;
  }
  return 0;
}

void CWndBase::DoAction(int action) {
  if (!m_frame) return;
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  EndEdit();
  CloseFindDialog();
  const bool repaint = false;
  switch (action) {
    case 3: MoveRight(); break;
    case 4: MoveLeft(); break;
    case 5: MoveUp(); break;
    case 6: MoveDown(); break;
    case 7: GoLineStart(); break;
    case 8: GoLineEnd(); break;
    case 9:
      GoLineStart();
      GoFirstRow();
      break;
    case 10:
      GoLastRow();
      GoLineEnd();
      break;
    case 11: PageDown(); break;
    case 12: PageUp(); break;
    case 13: GoFirstRow(); break;
    case 14: GoLastRow(); break;
    case 17:
    case 20:
      // With a child open these go into it, which the window's own entry
      // action does; until then they leave the window as it is.
      if (m_pChild) return;
      EditValue(action == 20);
      break;
    default:
      return;
  }
  if (m_curRow != m_prevRow || m_curCol != m_prevCol || repaint) Refresh(repaint, false);
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
}
