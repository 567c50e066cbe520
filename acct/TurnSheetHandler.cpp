/*
 * Builds the turnover sheet, one row an account or analytic code, and keeps it in step with single
 * postings afterwards. Build fills the rows with openings, takes the turnovers from the monthly
 * tables or from the journal as m_source says, and then walks the chart or plan tree to compute
 * closings and sum them into the groups. ApplyPosting later changes a finished sheet in place,
 * moving a row, its parents and the total by the same amounts. Rows are found by SheetKey, and
 * m_built with m_linkHeld records what the sheet holds and whether the journal is linked to it.
 */
#include "acct/TurnSheetHandler.h"

#include "acct/AccountCode.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "acct/Balance.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TablePlace.h"
#include "acct/TurnoverHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[CTurnSheetHandler::kFieldCount] = {
    "NODE",    "WDOP",     "D_REST1",  "C_REST1", "D_ACC",  "C_ACC",    "D_SALDO",
    "C_SALDO", "D_QREST1", "C_QREST1", "D_QACC",  "C_QACC", "D_QSALDO", "C_QSALDO"};

// The rows that total a sheet: the chart's root and the plan's.
const std::string kChartTotal = SheetKey("**");
// Both totals are held in widened form, because IsTotalRow compares them with keys as the sheet
// stores them.
const std::string kPlanTotal = SheetKey("****");

// The tree source's walk mode 10 for one walk, with empty accumulators on
// both ends.
template <class Tree>
class CSheetWalk {
 public:
  CSheetWalk(Tree& tree, CTblHandler* sheet) : tree_(tree), mode_(tree, CTurnSheetHandler::kWalkMode) {
    tree_.m_pSheet = sheet;
    tree_.m_accumulators.clear();
  }
  ~CSheetWalk() { tree_.m_accumulators.clear(); }
  CSheetWalk(const CSheetWalk&) = delete;
  CSheetWalk& operator=(const CSheetWalk&) = delete;

 private:
  Tree& tree_;
  CWalkModeScope mode_;
};

}  // namespace

// Turns an account or code into the form stored in NODE. Blank text gives an empty key, which
// SeekRow, Fill and AddPostingTurnover take as no row.
std::string SheetKey(std::string_view code) {
  const std::string_view text = plat::Trim(code);
  if (text.empty()) return "";
  return CAcctPlanHandler::Widen(text, CTurnSheetHandler::kKeyWidth);
}

CTurnSheetHandler::CTurnSheetHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

CTurnSheetHandler::~CTurnSheetHandler() = default;

void CTurnSheetHandler::BindFields() { BindFieldNames(kNames, m_fields); }

bool CTurnSheetHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  *key = m_pTable->GetFieldRaw(FieldNumber(NODE));
  return true;
}

CJournalHandler* CTurnSheetHandler::Journal() const { return PartnerHandler<CJournalHandler>(kJournalBase); }

// Leaves the journal's link alone when it points to another sheet.
void CTurnSheetHandler::Unlink() {
  m_linkHeld = false;
  if (CJournalHandler* journal = Journal(); journal && journal->GetSheetLink() == this)
    journal->SetSheetLink(nullptr);
}

// ---- the rows -------------------------------------------------------------

bool CTurnSheetHandler::SeekRow(std::string_view key) {
  // Leaves the sheet in order 1 on the found row, so callers that must not disturb its position
  // hold a CTablePlace around this.
  const std::string padded = SheetKey(key);
  if (padded.empty() || !m_pTable || !m_pTable->IsOpen()) return false;
  if (m_pTable->GetOrder() != 1) m_pTable->SetOrder(1);
  return m_pTable->Seek(padded, false, tbl::kSeekExact);
}

std::vector<double> CTurnSheetHandler::RowValues(int count) const {
  std::vector<double> values(static_cast<std::size_t>(count), 0.0);
  for (int i = 0; i < count; ++i)
    values[static_cast<std::size_t>(i)] = m_pTable->GetFieldDouble(FieldNumber(static_cast<Field>(D_REST1 + i)));
  return values;
}

