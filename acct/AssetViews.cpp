// The fixed-asset card windows and moving cards between groups.
#include "acct/AssetViews.h"

#include <string>
#include <vector>

#include "acct/AssetHandler.h"
#include "acct/TablePlace.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

// The letter of a group key or card code; none (0) for a digit or below.
char LetterOf(std::string_view text) {
  if (text.empty()) return 0;
  const char c = text.front();
  return static_cast<unsigned char>(c) <= '9' ? 0 : c;
}

}  // namespace

CAssetHandler* AssetCards() { return PartnerHandler<CAssetHandler>(CAssetHandler::kBase); }

void CAssetView::OnClose() {
  if (CAssetHandler* cards = AssetCards()) cards->m_moving = false;
}

bool CAssetMoveView::CanShow(int) {
  if (m_pOwner) m_pOwner->m_movable = true;
  return true;
}

void CAssetMoveView::OnFrameCreated() {
  CAssetHandler* cards = AssetCards();
  if (!cards || !cards->m_moving || !m_pOwner) return;
  // The cards taken in the window before stay the ones being moved.
  const std::vector<int> carried = m_pOwner->m_moveList;
  m_pOwner->BeginMoveMode();
  if (!carried.empty()) m_pOwner->m_moveList = carried;
}

int CAssetMoveView::FilterAction(int action) {
  if (!m_pOwner || m_pOwner->m_statusMode != kStatusMoving) return action;
  CAssetHandler* cards = AssetCards();
  switch (action) {
    case kActionEnter:
      FinishMove();
      return 0;
    case kActionLevelUp:
      if (cards) cards->m_moving = true;
      return action;
    case kActionEsc:
      if (cards) cards->m_moving = false;
      return action;
    default:
      return action;
  }
}

void CAssetMoveView::FinishMove() {
  CAssetHandler* cards = AssetCards();
  CWndBase& w = *m_pOwner;
  if (cards && cards->m_pTable && cards->m_pTable->IsOpen()) {
    CDbTable& t = *cards->m_pTable;
    const std::string target(plat::TrimRight(w.m_startKey.Deref().PlainText()));
    const char letter = LetterOf(target);
    const long current = t.GetRecNo();
    for (int record : w.m_moveList) {
      t.GoTo(record, false);
      if (t.IsEof() || t.IsDeleted()) continue;
      if (LetterOf(t.GetFieldRaw(cards->FieldNumber(CAssetHandler::T_CODE))) != letter) continue;
      t.SetFieldText(cards->FieldNumber(CAssetHandler::NODE), target);
      t.Commit();
    }
    if (current > 0) t.GoTo(current, false);
    cards->m_moving = false;
  }
  w.EndMoveMode();
  const CValue start = w.m_startKey;
  w.Reload(&start, true, false);
}
