// The edit rules of a posting that need no account check: which column
// holds the window's account, amounts and quantities typed into the
// columns, and a new date for an operation.
#include <string>

#include "acct/JournalHandler.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {
// "Вы вводите количество не в то поле!"
constexpr int kMsgWrongQuantityColumn = 824;
}  // namespace

// A posting can match on both sides, and then either column counts as holding the account.
// Otherwise column 2 is decided by the debit side alone, so a posting matching neither side is
// held by the credit column, and column 0 answers false.
bool CJournalHandler::IsAmountSide(int column) {
  if (!m_filterActive || plat::Trim(m_singleAccount).empty() || !m_pTable) return true;
  // Sides are compared by prefix, so "60" holds 60.1 and 60.12, while "60.1" becomes "60.1 " and
  // no longer matches 60.12.
  const std::string account = AccountMatchText(plat::Trim(m_singleAccount));
  const bool debitHeld = Raw(m_debitByCode ? LD_CODE : D_COUNT).starts_with(account);
  const bool creditHeld = Raw(m_creditByCode ? LC_CODE : C_COUNT).starts_with(account);
  if (debitHeld && creditHeld) return true;
  if (column == 1) return debitHeld;
  if (column == 2) return !debitHeld;
  return false;
}

// Without newValue this only reads and sets OnlySet for postings created by another base. With it,
// the posting must be the journal's own before anything is written.
bool CJournalHandler::AmountColumn(int column, CValue* out, const CValue* newValue) {
  if (!m_pTable) return false;
  const bool held = IsAmountSide(column);
  const double amount = held ? Number(SUM_VALUE) : 0.0;
  if (out) out->SetNumber(newValue && !Logical(B_INC) ? 0.0 : amount);
  if (!newValue) {
    SetSysVarLogical(SysVar::OnlySet, !IsOwnPosting(false));
    return true;
  }
  if (!IsOwnPosting(true)) return false;
  const CValue& typed = newValue->Deref();
  // An empty entry never swaps the sides, and neither does one made without an active
  // single-account filter.
  if (m_filterActive && !plat::Trim(m_singleAccount).empty() && !typed.IsEmpty() && !held) {
    // Typed into the other side's column: the sides change places.
    if (!RekeyDocuments(0, true, nullptr)) return false;
    // The sheet must give up the posting with its old accounts before they are exchanged. The
    // documents are dealt with earlier, so a refusal there returns with the sheet untouched.
    Apply(false);
    for (auto [a, b] : {std::pair{D_COUNT, C_COUNT}, {LD_CODE, LC_CODE}}) {
      const std::string first = Raw(a);
      PutText(a, Raw(b));
      PutText(b, first);
    }
    const double quantity = Number(D_QUANT);
    PutNumber(D_QUANT, Number(C_QUANT));
    PutNumber(C_QUANT, quantity);
    Apply(true);
  }
  const double value = typed.GetNumber();
  // An unchanged amount skips the write, so the posting keeps its U_CODE and the sheet is not
  // adjusted.
  if (value != amount) {
    PutText(U_CODE, SysVarText(SysVar::User_Code));
    Apply(false);
    PutNumber(SUM_VALUE, value);
    Apply(true);
  }
  return true;
}

bool CJournalHandler::QuantityColumn(int column, CValue* out, const CValue* newValue,
                                     bool includedOnly) {
  if (!m_pTable || (column != 1 && column != 2)) return false;
  const Field field = column == 1 ? D_QUANT : C_QUANT;
  if (!newValue) {
    const bool held = IsAmountSide(column);
    // Unlike the amount, a quantity can be typed only into the column that holds the account, so
    // the other column is marked too.
    SetSysVarLogical(SysVar::OnlySet, !held || !IsOwnPosting(false));
    if (out) out->SetNumber(includedOnly && !Logical(B_INC) ? 0.0 : Number(field), 0, 3);
    return true;
  }
  if (!IsOwnPosting(true)) return false;
  if (!IsAmountSide(column)) {
    ShowMessage(nullptr, kMsgWrongQuantityColumn);
    return false;
  }
  Apply(false);
  PutNumber(field, newValue->Deref().GetNumber());
  Apply(true);
  // The answer is read back from the field, so the caller sees what was stored.
  if (out) out->SetNumber(Number(field), 0, 3);
  return true;
}

int CJournalHandler::CanEditPosting(const CValue& newDate, CWndBase* window, bool* accepted) {
  if (!m_pTable) return 0;
  auto* tblWnd = dynamic_cast<CTblWnd*>(window);
  // Both refusals need somewhere to report to: with a null accepted the move is attempted without
  // checking the owner or ROOT.
  if (accepted) {
    *accepted = true;
    if (!IsOwnPosting(true)) {
      *accepted = false;
      return 0;
    }
    if (!Logical(ROOT)) {
      std::string text = plat::LoadString(kMsgFirstPostingOnly);
      if (m_pTable->m_filterOn || (tblWnd && tblWnd->m_filterOn))
        text += "\n" + plat::LoadString(kMsgMayBeHidden);
      ShowMessage(text);
      *accepted = false;
      return 0;
    }
  }
  int count = 0;
  // The count covers only moved postings that remain visible, so 0 can also follow a successful
  // move; accepted tells the two apart.
  const bool moved = MoveOperation(newDate, nullptr, m_pSheet != nullptr, &count, window);
  if (accepted && !moved) *accepted = false;
  if (tblWnd) tblWnd->m_changedRows = count;
  return count;
}
