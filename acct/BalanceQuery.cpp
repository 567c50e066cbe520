/*
 * Answers one figure for an account or for a pair of accounts: an opening balance, a turnover or a
 * closing balance. Compute checks the keys and months, then reads the built turnover sheet or
 * opens the tables, finds the accounts and goes on to the pair or the single balance. Amounts come
 * from the monthly tables or the journal by the settings read at construction, and PickBalance
 * reduces them to the wanted side. For an expanded group the query starts a tree walk, whose nodes
 * call back into OpenBalanceGroup and CloseBalanceNode below.
 */
#include "acct/BalanceQuery.h"

#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AcctSettings.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "acct/Balance.h"
#include "acct/Builtins.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnoverHandler.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/TableUseScope.h"
#include "platform/FrameHost.h"
#include "platform/Text.h"

namespace {

using acctbi::HandlerOf;
using Chart = CAcctPlanHandler;
using Plan = CAnalPlanHandler;

constexpr int kSheetBase = CTurnSheetHandler::kBase;
constexpr int kDeclBase = 42;
constexpr int kMonthBalanceClosing = 3;  // any measure of GetBalance but 1 and 2
// The amounts of a balance walk's accumulator, in their order.
enum Amount { kOpenDebit, kOpenCredit, kDebitTurnover, kCreditTurnover, kCloseDebit, kCloseCredit,
              // CloseBalanceNode lists its sums in this same order, and ComputeBalance reads them
              // back by these names.
              kAmounts };

bool Greater(double a, double b) { return CNumCmp(a).IsGreater(b); }

// The key as the monthly tables take it: trimmed for a wildcard.
std::string TableKey(const CAccountKey& a) {
  return a.wildcard ? std::string(plat::Trim(a.key)) : a.key;
}

bool ValidMonth(int m) { return m >= 1 && m <= 12; }

int MonthOf(const CValue* v, int dflt) {
  // A null or non-numeric value falls back to the default; the range is left to the caller to
  // check.
  return v && v->Deref().IsNumber() ? v->Deref().GetInt() : dflt;
}

}  // namespace

// With a side given, the amount is returned as it stands. Without one, b itself is changed: it is
// netted and computed again before the figure is chosen.
double PickBalance(CBalance& b, int side, int measure) {
  const bool turnover = measure == CBalanceQuery::kTurnover;
  if (side == CBalanceQuery::kDebit) return turnover ? b.m_debitTurnover : b.m_closeDebit;
  if (side == CBalanceQuery::kCredit) return turnover ? b.m_creditTurnover : b.m_closeCredit;
  // Both the flag and the kind must go, or Compute would keep the sides apart. Opening sides of
  // 100 and 40 with no turnover then give 60.
  b.m_expanded = false;
  if (b.m_kind == CBalance::kExpanded) b.m_kind = CBalance::kActivePassive;
  b.Compute();
  switch (b.m_kind) {
    case CBalance::kActive:
      return turnover ? b.m_debitTurnover - b.m_creditTurnover : b.m_closeDebit;
    case CBalance::kPassive:
      return turnover ? b.m_creditTurnover - b.m_debitTurnover : b.m_closeCredit;
    default:
      // The smaller turnover is taken from the larger, so the figure does not tell which side it
      // lies on.
      if (turnover)
        return Greater(b.m_debitTurnover, b.m_creditTurnover) ? b.m_debitTurnover - b.m_creditTurnover
                                                              : b.m_creditTurnover - b.m_debitTurnover;
      // After netting at most one side is above zero, so the credit side is right whenever the
      // debit side is not.
      return Greater(b.m_closeDebit, 0) ? b.m_closeDebit : b.m_closeCredit;
  }
}

std::string JournalMatchKey(const CAccountKey& a) {
  const std::string_view trimmed = plat::Trim(a.key);
  if (a.analytic || a.wildcard) return std::string(trimmed);
  // A top-level account by its own two characters, a sub-account as itself.
  if (trimmed.find('.') == std::string_view::npos) return std::string(trimmed);
  // A key with a dot is matched untrimmed, unlike the other cases.
  return a.key;
}

// ---- the query ----------------------------------------------------------------

