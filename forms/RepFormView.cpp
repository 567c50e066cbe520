/*
 * Shows a report form with its results and passes the user's entries back to the tree. CanShow
 * registers the view as the handler's settings object, calculates, and relates the tree to the
 * result rows; closing or destroying the view withdraws it. ReadCell decides for each result
 * column whether the formula or the number is shown, and OnColumn uses that decision to choose
 * between editing the formula and storing a typed number. In a read-only window HasNumberEntry,
 * CanEdit and OnEndEdit together open a single number cell for entry and lock the window again.
 */
#include "forms/RepFormView.h"

#include <cctype>

#include "app/Period.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/RepFormTree.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/Column.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr std::string_view kTypedPrefix = "GETNUMBER";
// The access of a user who may only view a window.
constexpr int kViewOnlyAccess = 2;

std::string FieldText(CDbTable* t, std::string_view name) {
  if (!t || !t->IsOpen()) return "";
  return std::string(plat::Trim(t->GetFieldRawByName(name)));
}

}  // namespace

// Start and end keys are joined, so a change of either date makes the text differ. Without a
// period it is empty.
std::string WorkingPeriodText() {
  if (!g_pPeriod) return "";
  return g_pPeriod->m_start.DateKey() + g_pPeriod->m_end.DateKey();
}

CRepFormView::~CRepFormView() { LeaveSettings(); }

CRepFormHandler* CRepFormView::Handler() const {
  CDbTable* t = m_treeBase ? GetTable(m_treeBase) : nullptr;
  return t ? dynamic_cast<CRepFormHandler*>(t->m_pHandler) : nullptr;
}

CTblWnd* CRepFormView::Window() const { return dynamic_cast<CTblWnd*>(m_pOwner); }

// True when this window was opened from the window numbered m_ownWindow; a number of 0 never
// matches.
bool CRepFormView::IsOwn() const {
  const CWndBase* opener = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  return opener && m_ownWindow != 0 && opener->m_number == m_ownWindow;
}

bool CRepFormView::IsReportWindowOpen() const { return m_pOwner && m_pOwner->m_open; }

void CRepFormView::LeaveSettings() {
  CRepFormHandler* h = Handler();
  // Another view may have registered itself since, and its pointer must stay. The test also makes
  // the second call, from the destructor after OnClose, harmless.
  if (h && h->m_pSettings == this) h->m_pSettings = nullptr;
}

bool CRepFormView::CanShow(int) {
  CRepFormHandler* h = Handler();
  if (!h || !m_pNodeBase || !m_pOwner) return false;
  const bool again = m_shownOnce;
  const bool own = IsOwn();
  m_code = FieldText(own && m_pOwnBase ? m_pOwnBase : m_pNodeBase, "CODE");
  // Decimals and panel count are read on the first show only; later shows keep them, while the
  // code is read anew every time.
  if (!again) {
    if (own) {
      m_decimals = h->ResultFieldDecimals();
      m_panelCount = 0;
    } else {
      m_textReport = m_code == CRepFormHandler::kTextCode;
      m_decimals = m_pNodeBase->GetFieldIntByName("R_DEC");
      m_panelCount = m_pNodeBase->GetFieldIntByName("R_FMT");
    }
    m_period = WorkingPeriodText();
    m_firstResultColumn = -1;
  } else if (WorkingPeriodText() != m_period && own) {
    // Kept results belong to the old period. Dropping the flag makes Calculate empty the base and
    // compute every row again.
    h->m_keepResults = false;
    m_period = WorkingPeriodText();
  }
  m_shownOnce = true;
  m_panel = 0;
  SetSysVar(SysVar::CUR_FMT, CValue(0));

  // Must precede Calculate, since EvalNode takes its decimals and the decision to round from the
  // settings object.
  h->m_pSettings = this;
  CDbTable* tree = h->m_pTable;
  tree->ClearRelations();
  Prepare();
  // The outcome is not tested: the window opens even when the calculation failed.
  h->Calculate(m_code, m_useSecond, m_problemsOnly);
  if (h->m_resultBase) tree->SetRelation("NODE", h->m_resultBase);

  m_pOwner->m_panelSwitching = !m_textReport && m_panelCount != 0;
  const CWndBase* opener = m_pOwner->m_pCaller;
  m_pOwner->m_readOnly = opener && opener->m_readOnly;
  // Remembers the lock inherited from the opener, because CanEdit lifts it for one entry and
  // OnEndEdit restores it from here.
  m_readOnlyValue = m_pOwner->m_readOnly;
  return true;
}

int CRepFormView::FilterAction(int action) {
  if (action == kActionEdit && m_pOwner && m_pOwner->m_readOnly && !HasNumberEntry())
    return kActionRefused;
  return action;
}

bool CRepFormView::BeforeReload() {
  NameResultColumns();
  return true;
}