void CTurnSheetHandler::AddToRow(const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size() && D_REST1 + static_cast<int>(i) < kFieldCount; ++i)
    if (values[i] != 0)
      m_pTable->AddFieldDouble(FieldNumber(static_cast<Field>(D_REST1 + static_cast<int>(i))), values[i]);
  m_pTable->Commit();
}

// Derives the closing from the opening and turnover already on the current row, so both must be
// written first. Quantities are balanced as active-passive whatever the account's kind.
void CTurnSheetHandler::ComputeClosing(int kind, bool quantities) {
  CDbTable& t = *m_pTable;
  auto value = [&](Field f) { return t.GetFieldDouble(FieldNumber(f)); };
  CBalance amounts(kind, value(D_REST1), value(C_REST1), value(D_ACC), value(C_ACC));
  t.SetFieldDouble(FieldNumber(D_SALDO), amounts.m_closeDebit);
  t.SetFieldDouble(FieldNumber(C_SALDO), amounts.m_closeCredit);
  if (quantities) {
    CBalance q(CBalance::kActivePassive, value(D_QREST1), value(C_QREST1), value(D_QACC), value(C_QACC));
    t.SetFieldDouble(FieldNumber(D_QSALDO), q.m_closeDebit);
    t.SetFieldDouble(FieldNumber(C_QSALDO), q.m_closeCredit);
  }
  t.Commit();
}

// Adds to what the balance already holds, so several calls can be summed. With wildcard, "60."
// gathers those of the rows "60.0" to "60.9" that exist, and the kind is taken from the row of
// digit 0; if that row is missing the caller's kind stays.
void CTurnSheetHandler::ReadBalance(CBalance* balance, std::string_view account, bool wildcard) {
  if (!balance || !m_pTable || !m_pTable->IsOpen()) return;
  CTablePlace place(*m_pTable, 1);
  const std::string stem(wildcard ? plat::Trim(account) : account);
  for (int digit = 0; digit < (wildcard ? 10 : 1); ++digit) {
    if (!SeekRow(wildcard ? stem + static_cast<char>('0' + digit) : stem)) continue;
    CDbTable& t = *m_pTable;
    if (digit == 0) balance->m_kind = t.GetFieldInt(FieldNumber(WDOP));
    balance->m_openDebit += t.GetFieldDouble(FieldNumber(D_REST1));
    balance->m_openCredit += t.GetFieldDouble(FieldNumber(C_REST1));
    balance->m_debitTurnover += t.GetFieldDouble(FieldNumber(D_ACC));
    balance->m_creditTurnover += t.GetFieldDouble(FieldNumber(C_ACC));
    balance->m_closeDebit += t.GetFieldDouble(FieldNumber(D_SALDO));
    balance->m_closeCredit += t.GetFieldDouble(FieldNumber(C_SALDO));
  }
}

// ---- building ---------------------------------------------------------------

bool CTurnSheetHandler::Rebuild(bool both, int first, int last) {
  const bool ok = Build(both, first, last);
  m_both = false;
  if (!ok) {
    // A half-built sheet must not be taken for a kept one, nor stay linked to the journal.
    m_built.valid = false;
    Unlink();
  }
  return ok;
}