CBalanceQuery::CBalanceQuery(std::string_view first, const std::string_view* second)
    : m_first(NormaliseAccountText(first, true)),
      m_pair(second != nullptr),
      m_firstMonth(acctbi::PeriodFirstMonth()),
      m_lastMonth(acctbi::PeriodLastMonth()),
      m_fromTables(AcctSettingLogical(AcctSetting::Rec_Main)),
      m_fromSheet(AcctSettingLogical(AcctSetting::IS_ACC)) {
  // The pair flag follows the pointer, not the text: an empty second account still makes a pair,
  // which Compute answers with 0.
  if (second) m_second = NormaliseAccountText(*second, true);
}

CBalanceQuery::~CBalanceQuery() = default;

double CBalanceQuery::Compute() {
  // An empty text is never sought: a prefix seek of "" would answer for
  // the chart's first record.
  if (m_first.key.empty() || (m_pair && m_second.key.empty())) return 0;
  if (!ValidMonth(m_firstMonth) || !ValidMonth(m_lastMonth)) return 0;
  // Reversed months become the first month alone, and the member itself is changed.
  if (m_lastMonth < m_firstMonth) m_lastMonth = m_firstMonth;
  // An opening balance is never taken from the sheet; it goes on to the monthly tables even when
  // the sheet is in use.
  if (m_fromSheet && m_measure != kOpening) return ComputeFromSheet();

  plat::WaitCursor wait;
  CTableUseScope scope;
  scope.Add(Chart::kBase, 1);
  scope.Add(CMonthRestHandler::kBase, 1);
  scope.Add(CTurnoverHandler::kBase, 1);
  // The analytic plan is opened only when one of the accounts needs it.
  if (m_first.analytic || (m_pair && m_second.analytic)) scope.Add(Plan::kBase, 1);
  if (!scope.Open(false)) return 0;
  long record = 0;
  if (!Find(m_first, &record)) return 0;
  if (m_pair) {
    long second = 0;
    // Both accounts must be found before a pair is summed; either one missing gives 0.
    return Find(m_second, &second) ? ComputePair() : 0.0;
  }
  return ComputeBalance(m_first.analytic, record);
}

// Besides returning the record number, this leaves the table standing on the account, and
// ComputeBalance reads the kind and the group flag from that position.
bool CBalanceQuery::Find(const CAccountKey& a, long* record) {
  bool found = false;
  if (a.analytic) {
    auto* plan = HandlerOf<Plan>(Plan::kBase);
    found = plan && plan->m_pTable->Seek(a.key, true, tbl::kSeekExact);
    if (found) *record = plan->m_pTable->GetRecNo();
  } else if (auto* chart = HandlerOf<Chart>(Chart::kBase)) {
    CDbTable& t = *chart->m_pTable;
    // A wildcard takes the first record whose key begins with the trimmed text; otherwise the
    // whole key must match.
    found = a.wildcard ? t.Seek(plat::Trim(a.key)) : t.Seek(a.key, true, tbl::kSeekExact);
    if (found) *record = t.GetRecNo();
  }
  if (!found) Unresolved(a.key);
  return found;
}

void CBalanceQuery::Unresolved(const std::string& key) {
  CDbTable* t = GetTable(kDeclBase);
  // When base 42 is absent or its handler does not take such reports, the key is dropped silently.
  if (auto* sink = t ? dynamic_cast<IUnresolvedAccounts*>(t->m_pHandler) : nullptr)
    sink->PutResult(key, 0);
}

double CBalanceQuery::ComputePair() {
  // The turnover tables serve only pairs of chart accounts, so one analytic account is enough to
  // send the pair to the journal.
  if (!m_fromTables || m_first.analytic || m_second.analytic) {
    auto* journal = HandlerOf<CJournalHandler>(kJournalBase);
    if (!journal) return 0;
    double debit = 0, credit = 0;
    journal->GetTurnover(JournalMatchKey(m_first), JournalMatchKey(m_second), &debit, &credit,
                         m_first.analytic, m_second.analytic, m_firstMonth, m_lastMonth, true,
                         m_first.wildcard, m_second.wildcard);
    // The pair's sum is the debit figure alone; credit is there only to receive the other output.
    return debit;
  }
  auto* turnovers = HandlerOf<CTurnoverHandler>(CTurnoverHandler::kBase);
  if (!turnovers) return 0;
  double sum = 0;
  // Both ends are included: months 3 to 5 add three sums.
  for (int month = m_firstMonth; month <= m_lastMonth; ++month)
    sum += turnovers->GetTurnoverSum(month, TableKey(m_first), TableKey(m_second), m_first.wildcard,
                                     m_second.wildcard);
  return sum;
}