void CRepFormView::NameResultColumns() {
  CTblWnd* w = Window();
  // The columns are named once; the index found stays until the view's first show resets it.
  if (!w || m_noResultColumns || m_firstResultColumn >= 0) return;
  for (int i = 0; i < w->GetColumnCount(); ++i)
    if (w->m_columns[static_cast<std::size_t>(i)].MatchName(kFirstResultColumn)) {
      m_firstResultColumn = i;
      break;
    }
  if (m_firstResultColumn < 0) return;
  // Every column from the first result column to the last counts as a result: with 8 columns and
  // the first at index 3 there are 5. The mode vector gets one element more because it is indexed
  // from 1.
  const int count = w->GetColumnCount() - m_firstResultColumn;
  m_formulaMode.assign(static_cast<std::size_t>(count) + 1, false);
  CDbTable* headings = m_pOwner->m_pCaller ? m_pOwner->m_pCaller->m_pTable : nullptr;
  const int first = headings && headings->IsOpen() ? headings->FieldIndex("COL1") : -1;
  for (int n = 1; n <= count; ++n) {
    CColumn& c = w->m_columns[static_cast<std::size_t>(m_firstResultColumn + n - 1)];
    // Every result column reaches OnColumn with its number.
    c.m_setNumber = static_cast<std::uint8_t>(n);
    if (first < 0) continue;
    // Headings come from the opener's record, in fields that follow COL1: column 3 reads the
    // second field after it. An empty or absent one gives a numbered default.
    const int field = first + n - 1;
    const std::string text =
        field < headings->GetFieldCount() ? std::string(plat::Trim(headings->GetFieldRaw(field))) : "";
    c.m_heading = text.empty() ? std::string("Результат "_w) + std::to_string(n) : text;
  }
}

int CRepFormView::FormulaField(int n) const {
  CRepFormHandler* h = Handler();
  return h ? h->FormulaField(n) : -1;
}

void CRepFormView::OnColumn(int, CValue* out, CValue* in, bool clearing) {
  CTblWnd* w = Window();
  CRepFormHandler* h = Handler();
  if (!w || !h || m_firstResultColumn < 0) return;
  // Turns the window column into a result number: column 4 with the first result at 3 is result 2,
  // held in FML2 and in result field 2.
  const int n = w->m_colInWork - m_firstResultColumn + 1;
  const int field = FormulaField(n);
  CDbTable* tree = h->m_pTable;
  CDbTable* res = h->Results();
  if (n < 1 || n > 5 || field < 0 || !tree || !res) return;
  if (static_cast<std::size_t>(n) >= m_formulaMode.size()) m_formulaMode.resize(static_cast<std::size_t>(n) + 1, false);
  const std::string node = tree->GetFieldRaw(h->FieldNumber(CRepFormHandler::NODE));
  // A missing or empty input value means the cell is being read, unless the call clears it.
  const bool reading = !in || in->Deref().Type() == VT_EMPTY;
  if (reading && !clearing) {
    CValue value;
    ReadCell(n, &value);
    if (out) *out = value;
    return;
  }
  // This is the mode left by the last ReadCell of the column outside printing, so a cell has to be
  // read before it is edited.
  const bool formulaMode = m_formulaMode[static_cast<std::size_t>(n)];
  if (clearing && formulaMode) {
    tree->SetFieldText(field, "");
    tree->Commit();
    // The result is zeroed by hand because clearing a formula does not evaluate the node.
    if (h->SeekResult(node)) {
      res->SetFieldDouble(n, 0);
      res->Commit();
    }
    return;
  }
  if (formulaMode) {
    EditFormula(n);
  } else if (in) {
    Store(n, in->Deref());
  }
}

void CRepFormView::ReadCell(int n, CValue* out) {
  CRepFormHandler* h = Handler();
  CDbTable* tree = h ? h->m_pTable : nullptr;
  CDbTable* res = h ? h->Results() : nullptr;
  const int field = FormulaField(n);
  if (!tree || !res || field < 0 || n < 1 || n > 5) return;
  if (static_cast<std::size_t>(n) >= m_formulaMode.size()) m_formulaMode.resize(static_cast<std::size_t>(n) + 1, false);
  const std::string node = tree->GetFieldRaw(h->FieldNumber(CRepFormHandler::NODE));
  const std::string formula(plat::Trim(tree->GetFieldRaw(field)));
  bool formulaMode = false;
  // Printing always shows the results.
  if (!SysVarLogical(SysVar::Is_Print)) {
    std::string upper = formula;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // An editable window shows formulas throughout. A read-only one shows the number where the
    // formula begins with GETNUMBER in any letter case, so "getnumber,12" appears as its result
    // while other formulas, and empty ones, appear as text.
    formulaMode = !m_readOnlyValue || !upper.starts_with(kTypedPrefix);
    m_formulaMode[static_cast<std::size_t>(n)] = formulaMode;
  }
  if (formulaMode) {
    *out = CValue(formula);
  } else if (h->SeekResult(node)) {
    res->GetField(n, out);
  } else {
    *out = CValue(0);
  }
}