// The order is fixed: rows and openings, then turnovers, then the walks, since a closing needs
// both and a group needs its children's closings.
bool CTurnSheetHandler::Build(bool both, int first, int last) {
  if (!m_pTable || !g_pPeriod) return false;
  if (first < 0) first = g_pPeriod->m_savedStart.Deref().GetMonth();
  if (last < 0) last = g_pPeriod->m_savedEnd.Deref().GetMonth();
  if (last < first) last = first;
  if (first < 1 || first > 12 || last > 12) return false;
  CTableUseScope scope;
  for (int base : {kBase, CMonthRestHandler::kBase, CAnalPlanHandler::kBase,
                   CAcctPlanHandler::kBase, CTurnoverHandler::kBase, CCorrHandler::kBase})
    scope.Add(base, 1);
  if (!scope.Open(false)) return false;
  if (!PartnerHandler<CMonthRestHandler>(CMonthRestHandler::kBase) ||
      !PartnerHandler<CAcctPlanHandler>(CAcctPlanHandler::kBase) ||
      !PartnerHandler<CAnalPlanHandler>(CAnalPlanHandler::kBase) ||
      !PartnerHandler<CCorrHandler>(CCorrHandler::kBase))
    return false;
  m_both = both;
  if (!Fill(first, last, true)) return false;
  if (both) {
    // The plan's rows are appended after those already in the sheet, hence Fill is told not to
    // empty it. The flag is dropped before the result is tested, so a failure does not leave it
    // set.
    m_analytic = true;
    const bool filled = Fill(first, last, false);
    m_analytic = false;
    if (!filled) return false;
  }
  m_errors = false;
  // With m_source the turnovers came from the monthly tables during Fill; reading the journal as
  // well would count them twice.
  if (!m_source) {
    CJournalHandler* journal = Journal();
    if (!journal || !journal->ApplyJournalToSheet(&m_errors, first, last)) return false;
  }
  if ((!m_analytic || both) && !Walk(false)) return false;
  if ((m_analytic || both) && !Walk(true)) return false;
  m_pTable->Commit(true);
  m_built = {true, g_pPeriod->m_year, first, last, m_analytic, m_corr, m_source};
  CJournalHandler* journal = Journal();
  m_linkHeld = journal && journal->GetSheetLink() == this;
  return true;
}

