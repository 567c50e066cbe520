// Moving records between groups across windows.
#include "acct/GroupMoveView.h"

#include <vector>

#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

// Keeps a set of taken records alive from one window to the next and files them under the group
// where Enter is pressed. A new window enters moving mode when the shared flag is set, and gets
// back the list it held before that if there was one. While the window is in moving status,
// FilterAction turns Enter into FinishMove and swallows it with 0; level up and Esc only change
// the flag and pass on.
void CGroupMoveView::OnFrameCreated() {
  bool* moving = MovingFlag();
  if (!moving || !*moving || !m_pOwner) return;
  // The records taken in the window before stay the ones being moved.
  const std::vector<int> carried = m_pOwner->m_moveList;
  m_pOwner->BeginMoveMode();
  if (!carried.empty()) m_pOwner->m_moveList = carried;
}

int CGroupMoveView::FilterAction(int action) {
  if (!m_pOwner || m_pOwner->m_statusMode != kStatusMoving) return action;
  bool* moving = MovingFlag();
  switch (action) {
    case kActionEnter:
      FinishMove();
      return 0;
    case kActionLevelUp:
      if (moving) *moving = true;
      return action;
    case kActionEsc:
      if (moving) *moving = false;
      return action;
    default:
      return action;
  }
}

void CGroupMoveView::FinishMove() {
  CWndBase& w = *m_pOwner;
  int field = -1;
  if (CDbTable* base = MovedBase(&field)) {
    CDbTable& t = *base;
    const std::string target(plat::TrimRight(w.m_startKey.Deref().PlainText()));
    const long current = t.GetRecNo();
    for (int record : w.m_moveList) {
      t.GoTo(record, false);
      // One record that is gone, deleted or refused by MayJoin is passed over, and the rest still
      // move.
      if (t.IsEof() || t.IsDeleted() || !MayJoin(t, target)) continue;
      t.SetFieldText(field, target);
      t.Commit();
    }
    if (current > 0) t.GoTo(current, false);
    if (bool* moving = MovingFlag()) *moving = false;
  }
  w.EndMoveMode();
  // Reload is given a copy, so its argument does not point into the window being reloaded.
  const CValue start = w.m_startKey;
  w.Reload(&start, true, false);
}
