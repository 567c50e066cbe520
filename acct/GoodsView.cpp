// The goods groups window: new groups' places, the group flag and the rates.
#include "acct/GoodsView.h"

#include <string>

#include "acct/AcctPlanView.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/GoodsGroupHandler.h"
#include "acct/GoodsGroupTree.h"
#include "acct/TablePlace.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "wnd/WndBase.h"

namespace {
// "Установить для всех подуровней?"
constexpr int kAskWholeSubtree = 836;

// A number already as wide as the field, or wider, comes back whole and is not cut: 7 at width 3
// gives "007", 1234 at width 3 gives "1234".
std::string ZeroPadded(int n, int width) {
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}
}  // namespace

bool CGoodsView::CanShow(int) {
  SwitchTreeMode(m_pOwner);
  return true;
}

int CGoodsView::FilterAction(int action) { return TreeLevelAction(m_pOwner, action); }

bool CGoodsView::AfterAdd(bool duplicate) {
  CDbTable* t = m_pOwner ? m_pOwner->m_pTable : nullptr;
  auto* groups = t ? dynamic_cast<CGoodsGroupHandler*>(t->m_pHandler) : nullptr;
  // A duplicated record is left with the N_PP it has.
  if (!duplicate && groups) {
    const int field = groups->FieldNumber(CGoodsGroupHandler::N_PP);
    // The place is the window's row count, padded to the field's own length so that places sort as
    // text in number order: 12 rows and a field of 4 give "0012".
    if (field >= 0) t->SetFieldText(field, ZeroPadded(m_pOwner->GetRowCount(), t->FieldLen(field)));
  }
  return true;
}

void CGoodsView::OnClose() {
  if (auto* goods = PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase)) goods->m_movePending = false;
}

// The mode holds for both calls. AfterChildren treats the current group itself, then Walk goes
// through what lies under its key; if the first fails, the walk is not begun.
bool CGoodsView::SetForSubtree(CGoodsGroupTree& tree, CValue* value, int mode) {
  CWalkModeScope scope(tree, mode);
  return tree.AfterChildren(nullptr, value, nullptr, nullptr) && tree.Walk(tree.GetNodeKey(), value);
}

// With no input value OnColumn takes its reading branch, so nothing is stored from here.
void CGoodsView::GetDisplayValue(int displayNumber, CValue* out) { OnColumn(displayNumber, out, nullptr, false); }

void CGoodsView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  CDbTable* t = m_pOwner ? m_pOwner->m_pTable : nullptr;
  auto* groups = t ? dynamic_cast<CGoodsGroupHandler*>(t->m_pHandler) : nullptr;
  auto* tree = t ? dynamic_cast<CGoodsGroupTree*>(t->m_pTreeSource) : nullptr;
  if (!groups || !tree || !t->IsOpen() || setNumber < 1) return;
  // An empty input counts as a request to read unless clearing is set; only then does emptying a
  // cell reach the writing part below.
  const bool reading = !in || (in->Deref().Type() == VT_EMPTY && !clearing);
  const int rateField = groups->FieldNumber(setNumber == kSetVat ? CGoodsGroupHandler::NDS : CGoodsGroupHandler::NP);
  if (reading) {
    if (!out) return;
    if (setNumber == kSetGroupFlag)
      out->SetLogical(tree->IsGroup());
    else if (setNumber <= kSetSalesTax)
      t->GetField(rateField, out);
    return;
  }
  if (setNumber == kSetGroupFlag) {
    // The fixed groups keep their flag, silently.
    if (!IsFixedGoodsGroup(t->GetFieldRaw(groups->FieldNumber(CGoodsGroupHandler::NODE)))) tree->SetRoot(in);
    return;
  }
  if (setNumber <= kSetSalesTax) t->PutField(rateField, in);
  // The rate is already in the current group by now, so answering No keeps it there and leaves the
  // subtree alone.
  if (!AskYesNo(nullptr, kAskWholeSubtree, true) || setNumber > kSetSalesTax) return;
  {
    CTablePlace place(*t, t->GetOrder());
    SetForSubtree(*tree, in, setNumber == kSetVat ? CGoodsGroupTree::kModeVat : CGoodsGroupTree::kModeSalesTax);
  }
}