// Appends a row for each numbered record of the chart or plan, with the opening of the first month
// and, under m_source, the turnovers of the whole range. Closings stay 0 until the walk.
bool CTurnSheetHandler::Fill(int first, int last, bool empty) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  auto* rests = PartnerHandler<CMonthRestHandler>(CMonthRestHandler::kBase);
  auto* corr = PartnerHandler<CCorrHandler>(CCorrHandler::kBase);
  if (!rests || !corr) return false;
  CDbTable& sheet = *m_pTable;
  if (empty) {
    // The correspondences are emptied with the sheet, as both are summed up again from nothing.
    for (CDbTable* t : {corr->m_pTable, m_pTable}) {
      if (t && t->IsOpen() && !t->Zap()) {
        ShowMessage(plat::LoadTemplate(kMsgSheetBaseShared, {t->m_alias}));
        return false;
      }
    }
  }
  // The plan's or the chart's fields.
  auto* chart = PartnerHandler<CAcctPlanHandler>(CAcctPlanHandler::kBase);
  auto* plan = PartnerHandler<CAnalPlanHandler>(CAnalPlanHandler::kBase);
  CDbTable* source = m_analytic ? (plan ? plan->m_pTable : nullptr) : (chart ? chart->m_pTable : nullptr);
  if (!source || !source->IsOpen()) return false;
  const int keyField = m_analytic ? plan->FieldNumber(CAnalPlanHandler::NODE)
                                  : chart->FieldNumber(CAcctPlanHandler::N_COUNT);
  const int typeField = m_analytic ? plan->FieldNumber(CAnalPlanHandler::TYPE_C)
                                   : chart->FieldNumber(CAcctPlanHandler::TYPE_C);
  const int rootField = m_analytic ? plan->FieldNumber(CAnalPlanHandler::ROOT)
                                   : chart->FieldNumber(CAcctPlanHandler::ROOT);
  const int quantityField = m_analytic ? plan->FieldNumber(CAnalPlanHandler::A_QUANT) : -1;
  const int parentField = m_analytic ? -1 : chart->FieldNumber(CAcctPlanHandler::N_UPCOUNT);
  CDbTable& rest = *rests->m_pTable;
  auto* turnovers = PartnerHandler<CTurnoverHandler>(CTurnoverHandler::kBase);
  const long record = source->GetRecNo();
  bool ok = true;
  for (source->GoTop(false); !source->IsEof(); source->Skip(1, false)) {
    const std::string raw = source->GetFieldRaw(keyField);
    const std::string key = SheetKey(raw);
    if (key.empty()) continue;  // a record whose number is not typed yet
    const bool group = source->GetLogical(rootField);
    int kind = source->GetFieldInt(typeField);
    if (group && kind == CBalance::kActivePassive) kind = CBalance::kExpanded;
    if (!sheet.AppendBlank()) return false;
    sheet.SetFieldText(FieldNumber(NODE), key);
    sheet.SetFieldInt(FieldNumber(WDOP), kind);
    for (int f = D_REST1; f < kFieldCount; ++f) sheet.SetFieldDouble(FieldNumber(static_cast<Field>(f)), 0);
    // Groups stay at zero here because WalkAfter adds their accounts' figures to them; an opening
    // written now would be counted twice.
    if (!group) {
      const std::string account(plat::TrimRight(raw));
      rests->PrepareAccount(account, first, false, false);
      auto restValue = [&](CMonthRestHandler::Field f) {
        // After the search, end of file means the account has no balance for that month, and the
        // opening is 0.
        return rest.IsEof() ? 0.0 : rest.GetFieldDouble(rests->FieldNumber(f));
      };
      sheet.SetFieldDouble(FieldNumber(D_REST1), restValue(CMonthRestHandler::D_REST1));
      sheet.SetFieldDouble(FieldNumber(C_REST1), restValue(CMonthRestHandler::C_REST1));
      if (m_analytic) {
        sheet.SetFieldDouble(FieldNumber(D_QREST1), restValue(CMonthRestHandler::D_QREST1));
        sheet.SetFieldDouble(FieldNumber(C_QREST1), restValue(CMonthRestHandler::C_QREST1));
      }
      if (m_source) {
        const bool quantities = m_analytic && quantityField >= 0 && source->GetLogical(quantityField);
        double d = 0, c = 0, dq = 0, cq = 0;
        // The opening belongs to the first month alone, the turnovers to the whole range: 100 in
        // month 1 and 50 in month 2 give 150.
        for (int month = first; month <= last; ++month) {
          double md = 0, mc = 0;
          rests->GetBalance(CMonthRestHandler::kTurnover, month, account, &md, &mc, false);
          d += md;
          c += mc;
          if (quantities && !rest.IsEof()) {
            dq += rest.GetFieldDouble(rests->FieldNumber(CMonthRestHandler::D_QACC));
            cq += rest.GetFieldDouble(rests->FieldNumber(CMonthRestHandler::C_QACC));
          }
        }
        sheet.SetFieldDouble(FieldNumber(D_ACC), d);
        sheet.SetFieldDouble(FieldNumber(C_ACC), c);
        if (quantities) {
          sheet.SetFieldDouble(FieldNumber(D_QACC), dq);
          sheet.SetFieldDouble(FieldNumber(C_QACC), cq);
        }
      }
    }
    ok = sheet.Commit() && ok;
    // Here the correspondences come from the monthly turnovers; when the journal supplies the
    // turnovers, EndPass adds them instead.
    if (m_source && m_corr && !m_analytic && turnovers)
      ok = turnovers->GetCrossTurnover(raw, source->GetFieldRaw(parentField), first, last, false) && ok;
  }
  source->GoTo(record, false);
  return ok;
}

bool CTurnSheetHandler::Walk(bool analytic) {
  CDbTable* base = GetTable(analytic ? CAnalPlanHandler::kBase : CAcctPlanHandler::kBase);
  if (!base || !base->IsOpen()) return false;
  if (analytic) {
    auto* tree = dynamic_cast<CAnalPlanTree*>(base->m_pTreeSource);
    if (!tree) return false;
    if (!tree->m_fieldsBound) tree->BindFields();
    CSheetWalk<CAnalPlanTree> walk(*tree, this);
    return tree->Walk(CAcctPlanHandler::Widen("####", CAnalPlanHandler::kKeyWidth));
  }
  auto* tree = dynamic_cast<CAcctPlanTree*>(base->m_pTreeSource);
  if (!tree) return false;
  if (!tree->m_fieldsBound) tree->BindFields();
  CSheetWalk<CAcctPlanTree> walk(*tree, this);
  return tree->Walk("##");
}