double CBalanceQuery::ComputeBalance(bool analytic, long record) {
  CDbTable* found = GetTable(analytic ? Plan::kBase : Chart::kBase);
  int kind = CBalance::kActive;
  bool root = false;
  CTreeSource* tree = found->m_pTreeSource;
  if (analytic) {
    auto* plan = HandlerOf<Plan>(Plan::kBase);
    kind = found->GetFieldInt(plan->FieldNumber(Plan::TYPE_C));
    root = found->GetLogical(plan->FieldNumber(Plan::ROOT));
  } else {
    auto* chart = HandlerOf<Chart>(Chart::kBase);
    kind = found->GetFieldInt(chart->FieldNumber(Chart::TYPE_C));
    root = found->GetLogical(chart->FieldNumber(Chart::ROOT));
  }
  CBalance b(kind, 0, 0, 0, 0);
  // The constructor has already computed with the flag clear, so the flag matters only from the
  // next Compute on.
  b.m_expanded = root;

  // Only a closing balance of an active-passive group needs the walk, and only when the journal is
  // the source: netting the group as a whole would lose the leaves that stand on opposite sides.
  if (!m_fromTables && root && m_measure == kClosing && kind == CBalance::kActivePassive && tree) {
    // The expanded sum of the subtree's leaves.
    std::vector<std::vector<double>>* accumulators = nullptr;
    if (auto* t = dynamic_cast<CAcctPlanTree*>(tree)) accumulators = &t->m_accumulators;
    if (auto* t = dynamic_cast<CAnalPlanTree*>(tree)) accumulators = &t->m_accumulators;
    // A tree of another type keeps no accumulators and cannot be summed, so the answer is 0.
    if (!accumulators) return 0;
    found->GoTo(record, true);
    const std::string node = tree->GetNodeKey();
    // Rows left from an earlier walk would be added into, so they go first. The row opened next
    // lies below those of the walk and receives what the topmost node hands up, leaving the total
    // in front.
    accumulators->clear();
    OpenBalanceGroup(*accumulators);
    CValue first(m_firstMonth), last(m_lastMonth);
    {
      // The scope ends right after the walk, so the balance mode does not outlast it.
      CWalkModeScope mode(*tree, kBalanceWalkMode);
      tree->Walk(node, &first, &last);
    }
    // The sums are copied before the accumulators are cleared; zeros stand in when no row is left,
    // so the indexes below stay valid.
    const std::vector<double> sums = accumulators->empty() ? std::vector<double>(kAmounts, 0.0)
                                                           : accumulators->front();
    accumulators->clear();
    // The walked amounts go in without Compute, which keeps both sides as summed when a side was
    // asked for.
    b.m_openDebit = sums[kOpenDebit];
    b.m_openCredit = sums[kOpenCredit];
    b.m_debitTurnover = sums[kDebitTurnover];
    b.m_creditTurnover = sums[kCreditTurnover];
    b.m_closeDebit = sums[kCloseDebit];
    b.m_closeCredit = sums[kCloseCredit];
    return PickBalance(b, m_side, m_measure);
  }

  auto* rests = HandlerOf<CMonthRestHandler>(CMonthRestHandler::kBase);
  if (!rests) return 0;
  const std::string key = TableKey(m_first);
  rests->GetBalance(CMonthRestHandler::kOpening, m_firstMonth, key, &b.m_openDebit, &b.m_openCredit,
                    m_first.wildcard);
  if (m_measure == kOpening) {
    // PickBalance reads the closing fields for anything but a turnover, so the opening amounts are
    // copied there.
    b.m_closeDebit = b.m_openDebit;
    b.m_closeCredit = b.m_openCredit;
  } else if (m_fromTables) {
    for (int month = m_firstMonth; month <= m_lastMonth; ++month) {
      double debit = 0, credit = 0;
      rests->GetBalance(CMonthRestHandler::kTurnover, month, key, &debit, &credit, m_first.wildcard);
      // Each month is read into fresh locals and then added, since b holds the running totals.
      b.m_debitTurnover += debit;
      b.m_creditTurnover += credit;
    }
    // The closing sides come from the last month's table entry, not from the turnovers just added.
    rests->GetBalance(kMonthBalanceClosing, m_lastMonth, key, &b.m_closeDebit, &b.m_closeCredit,
                      m_first.wildcard);
  } else {
    auto* journal = HandlerOf<CJournalHandler>(kJournalBase);
    if (!journal) return 0;
    const std::string match = JournalMatchKey(m_first);
    // The same key on both sides asks for the account's own debit and credit turnovers, from which
    // Compute derives the closing balance.
    journal->GetTurnover(match, match, &b.m_debitTurnover, &b.m_creditTurnover, analytic, analytic,
                         m_firstMonth, m_lastMonth, false, m_first.wildcard, m_first.wildcard);
    b.Compute();
  }
  return PickBalance(b, m_side, m_measure);
}

