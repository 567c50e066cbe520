/*
 * Turns a report form's formulas into rows of the result base. Calculate opens and empties the
 * bases, then walks the tree from the root key; the tree source calls EvalNode for a node after
 * its children, so a group finds its lines already calculated. While such a walk runs, PutResult
 * can append unresolved references to the second base. The constructor stores the base number in
 * the evaluator, and InUse follows that number back to the handler. The m_running stack guards
 * against circles, and m_rootKey outlives the walk.
 */
#include "forms/RepFormHandler.h"

#include <algorithm>

#include "core/Evaluator.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/NodeTextHandler.h"
#include "forms/RepFormTree.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

const char* const kNames[] = {"UP_NODE", "NODE",   "N_PP",  "ROOT",  "N_NAME", "DCODE", "PCODE",
                              "SCODE",   "FML",    "FML2",  "FML3",  "FML4",   "FML5",  "N_TBL",
                              "N_KEY",   "N_FLT",  "RINC",  "NOTRND", "FSKIP"};
// BindFieldNames fills m_fields from these names, which FieldNumber reads by Field value, so the
// names must stand in enum order. The assertion catches a differing count, not a swapped pair.
static_assert(std::size(kNames) == CRepFormHandler::kFieldCount);

// The messages of the unresolved references; a text node's first formula is
// forgiven any other failure.
bool IsReferenceError(int n) { return (n >= 790 && n <= 792) || n == kMsgCircularReference; }

// Brings a key to the field's width so that an exact seek compares it whole: "A1" in a field of 4
// becomes "A1" and two spaces. A longer key is not cut.
std::string Padded(std::string_view key, int width) {
  std::string s(plat::TrimRight(key));
  if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

}  // namespace

CRepFormHandler::CRepFormHandler(CDbTable* table) : CTblHandler(table) {
  // -1 stands for a field the base lacks; optional fields such as RINC are tested for it before
  // they are read.
  m_fields.fill(-1);
  m_treeBase = table ? table->GetTableNumber() : 0;
  if (g_pEvaluator) g_pEvaluator->m_docBase = m_treeBase;
}

void CRepFormHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  CDbTable* result = m_resultBase ? GetTable(m_resultBase) : nullptr;
  m_pResult = result;
  CDbTable* second = m_secondBase ? GetTable(m_secondBase) : nullptr;
  m_pSecond = second ? dynamic_cast<CNodeTextHandler*>(second->m_pHandler) : nullptr;
  if (CRepFormTree* tree = Tree()) tree->BindFields();
}

CRepFormHandler* CRepFormHandler::InUse() {
  if (!g_pEvaluator || g_pEvaluator->m_docBase <= 0) return nullptr;
  CDbTable* t = GetTable(g_pEvaluator->m_docBase);
  return t ? dynamic_cast<CRepFormHandler*>(t->m_pHandler) : nullptr;
}

// Only FML is looked up; the other four must follow it directly in the base. With FML at position
// 8, formula 3 is field 10.
int CRepFormHandler::FormulaField(int n) const {
  const int first = FieldNumber(FML);
  return first < 0 || n < 1 || n > 5 ? -1 : first + n - 1;
}

CRepFormTree* CRepFormHandler::Tree() const {
  return m_pTable ? dynamic_cast<CRepFormTree*>(m_pTable->m_pTreeSource) : nullptr;
}

CDbTable* CRepFormHandler::Results() const {
  CDbTable* r = m_resultBase ? GetTable(m_resultBase) : nullptr;
  // Result fields are read by position up to kResIsText, so a base with fewer than ten fields
  // counts as none.
  return r && r->IsOpen() && r->GetFieldCount() >= kResultFields ? r : nullptr;
}

bool CRepFormHandler::SeekResult(std::string_view nodeKey) const {
  CDbTable* r = Results();
  if (!r) return false;
  if (r->GetOrder() != 1) r->SetOrder(1);
  return r->Seek(Padded(nodeKey, r->FieldLen(kResKey)), true, tbl::kSeekExact);
}