void CRepFormView::Store(int n, const CValue& typed) {
  CRepFormHandler* h = Handler();
  CDbTable* tree = h->m_pTable;
  CDbTable* res = h->Results();
  const std::string node = tree->GetFieldRaw(h->FieldNumber(CRepFormHandler::NODE));
  CValue value(typed);
  // The format is set before the text is made, so the number in the formula carries the decimals
  // of the result field.
  value.SetNumberFormat(0, res->GetFields()[static_cast<std::size_t>(n)].decimals);
  if (h->SeekResult(node)) {
    res->PutField(n, &value);
    res->Commit();
  }
  // The typed number replaces the node's formula, with 12 becoming "GETNUMBER,12". The prefix is
  // what lets ReadCell show the cell as a number later.
  tree->SetFieldText(FormulaField(n), std::string(kTypedPrefix) + "," + value.Text());
  tree->Commit();
}

void CRepFormView::EditFormula(int n) {
  CRepFormHandler* h = Handler();
  CDbTable* tree = h->m_pTable;
  CDbTable* res = h->Results();
  const int field = FormulaField(n);
  CValue value(std::string(plat::TrimRight(tree->GetFieldRaw(field))));
  CCodeArray check;
  // An empty or uncompilable check expression means that the input window gets no check.
  const bool hasCheck = !m_checkExpr.empty() && EvalCompileBlock(m_checkExpr, check);
  if (!AskFormula(&value, tree->FieldLen(field), hasCheck ? &check : nullptr)) return;
  const std::string formula(plat::Trim(value.Deref().TextView()));
  // The formula is saved before it is tried, so one that fails stays in the tree for correction.
  tree->SetFieldText(field, formula);
  tree->Commit();
  const std::string node = tree->GetFieldRaw(h->FieldNumber(CRepFormHandler::NODE));
  CValue result;
  // The syntax check shows its errors after the run.
  const bool ok = formula.empty() || EvalText(formula, &result);
  if (ok) {
    // Forced, because the row is already marked calculated. An empty formula also comes here,
    // which resets its value to 0. Groups above this node keep their values until the next
    // calculation.
    h->EvalNode(true);
  } else if (h->SeekResult(node)) {
    const CValue yes(true);
    // Only the error flag changes; the values of the last successful evaluation remain in the row.
    res->PutField(CRepFormHandler::kResError, &yes);
    res->Commit();
  }
}

bool CRepFormView::AskFormula(CValue* value, int length, CCodeArray* check) {
  return g_pSystemApp && g_pSystemApp->InputValue(std::string("Формула"_w).c_str(), value, 'C', length, 0,
                                                  check, nullptr, nullptr, false);
}

bool CRepFormView::HasNumberEntry() {
  CTblWnd* w = Window();
  if (!w || !m_pOwner->m_readOnly || m_pOwner->m_access == kViewOnlyAccess) return false;
  const int col = m_pOwner->m_curCol;
  if (col < 0 || col >= w->GetColumnCount()) return false;
  if (w->m_columns[static_cast<std::size_t>(col)].m_type != 'N') return false;
  CValue value;
  // The five result columns are read through ReadCell, which returns text for a formula and so
  // refuses the entry. It also refreshes the column's mode, which OnColumn then uses.
  if (m_firstResultColumn >= 0 && col >= m_firstResultColumn && col - m_firstResultColumn < 5)
    ReadCell(col - m_firstResultColumn + 1, &value);
  else
    w->GetColumnValue(value, col);
  return value.Deref().IsNumber();
}

bool CRepFormView::CanEdit(bool) {
  if (m_pOwner && HasNumberEntry()) m_pOwner->m_readOnly = false;
  return true;
}

void CRepFormView::OnEndEdit() {
  if (m_pOwner) m_pOwner->m_readOnly = m_readOnlyValue;
}

bool CRepFormView::SwitchPanel() {
  // m_panelCount is the highest panel number: with 2 the panels run 0, 1, 2 and back to 0, and
  // with 0 the panel stays at 0.
  m_panel = m_panel >= m_panelCount ? 0 : m_panel + 1;
  SetSysVar(SysVar::CUR_FMT, CValue(m_panel));
  if (m_pOwner) m_pOwner->m_reloadPending = true;
  return true;
}

void CRepFormView::OnIdleUpdate() {
  CRepFormHandler* h = Handler();
  if (!h || !h->m_secondWritten) return;
  // Cleared before the window opens, so one calculation opens it at most once, even if idle
  // processing runs again meanwhile.
  h->m_secondWritten = false;
  if (m_refsWindow && g_pSystemApp) g_pSystemApp->OpenWindow(m_refsWindow, m_pOwner, false);
}

void CRepFormView::OnClose() {
  CRepFormHandler* h = Handler();
  CWndBase* opener = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  if (h && opener) {
    // After a fresh calculation of its own report the opener must reload and reopen. Otherwise a
    // reload is enough, and only if the period changed while this window was shown.
    if (!h->m_keepResults && IsOwn()) {
      opener->m_reloadPending = true;
      opener->m_reopenPending = true;
    } else if (WorkingPeriodText() != m_period) {
      opener->m_reloadPending = true;
    }
  }
  LeaveSettings();
}