double CBalanceQuery::ComputeFromSheet() {
  // The sheet is read as it was last built, whatever its months.
  auto* sheet = HandlerOf<CTurnSheetHandler>(kSheetBase);
  const bool open = sheet && sheet->m_pTable->IsOpen();
  // A miss is only reported here; it does not end the query, and the reads below still run.
  auto find = [&](const CAccountKey& a) {
    const bool found =
        open && (a.wildcard ? sheet->m_pTable->Seek(TableKey(a)) : sheet->SeekRow(a.key));
    if (!found) Unresolved(a.key);
  };
  find(m_first);
  if (m_pair) {
    find(m_second);
    auto* corr = HandlerOf<CCorrHandler>(CCorrHandler::kBase);
    // Pairs are read from the correspondence base, so the answer is 0 when that is closed, even
    // with the sheet open.
    if (!corr || !corr->m_pTable || !corr->m_pTable->IsOpen()) return 0;
    return corr->GetPairSum(TableKey(m_first), TableKey(m_second), m_first.wildcard,
                            m_second.wildcard);
  }
  CBalance b(CBalance::kActive, 0, 0, 0, 0);
  // With the sheet closed, b keeps its zeros and the result is 0.
  if (open) sheet->ReadBalance(&b, TableKey(m_first), m_first.wildcard);
  return PickBalance(b, m_side, m_measure);
}

// ---- walk mode 15 -----------------------------------------------------------

void OpenBalanceGroup(std::vector<std::vector<double>>& accumulators) {
  accumulators.emplace_back(kAmounts, 0.0);
}

// A group hands its row to its parent; a leaf computes its own balance from the monthly opening
// and the journal, then adds the six amounts to the innermost open group.
bool CloseBalanceNode(std::vector<std::vector<double>>& accumulators, bool group,
                      CTblHandler* monthRest, std::string_view account, bool analytic, int kind,
                      const CValue* firstMonth, const CValue* lastMonth) {
  auto addInto = [&](const std::vector<double>& sums) {
    // With no group open the sums are dropped.
    if (accumulators.empty()) return;
    std::vector<double>& parent = accumulators.back();
    for (std::size_t i = 0; i < parent.size() && i < sums.size(); ++i) parent[i] += sums[i];
  };
  if (group) {
    if (accumulators.empty()) return true;
    // Copied before the pop, which destroys the row and makes the parent's row the last one.
    const std::vector<double> own = accumulators.back();
    accumulators.pop_back();
    addInto(own);
    return true;
  }
  const int first = MonthOf(firstMonth, 1);
  // A missing last month means the first month alone.
  const int last = MonthOf(lastMonth, first);
  // Invalid months leave this leaf out but let the walk go on.
  if (!ValidMonth(first) || !ValidMonth(last)) return true;
  CAccountKey a;
  a.key = std::string(account);
  a.analytic = analytic;
  double openDebit = 0, openCredit = 0, debit = 0, credit = 0;
  // A null or different handler leaves the opening amounts at zero.
  if (auto* rests = dynamic_cast<CMonthRestHandler*>(monthRest))
    rests->GetBalance(CMonthRestHandler::kOpening, first, a.key, &openDebit, &openCredit, false);
  bool unbroken = true;
  if (auto* journal = HandlerOf<CJournalHandler>(kJournalBase)) {
    const std::string match = JournalMatchKey(a);
    unbroken = journal->GetTurnover(match, match, &debit, &credit, analytic, analytic, first,
                                    std::max(first, last));
  }
  // Netting happens per leaf, before the adding. Active-passive leaves closing at 70 debit and 30
  // credit give their group 70 and 30, not 40 on one side.
  const CBalance b(kind, openDebit, openCredit, debit, credit);
  addInto({b.m_openDebit, b.m_openCredit, b.m_debitTurnover, b.m_creditTurnover, b.m_closeDebit,
           b.m_closeCredit});
  // The journal's answer is passed on to the walk, after whatever it collected has been added.
  return unbroken;
}