// Opens a level of sums for a group; WalkAfter closes it once the group's children are done, so
// the two calls must pair up.
void CTurnSheetHandler::WalkBefore(std::vector<std::vector<double>>& stack, bool group, int count) {
  if (group) stack.emplace_back(static_cast<std::size_t>(count), 0.0);
}

// Finishes a node. An account's closing is computed, a group's is the sum of its children's and is
// not netted: children closing at debit 30 and credit 20 leave the group with 30 and 20, not 10.
// The node's values then go to the level above.
void CTurnSheetHandler::WalkAfter(std::vector<std::vector<double>>& stack, bool group,
                                  std::string_view key, int kind, bool quantities, int count) {
  std::vector<double> values(static_cast<std::size_t>(count), 0.0);
  if (group) {
    if (stack.empty()) return;
    const std::vector<double> sums = std::move(stack.back());
    stack.pop_back();
    if (SeekRow(key)) {
      AddToRow(sums);
      values = RowValues(count);
    }
  } else if (SeekRow(key)) {
    ComputeClosing(kind, quantities);
    values = RowValues(count);
  }
  if (stack.empty()) return;
  std::vector<double>& parent = stack.back();
  for (std::size_t i = 0; i < values.size() && i < parent.size(); ++i) parent[i] += values[i];
}

// ---- the journal pass -------------------------------------------------------

void CTurnSheetHandler::BeginPass() {
  // From here postings are only gathered in memory; EndPass writes them, each sheet row once
  // however many postings touched it.
  m_passing = true;
  m_passRows.clear();
  m_passPairs.clear();
  m_passPairIndex.clear();
}

// Reads the accounts and quantities from the journal's current record, so the caller must stand on
// the posting; the amount is passed in.
void CTurnSheetHandler::AddPostingTurnover(double amount) {
  CJournalHandler* journal = Journal();
  if (!journal || !journal->m_pTable) return;
  CDbTable& j = *journal->m_pTable;
  using J = CJournalHandler;
  auto add = [&](bool codes) {
    for (bool debit : {true, false}) {
      const J::Field codeField = codes ? (debit ? J::LD_CODE : J::LC_CODE) : (debit ? J::D_COUNT : J::C_COUNT);
      const std::string key = SheetKey(j.GetFieldRaw(journal->FieldNumber(codeField)));
      if (key.empty()) continue;
      Sums& s = m_passRows[key];
      (debit ? s.debit : s.credit) += amount;
      if (codes)
        (debit ? s.debitQuantity : s.creditQuantity) +=
            j.GetFieldDouble(journal->FieldNumber(debit ? J::D_QUANT : J::C_QUANT));
    }
  };
  add(m_analytic);
  // A sheet of both kinds takes the posting twice, by account and by analytic code.
  if (m_both) add(true);
  if (m_corr) {
    std::string debit = j.GetFieldRaw(journal->FieldNumber(J::D_COUNT));
    std::string credit = j.GetFieldRaw(journal->FieldNumber(J::C_COUNT));
    // The index maps the two codes to a place in m_passPairs, which keeps the order of first
    // appearance. Two postings of 100 and 50 between the same accounts end as one pair of 150.
    auto [it, inserted] = m_passPairIndex.try_emplace(debit + credit, m_passPairs.size());
    if (inserted) m_passPairs.push_back({std::move(debit), std::move(credit), 0.0});
    m_passPairs[it->second].sum += amount;
  }
}

