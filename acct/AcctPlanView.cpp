#include "acct/AcctPlanView.h"

#include <cctype>

#include "acct/AccountCode.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"

namespace {

// The journal of the working year, whose postings keep their accounts.
constexpr int kJournalBase = 30;

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The own number as it is stored: a top-level one right-aligned in two
// with '0' (1 to 99), a sub-account's left-aligned in two with blanks (one
// or two characters, none of them a blank, '.' or '*'). False, with the
// message shown, for any other value.
bool PadOwnNumber(const CValue& in, bool topLevel, std::string* out) {
  const CValue& v = in.Deref();
  if (topLevel) {
    long long n = -1;
    if (v.IsNumber()) {
      const double d = v.Number();
      if (d == static_cast<double>(static_cast<long long>(d))) n = static_cast<long long>(d);
    } else {
      const std::string_view text = plat::Trim(v.TextView());
      if (AllDigits(text) && text.size() <= 3) n = std::stoll(std::string(text));
    }
    if (n < 1 || n > 99) {
      ShowMessage(nullptr, kMsgBadAccountNumber);
      return false;
    }
    *out = plat::FormatZeroPadded(static_cast<std::uint32_t>(n), CAcctPlanHandler::kOwnWidth, '0');
    return true;
  }
  const std::string text(plat::Trim(v.IsNumber() ? v.PlainText() : v.String()));
  bool ok = !text.empty() && text.size() <= CAcctPlanHandler::kOwnWidth;
  for (char c : text)
    if (c == ' ' || c == '.' || c == '*') ok = false;
  if (!ok) {
    ShowMessage(nullptr, kMsgBadSubAccountNumber);
    return false;
  }
  *out = plat::PadRight(text, CAcctPlanHandler::kOwnWidth);
  return true;
}

// Whether a posting of the journal names the account of key (a top-level
// account by its first two characters, a sub-account by the whole key). A
// journal that is not there or does not open is not searched.
bool JournalNamesAccount(const std::string& key, bool topLevel) {
  if (!GetTable(kJournalBase)) return false;
  CTableUseScope scope(kJournalBase, 0);
  if (!scope.Open(false)) return false;
  CDbTable& journal = *scope.m_entries.front().m_pTable;
  const int debit = journal.FieldIndex("D_COUNT");
  const int credit = journal.FieldIndex("C_COUNT");
  const std::string wanted = topLevel ? plat::Left(key, CAcctPlanHandler::kOwnWidth)
                                      : plat::PadRight(key, CAcctPlanHandler::kKeyWidth);
  auto names = [&](int field) {
    if (field < 0) return false;
    const std::string account = plat::PadRight(journal.GetFieldRaw(field), CAcctPlanHandler::kKeyWidth);
    return account.compare(0, wanted.size(), wanted) == 0;
  };
  for (journal.GoTop(false); !journal.IsEof(); journal.Skip(1, false))
    if (names(debit) || names(credit)) return true;
  return false;
}

}  // namespace

bool SwitchTreeMode(CWndBase* window) {
  auto* table = dynamic_cast<CTblWnd*>(window);
  if (!table || !table->m_pTable || !table->m_pTable->m_pTreeSource) return false;
  if (table->m_tree) return true;
  table->m_levelPath.clear();
  table->m_tree = true;
  return true;
}

int TreeLevelAction(CWndBase* window, int action) {
  constexpr int kActionGoIn = 1;
  constexpr int kActionGoOut = 2;
  constexpr int kActionClose = 15;
  constexpr int kActionEdit = 17;
  auto* table = dynamic_cast<CTblWnd*>(window);
  if (!table || !table->m_tree || !table->m_pTable || !table->m_pTable->m_pTreeSource) return action;
  if (action == kActionClose && !table->m_levelPath.empty()) return kActionGoOut;
  if (action != kActionEdit || table->GetRowCount() == 0) return action;
  // A cell that can be edited opens its editor, a group's too; the
  // account's key, which cannot, goes into the group.
  if (table->IsCellEditable() && !table->m_readOnly) return action;
  table->SetCurrentRow(table->m_curRow);
  return table->m_pTable->m_pTreeSource->IsGroup() ? kActionGoIn : action;
}

bool GoInWithoutTree(CWndBase* window) {
  auto* table = dynamic_cast<CTblWnd*>(window);
  if (!table) return false;
  const bool tree = table->m_tree;
  table->m_tree = false;
  const bool ok = table->GoIn();
  table->m_tree = tree;
  if (ok && table->m_pChild && table->m_pChild->m_open && !table->m_pChild->m_frame)
    table->m_pChild->Show(true, false);
  return ok;
}

bool CAcctPlanView::CanShow(int) {
  SwitchTreeMode(m_pOwner);
  return true;
}

int CAcctPlanView::FilterAction(int action) { return TreeLevelAction(m_pOwner, action); }

void CAcctPlanView::GetDisplayValue(int displayNumber, CValue* out) {
  CValue none;
  OnColumn(displayNumber, out, &none, false);
}

