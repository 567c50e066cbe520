#pragma once
// CBalance: the closing balance of an account from its opening balance and
// its turnovers, by the account's kind. An active account (1) keeps its
// balance on the debit side, a passive one (2) on the credit side, even when
// it is overdrawn (the amount turns negative). Any other kind is
// active-passive: its opening and closing balances are netted onto one
// side, unless the balance is expanded (a group with sub-accounts, kind 4),
// which keeps both sides as they add up. Amounts compare within CNumCmp's
// tolerance.
class CBalance {
 public:
  static constexpr int kActive = 1;
  static constexpr int kPassive = 2;
  static constexpr int kActivePassive = 3;
  static constexpr int kExpanded = 4;

  // Computes at once; the expanded flag starts clear.
  CBalance(int kind, double openDebit, double openCredit, double debitTurnover,
           double creditTurnover);
  virtual ~CBalance() = default;

  // The closing balance from the amounts and the kind as they stand now.
  void Compute();

  int m_kind;
  bool m_expanded = false;
  double m_openCredit;
  double m_openDebit;
  double m_creditTurnover;
  double m_debitTurnover;
  double m_closeCredit = 0;
  double m_closeDebit = 0;
};