bool CTurnSheetHandler::EndPass() {
  m_passing = false;
  bool ok = m_pTable && m_pTable->IsOpen();
  if (ok) {
    // Adds turnovers only; the closings of these rows are left for the walk over the tree to
    // compute.
    for (const auto& [key, s] : m_passRows) {
      if (!SeekRow(key)) continue;  // an account the sheet does not list
      CDbTable& t = *m_pTable;
      t.AddFieldDouble(FieldNumber(D_ACC), s.debit);
      t.AddFieldDouble(FieldNumber(C_ACC), s.credit);
      if (s.debitQuantity != 0) t.AddFieldDouble(FieldNumber(D_QACC), s.debitQuantity);
      if (s.creditQuantity != 0) t.AddFieldDouble(FieldNumber(C_QACC), s.creditQuantity);
      ok = t.Commit() && ok;
    }
  }
  if (auto* corr = PartnerHandler<CCorrHandler>(CCorrHandler::kBase, true); corr && !m_passPairs.empty()) {
    if (corr->m_pTable->GetRecCount() == 0) {
      // An emptied base: every level row is appended once, in the order
      // the postings first touched it, with its whole sum.
      std::vector<CCorrHandler::Row> levels;
      std::unordered_map<std::string, std::size_t> index;
      for (const PassPair& pair : m_passPairs) {
        const CCorrLevels d(pair.debit), c(pair.credit);
        const double amount = pair.sum;
        for (int i = 0; i < d.count; ++i)
          for (int k = 0; k < c.count; ++k) {
            // Each level of the debit account meets each of the credit's: two levels on both sides
            // give four rows, all with the full sum. Pairs sharing an upper level meet in one row,
            // so 100 and 50 make 150 there.
            auto [it, fresh] = index.try_emplace(d.level[i] + c.upper[k] + c.level[k], levels.size());
            if (fresh) levels.push_back({d.level[i], d.upper[i], c.level[k], c.upper[k], 0.0});
            levels[it->second].sum += amount;
          }
      }
      ok = corr->AppendPairs(levels) && ok;
    } else {
      for (const PassPair& pair : m_passPairs)
        ok = corr->AddCorrespondence(pair.debit, pair.credit, pair.sum) && ok;
    }
  }
  m_passRows.clear();
  m_passPairs.clear();
  m_passPairIndex.clear();
  return ok;
}

// ---- keeping in step ----------------------------------------------------------

bool CTurnSheetHandler::IsTotalRow(const std::string& node) const {
  // Expects the node as stored, at full key width; a trimmed code would not match.
  return node == (m_analytic ? kPlanTotal : kChartTotal);
}

// Parents are found from the text of the code, nearest first. A chart account has one, its first
// kUpperWidth characters, and only if a dot stands after its first character. A plan code loses
// one level at a time: if a level were 3 wide, nine characters would give prefixes of 6 and 3.
std::vector<std::string> CTurnSheetHandler::ParentsOf(std::string_view code) const {
  std::vector<std::string> parents;
  const std::string_view text = plat::Trim(code);
  const bool dotted = text.find('.', 1) != std::string_view::npos;
  if (!m_analytic) {
    if (dotted) parents.push_back(plat::Left(text, CCorrHandler::kUpperWidth));
    return parents;
  }
  const int level = CAnalPlanHandler::kLevelWidth;
  if (static_cast<int>(text.size()) > level || dotted)
    for (int k = static_cast<int>(text.size()) / level - 1; k >= 1; --k)
      parents.push_back(std::string(text.substr(0, static_cast<std::size_t>(k * level))));
  return parents;
}

// Adds the change of a lower row to the current one. Its closing is shifted, not computed, which
// keeps a group equal to the sum of its children as WalkAfter left it. The closing array holds
// debit and credit amounts, then debit and credit quantities.
void CTurnSheetHandler::ShiftRow(bool debit, double amount, double quantity, const double* closing) {
  CDbTable& t = *m_pTable;
  t.AddFieldDouble(FieldNumber(debit ? D_ACC : C_ACC), amount);
  t.AddFieldDouble(FieldNumber(D_SALDO), closing[0]);
  t.AddFieldDouble(FieldNumber(C_SALDO), closing[1]);
  if (m_analytic) {
    t.AddFieldDouble(FieldNumber(debit ? D_QACC : C_QACC), quantity);
    t.AddFieldDouble(FieldNumber(D_QSALDO), closing[2]);
    t.AddFieldDouble(FieldNumber(C_QSALDO), closing[3]);
  }
  t.Commit();
}