int CRepFormHandler::ResultFieldDecimals() const {
  CDbTable* r = Results();
  return r ? r->GetFields()[1].decimals : 2;
}

bool CRepFormHandler::IsRunning(std::string_view nodeKey) const {
  const std::string_view key = plat::TrimRight(nodeKey);
  return std::any_of(m_running.begin(), m_running.end(),
                     [&](const std::string& k) { return plat::TrimRight(k) == key; });
}

bool CRepFormHandler::EvalNode(bool force) {
  CDbTable* t = m_pTable;
  CDbTable* r = Results();
  if (!t || !t->IsOpen() || !r || FieldNumber(NODE) < 0) return false;
  // Everything the formulas need is read first: they move both bases.
  const long treeRecord = t->GetRecNo();
  const std::string key = t->GetFieldRaw(FieldNumber(NODE));
  // A node already running has reached itself through its own references. It is refused here,
  // before its result row is touched.
  if (IsRunning(key)) return false;
  const std::string code(plat::TrimRight(t->GetFieldRaw(FieldNumber(DCODE))));
  const bool skipFormulas = FieldNumber(RINC) >= 0 && t->GetLogical(FieldNumber(RINC));
  const bool notRounded = FieldNumber(NOTRND) >= 0 && t->GetLogical(FieldNumber(NOTRND));
  std::string formulas[5];
  for (int n = 1; n <= 5; ++n)
    if (FormulaField(n) >= 0 && FormulaField(n) < t->GetFieldCount())
      formulas[n - 1] = std::string(plat::Trim(t->GetFieldRaw(FormulaField(n))));

  int decimals = ResultFieldDecimals();
  bool rounding = false;
  // Without a settings object values are stored as computed. With one, NOTRND still exempts a
  // single node from rounding.
  if (m_pSettings) {
    decimals = std::max(0, m_pSettings->ResultDecimals());
    rounding = !notRounded;
  }

  if (!SeekResult(key)) {
    if (!r->AppendBlank()) return false;
    r->SetFieldText(kResKey, key);
    if (!r->Commit()) return false;
  }
  // A formula can move the result base to another node's row, so this number brings it back after
  // each evaluation.
  const long resultRecord = r->GetRecNo();
  const bool isText = code == kTextCode;
  // A row calculated earlier in the run is reused, and the answer is true even if its error flag
  // is set.
  if (r->GetLogical(kResCalculated) && !force) return true;

  const CValue no(false);
  const CValue yes(true);
  // The row is cleared before the formulas run, so a failure leaves zeros in the later fields and
  // no values of an earlier run.
  r->PutField(kResError, &no);
  for (int n = 1; n <= 5; ++n) r->SetFieldDouble(n, 0);
  r->SetFieldText(kResText, "");
  r->PutField(kResIsText, isText ? &yes : &no);
  r->Commit();

  bool ok = true;
  if (!skipFormulas) {
    CQuietEvalErrors quiet;
    m_running.push_back(key);
    // The first failure ends the loop: if FML2 fails, the value of FML stays and fields 2 to 5
    // remain 0.
    for (int n = 1; n <= 5 && ok; ++n) {
      const std::string& formula = formulas[n - 1];
      if (formula.empty()) continue;
      CValue value;
      ok = ::EvalText(formula, &value);
      r->GoTo(resultRecord, true);
      if (!ok && isText && n == 1 && g_pEvaluator && !IsReferenceError(g_pEvaluator->m_lastError)) {
        // A word that is no formula is the text itself.
        value.SetText(formula);
        g_pEvaluator->m_lastError = 0;
        g_pEvaluator->m_detail.clear();
        ok = true;
      }
      if (!ok) {
        r->PutField(kResError, &yes);
      } else if (isText) {
        if (n == 1) r->SetFieldText(kResText, value.Deref().PlainText());
      } else if (value.Deref().IsNumber()) {
        const double d = value.Deref().GetNumber();
        r->SetFieldDouble(n, rounding ? RoundTo(d, decimals) : d);
      }
      r->Commit();
    }
    m_running.pop_back();
  }
  // Set after a failure too, so that other nodes referring to this one do not run the failing
  // formulas again.
  r->PutField(kResCalculated, &yes);
  r->Commit();
  // The walk goes on from the current tree record, which the formulas may have left.
  if (t->GetRecNo() != treeRecord) t->GoTo(treeRecord, true);
  return ok;
}

