// The pages of a print run: setting it up, starting a page and going back to
// one, and the page variables _V0 to _V19 kept for every page.
#include <string>

#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "forms/BlankWnd.h"

namespace {

constexpr int kPageVarCount = 20;

std::string PageVarName(int i) { return "_V" + std::to_string(i); }

// The variable of a symbol number, null when it is none.
CSymbol* PageVar(int index) {
  if (index < 0) return nullptr;
  CSymbol* symbol = EvalGetVar(index);
  return symbol && symbol->kind == SYM_VARIABLE ? symbol : nullptr;
}

// With on place, a table window without selected rows goes back to the row
// that was current when the form opened.
void PutOnPlace(const CBlankWnd& w, CWndBase& linked) {
  if (w.m_onPlace && linked.m_selCount == 0 && (linked.m_kind == 2 || linked.m_kind == 3))
    linked.SetCurrentRow(w.m_linkedRow);
}

}  // namespace

bool CBlankWnd::BeginPrinting(bool full) {
  m_copies = SysVarInt(SysVar::Copy_Print);
  m_firstPagePending = true;
  m_currentPage = 1;
  SetSysVar(SysVar::Pg_Count, CValue(1));
  m_firstPage = SysVarInt(SysVar::Pg_Start);
  m_lastPage = SysVarInt(SysVar::Pg_Finish);

  GoFirstRow();
  SetSysVarLogical(SysVar::Repit, false);
  SetSysVarLogical(SysVar::IsLast, false);
  m_keepFoot = SysVarLogical(SysVar::KeepFoot);

  CWndBase* linked = LinkedWindow();
  if (linked) {
    // Formulas without an alias read the printed window's base. The scope
    // of the form window gives the earlier current base back at its close.
    if (linked->m_pTable) g_CurBase = linked->m_pTable->GetTableNumber();
    if (full) {
      linked->Build(true);
    } else {
      linked->RestoreLevel(1);
      if (m_modified) linked->Build(true);
    }
    PutOnPlace(*this, *linked);
  }
  if (m_keepPageVars && m_pageVars.ArrayCount() > 1) m_pageVars.ArrayResize(1);
  m_pageFirstRows.assign(1, 0);
  return linked && !linked->m_endOfRows;
}

void CBlankWnd::SetPage(int n) {
  CWndBase* linked = LinkedWindow();
  if (n < 1 || !linked || linked->GetLevelCount() < n) return;
  m_currentPage = n;
  SetSysVar(SysVar::Pg_Count, CValue(n));
  linked->RestoreLevel(n);
  // Page 1's level is the one the build saved, on the first row.
  if (n == 1) PutOnPlace(*this, *linked);
  if (m_keepPageVars && m_pageVars.ArrayCount() >= n) RestoreVars(*m_pageVars.ArrayItem(n - 1));
  if (static_cast<int>(m_pageFirstRows.size()) >= n)
    SetCurrentRow(m_pageFirstRows[static_cast<std::size_t>(n - 1)]);
}

void CBlankWnd::BeginPage(int n) {
  if (n < 1) return;
  if (CWndBase* linked = LinkedWindow()) linked->SaveLevel(n);
  if (m_keepPageVars && m_pageVars.ArrayCount() < n) {
    CValue vars;
    StoreVars(vars);
    m_pageVars.ArrayAdd(vars);
  }
  if (static_cast<int>(m_pageFirstRows.size()) < n) {
    const int previous = m_pageFirstRows.empty() ? 0 : m_pageFirstRows.back();
    const CBlankRow* current = GetRow(-1);
    int first = previous;
    if (current && current->m_function == kRowNewSheet) first = m_curRow;
    else if (SysVarLogical(SysVar::Repit)) first = 0;
    m_pageFirstRows.resize(static_cast<std::size_t>(n), previous);
    m_pageFirstRows.back() = first;
  }
  SetSysVarLogical(SysVar::Repit, false);
  m_blockStarts.clear();
  m_blockRepeats.clear();
}

void CBlankWnd::StoreVars(CValue& out) {
  // Names not found are looked up again at every call: a later form may
  // declare them.
  if (m_varEvaluator != g_pEvaluator || m_varIndexes.size() != kPageVarCount) {
    m_varIndexes.assign(kPageVarCount, -1);
    m_varEvaluator = g_pEvaluator;
  }
  out.Clear();
  out.MakeArray(kPageVarCount);
  for (int i = 0; i < kPageVarCount; ++i) {
    int& index = m_varIndexes[static_cast<std::size_t>(i)];
    if (!PageVar(index)) index = EvalFindVar(PageVarName(i));
    if (CSymbol* symbol = PageVar(index)) out.ArrayItem(i)->Assign(symbol->value.Deref());
  }
}

void CBlankWnd::RestoreVars(const CValue& vars) {
  const CValue& v = vars.Deref();
  if (!v.ArrayPtr()) return;
  const int n = std::min(v.ArrayCount(), kPageVarCount);
  for (int i = 0; i < n; ++i)
    if (CSymbol* symbol = PageVar(EvalFindVar(PageVarName(i)))) symbol->value.Assign(*v.ArrayItem(i));
}

void CBlankWnd::SavePageVars() {
  if (!SysVarLogical(SysVar::Save_Vars) || m_currentPage < 1) return;
  if (m_pageVars.ArrayCount() < m_currentPage) return;
  StoreVars(*m_pageVars.ArrayItem(m_currentPage - 1));
}