void CAcctPlanView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  auto* plan = base ? dynamic_cast<CAcctPlanHandler*>(base->m_pHandler) : nullptr;
  auto* tree = base ? dynamic_cast<CAcctPlanTree*>(base->m_pTreeSource) : nullptr;
  if (!plan || !tree || !base->IsOpen()) return;
  // A cleared cell stores its empty value.
  const bool reading = !in || (in->Deref().Type() == VT_EMPTY && !clearing);
  switch (setNumber) {
    case kOwnNumberSet:
      if (reading)
        ReadOwnNumber(*plan, out);
      else
        StoreOwnNumber(*plan, *tree, *in);
      break;
    case kTypeSet:
      if (reading) {
        if (out) base->GetField(plan->FieldNumber(CAcctPlanHandler::TYPE_C), out);
      } else {
        StoreType(*tree, *in);
      }
      break;
    case kSectionSet:
      if (reading) {
        if (out) base->GetField(plan->FieldNumber(CAcctPlanHandler::C_ACH), out);
      } else {
        StoreSection(*plan, *in);
      }
      break;
    default:
      break;
  }
}

void CAcctPlanView::ReadOwnNumber(CAcctPlanHandler& plan, CValue* out) {
  if (!out) return;
  const std::string own = plan.GetTopAccount();
  // The editor takes its kind from the value, and the find dialog needs text.
  const bool findOpen = m_pOwner->m_pFrame && m_pOwner->m_pFrame->m_findDlgOpen;
  out->Clear();
  if (!plan.IsSubAccount() && !findOpen && AllDigits(own))
    out->SetNumber(std::stoi(own), CAcctPlanHandler::kOwnWidth, 0);
  else
    out->SetText(own);
}

void CAcctPlanView::StoreOwnNumber(CAcctPlanHandler& plan, CAcctPlanTree& tree, const CValue& in) {
  const bool topLevel = !plan.IsSubAccount();
  std::string own;
  if (!PadOwnNumber(in, topLevel, &own)) return;
  const std::string current = plan.GetTopAccount();
  if (own == (topLevel ? plat::PadLeft(current, CAcctPlanHandler::kOwnWidth, '0')
                       : plat::PadRight(current, CAcctPlanHandler::kOwnWidth)))
    return;
  if (!plan.CheckAccountNumber(own)) return;
  CDbTable& chart = *m_pOwner->m_pTable;
  const std::string key = chart.GetFieldRaw(plan.FieldNumber(CAcctPlanHandler::N_COUNT));
  // Renumbering rewrites the chart only: postings keep the old number.
  if (JournalNamesAccount(key, topLevel) &&
      !AskYesNo(plat::LoadTemplate(kMsgRenumberWithPostings, {std::string(plat::TrimRight(key))}),
                0, false))
    return;

  CWalkModeScope mode(tree, CAcctPlanTree::kModeRenumber);
  CValue value(own);
  // The sub-accounts still hold the old key: it is noted before the record
  // itself changes, and the walk reads ahead because each child moves in
  // order 2 while the walk stands on it.
  const std::string node = tree.GetNodeKey();
  bool skip = false;
  if (!tree.AfterChildren(&skip, &value, nullptr, nullptr)) return;
  const bool readAhead = tree.m_readAhead;
  tree.m_readAhead = true;
  tree.Walk(node, &value);
  tree.m_readAhead = readAhead;
  chart.Commit();
}

void CAcctPlanView::StoreType(CAcctPlanTree& tree, const CValue& in) {
  const CValue& v = in.Deref();
  double type = 0;
  if (v.IsNumber())
    type = v.Number();
  else if (v.IsText())
    type = plat::Val(v.TextView());
  CWalkModeScope mode(tree, CAcctPlanTree::kModeSetType);
  CValue value(type);
  value.SetNumberFormat(1, 0);
  const std::string node = tree.GetNodeKey();
  bool skip = false;
  if (!tree.AfterChildren(&skip, &value, nullptr, nullptr)) return;
  if (tree.IsGroup()) tree.Walk(node, &value);
  m_pOwner->m_pTable->Commit();
}

void CAcctPlanView::StoreSection(CAcctPlanHandler& plan, const CValue& in) {
  const CValue& v = in.Deref();
  const std::string section(plat::Trim(v.IsText() ? v.TextView() : std::string_view()));
  CDbTable& chart = *m_pOwner->m_pTable;
  if (!CAccountCode::PlanHoldsSection(section)) {
    const std::string key = chart.GetFieldRaw(plan.FieldNumber(CAcctPlanHandler::N_COUNT));
    ShowMessage(plat::LoadTemplate(kMsgSectionNotFound, {std::string(plat::TrimRight(key))}));
    return;
  }
  // The column's store holds the record lock and commits.
  CValue value(section);
  chart.PutField(plan.FieldNumber(CAcctPlanHandler::C_ACH), &value);
}