// Works in two passes: both bases are checked before either is emptied, so a shared second base
// leaves the first one intact. A result base number of 0 gives false.
bool CRepFormHandler::EmptyResults() {
  std::vector<int> bases{m_resultBase};
  if (m_writeSecond && m_secondBase) bases.push_back(m_secondBase);
  for (int base : bases) {
    CDbTable* b = base ? GetTable(base) : nullptr;
    if (!b || !b->IsOpen()) return false;
    if (b->m_shared) {
      const std::string name = b->m_alias.empty() ? std::to_string(base) : b->m_alias;
      ShowMessage(plat::LoadTemplate(kMsgResultsShared, {name}));
      return false;
    }
  }
  for (int base : bases)
    if (!GetTable(base)->Zap()) return false;
  return true;
}

bool CRepFormHandler::Calculate(std::string_view rootKey, bool useSecond, bool problemsOnly) {
  if (m_treeBase == 0 || m_resultBase == 0) return false;
  CRepFormTree* tree = Tree();
  if (!tree) return false;
  CTableUseScope scope;
  scope.Add(m_treeBase, 2);
  scope.Add(m_resultBase, 1, true);
  // Kept results switch off the second base as well. EvalNode then finds rows marked calculated
  // and fills in only the missing ones.
  m_writeSecond = useSecond && !m_keepResults && m_secondBase != 0;
  if (m_writeSecond) {
    scope.Add(m_secondBase, 1, true);
    m_problemsOnly = problemsOnly;
  } else {
    m_problemsOnly = false;
  }
  if (!scope.Open()) {
    scope.Release();
    return false;
  }
  if (!Results()) return false;
  if (!m_keepResults) {
    m_secondWritten = false;
    if (!EmptyResults()) return false;
  }
  // The root key stays the calculated document's: references made after
  // the calculation read that document.
  m_rootKey = std::string(plat::TrimRight(rootKey));
  // Both scopes undo themselves when the walk fails as well as when it succeeds, so a calculation
  // started inside another gives back the outer mode and document.
  CRepFormWalkScope walk(*tree, CRepFormTree::kModeCalculate);
  CRepFormDocScope doc(*this, m_rootKey);
  return tree->Walk(m_rootKey);
}

bool CRepFormHandler::PutResult(std::string_view text, int msgNo) {
  CRepFormTree* tree = Tree();
  if (!m_writeSecond || !tree ||
      (tree->m_mode != CRepFormTree::kModeCalculate && tree->m_mode != CRepFormTree::kModeCalculateResult))
    return false;
  // Message number 0 marks an entry that is no problem; it is dropped when only problems are
  // wanted.
  if (m_problemsOnly && msgNo == 0) return false;
  CDbTable* second = m_secondBase ? GetTable(m_secondBase) : nullptr;
  m_pSecond = second ? dynamic_cast<CNodeTextHandler*>(second->m_pHandler) : nullptr;
  if (!second || !second->IsOpen() || !m_pSecond || !m_pTable) return false;
  const std::string code = m_pTable->GetFieldRaw(FieldNumber(DCODE));
  const std::string key = m_pTable->GetFieldRaw(FieldNumber(NODE));
  if (!second->AppendBlank()) return false;
  // The node's DCODE is written as the parent key of the new row, with the node's own key below
  // it.
  second->SetFieldText(m_pSecond->FieldNumber(CNodeTextHandler::UP_NODE), code);
  second->SetFieldText(m_pSecond->FieldNumber(CNodeTextHandler::NODE), key);
  second->SetFieldText(m_pSecond->FieldOfMessage(msgNo), text);
  if (!second->Commit()) return false;
  // The view polls this flag when idle and opens the references window.
  m_secondWritten = true;
  return true;
}
