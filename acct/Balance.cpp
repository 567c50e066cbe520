/*
 * Works out closing balances in place, netting both the opening and the closing sides unless the
 * kind is active, passive or expanded.
 */
#include "acct/Balance.h"

#include "core/NumCmp.h"

namespace {

// One side keeps the difference, the other 0; equal sides both give 0.
void Net(double& debit, double& credit) {
  // Equality within the tolerance is tested first, so a rounding remainder becomes zero. Sides 100
  // and 30 become 70 and 0.
  const CNumCmp d(debit);
  if (d.IsEqual(credit)) {
    debit = credit = 0;
  } else if (d.IsGreater(credit)) {
    debit -= credit;
    credit = 0;
  } else {
    credit -= debit;
    debit = 0;
  }
}

}  // namespace

CBalance::CBalance(int kind, double openDebit, double openCredit, double debitTurnover,
                   double creditTurnover)
    : m_kind(kind),
      m_openCredit(openCredit),
      m_openDebit(openDebit),
      m_creditTurnover(creditTurnover),
      m_debitTurnover(debitTurnover) {
  Compute();
}

void CBalance::Compute() {
  switch (m_kind) {
    case kActive:
      m_closeDebit = m_openDebit + m_debitTurnover - m_creditTurnover;
      return;
    case kPassive:
      m_closeCredit = m_openCredit + m_creditTurnover - m_debitTurnover;
      return;
    default:
      break;
  }
  // This overwrites the kind, so clearing m_expanded later is not enough; PickBalance resets the
  // kind as well.
  if (m_expanded) m_kind = kExpanded;
  const bool netted = m_kind != kExpanded;
  if (netted) Net(m_openDebit, m_openCredit);
  m_closeDebit = m_openDebit + m_debitTurnover;
  m_closeCredit = m_openCredit + m_creditTurnover;
  if (netted) Net(m_closeDebit, m_closeCredit);
}
