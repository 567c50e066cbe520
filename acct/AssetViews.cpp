// The fixed-asset card windows and moving cards between groups.
#include "acct/AssetViews.h"

#include <string>
#include <vector>

#include "acct/AcctPlanView.h"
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
  // The unsigned comparison makes characters above 127 count as letters instead of negative
  // values. O001 gives O, while 0000 and an empty text both give 0 and so match each other.
  return static_cast<unsigned char>(c) <= '9' ? 0 : c;
}

}  // namespace

CAssetHandler* AssetCards() { return PartnerHandler<CAssetHandler>(CAssetHandler::kBase); }

void CAssetView::OnClose() {
  // The groups' window inherits this, so closing it also ends a move.
  if (CAssetHandler* cards = AssetCards()) cards->m_moving = false;
}

bool CAssetGroupView::CanShow(int) {
  SwitchTreeMode(m_pOwner);
  return true;
}

int CAssetGroupView::FilterAction(int action) { return TreeLevelAction(m_pOwner, action); }

bool CAssetMoveView::CanShow(int) {
  if (m_pOwner) m_pOwner->m_movable = true;
  return true;
}

bool* CAssetMoveView::MovingFlag() {
  CAssetHandler* cards = AssetCards();
  // Handing out the address lets the windows change one shared flag, not copies.
  return cards ? &cards->m_moving : nullptr;
}

CDbTable* CAssetMoveView::MovedBase(int* groupField) {
  CAssetHandler* cards = AssetCards();
  // On a null return groupField is left unset.
  if (!cards || !cards->m_pTable || !cards->m_pTable->IsOpen()) return nullptr;
  *groupField = cards->FieldNumber(CAssetHandler::NODE);
  return cards->m_pTable;
}

bool CAssetMoveView::MayJoin(CDbTable& t, const std::string& target) {
  // A card coded O00012 may join O003 but not N001 or 0000.
  return LetterOf(t.GetFieldRaw(AssetCards()->FieldNumber(CAssetHandler::T_CODE))) == LetterOf(target);
}