void CTurnSheetHandler::ApplySide(std::string_view code, bool debit, double amount, double quantity) {
  if (!SeekRow(code)) return;  // no such row: an account added after the build
  CDbTable& t = *m_pTable;
  auto value = [&](Field f) { return t.GetFieldDouble(FieldNumber(f)); };
  // Taken before the turnover is added, as ComputeClosing overwrites these fields. A closing that
  // goes from debit 100 to credit 30 gives a change of -100 and +30 for the rows above.
  const double before[4] = {value(D_SALDO), value(C_SALDO), value(D_QSALDO), value(C_QSALDO)};
  t.AddFieldDouble(FieldNumber(debit ? D_ACC : C_ACC), amount);
  if (m_analytic) t.AddFieldDouble(FieldNumber(debit ? D_QACC : C_QACC), quantity);
  ComputeClosing(t.GetFieldInt(FieldNumber(WDOP)), m_analytic);
  const double change[4] = {value(D_SALDO) - before[0], value(C_SALDO) - before[1],
                            m_analytic ? value(D_QSALDO) - before[2] : 0.0,
                            m_analytic ? value(C_QSALDO) - before[3] : 0.0};
  // The total is left out here since it is shifted once below; a parent that equals it would
  // otherwise be counted twice.
  for (const std::string& parent : ParentsOf(code))
    if (SeekRow(parent) && !IsTotalRow(SheetKey(parent))) ShiftRow(debit, amount, quantity, change);
  if (SeekRow(m_analytic ? kPlanTotal : kChartTotal)) ShiftRow(debit, amount, quantity, change);
}

// Applies the journal's current posting, or with add false takes it back by the opposite sign, so
// the record must still hold the values to be removed. True also means the posting had nothing to
// change; false means a base is not open.
bool CTurnSheetHandler::ApplyPosting(bool add) {
  CJournalHandler* journal = Journal();
  if (!journal || !journal->m_pTable || !journal->m_pTable->IsOpen()) return false;
  using J = CJournalHandler;
  CDbTable& j = *journal->m_pTable;
  auto raw = [&](J::Field f) { return j.GetFieldRaw(journal->FieldNumber(f)); };
  auto number = [&](J::Field f) { return j.GetFieldDouble(journal->FieldNumber(f)); };
  if (!j.GetLogical(journal->FieldNumber(J::B_INC))) return true;
  const double amount = number(J::SUM_VALUE);
  if (CNumCmp(amount).IsEqual(0)) return true;
  if (!m_pTable || !m_pTable->IsOpen()) {
    // The sheet's scope has ended: nothing of it is kept any more.
    Unlink();
    return false;
  }
  // Under m_control a posting with an empty or rejected side is ignored whole; otherwise an empty
  // side is passed over alone below.
  if (m_control) {
    for (bool debit : {true, false}) {
      const std::string account = raw(debit ? J::D_COUNT : J::C_COUNT);
      if (plat::Trim(account).empty()) return true;
      CAccountCode check;
      if (!check.CheckSide(CValue(account), CValue(raw(debit ? J::LD_CODE : J::LC_CODE)))) return true;
    }
  }
  const double sign = add ? 1.0 : -1.0;
  {
    CTablePlace place(*m_pTable, 1);
    for (bool debit : {true, false}) {
      const J::Field codeField =
          m_analytic ? (debit ? J::LD_CODE : J::LC_CODE) : (debit ? J::D_COUNT : J::C_COUNT);
      const std::string code(plat::Trim(raw(codeField)));
      if (code.empty()) continue;
      ApplySide(code, debit, sign * amount, sign * number(debit ? J::D_QUANT : J::C_QUANT));
    }
  }
  if (!m_analytic)
    if (auto* corr = PartnerHandler<CCorrHandler>(CCorrHandler::kBase, true))
      corr->AddCorrespondence(raw(J::D_COUNT), raw(J::C_COUNT), sign * amount);
  return true;
}
