/*
 * Evaluates typed expressions and carries the outcome between runs through a store window. The
 * constructor reads the saved state, Evaluate and SpinDecimals change only the calculator's own
 * members, and Close writes them back, which is what CalculatorResult then reads. The substitution
 * mark and the font go to the store at once.
 */
#include "wnd/Calculator.h"

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

CCalculator::CCalculator(CWndBase* store, bool substitution, bool restricted)
    : m_substitution(substitution), m_store(store), m_restricted(restricted) {
  // A store that fails to load is dropped, and the later methods then skip their writes to it.
  if (m_store && !m_store->LoadDescription(false)) m_store = nullptr;
  if (!m_store) return;
  // Cleared so that a substitution from an earlier run is not taken for this one.
  m_store->m_modified = false;
  // The register keeps the rectangle in tenths of a millimetre.
  m_store->ScaleToScreen();
  // Read after the scaling, so Close compares the dialog's rectangle with one in screen units.
  m_rect = m_store->m_rect;
  m_fontText = m_store->m_fontText;
  const CValue& expression = m_store->m_workValue.Deref();
  if (!expression.IsText()) return;
  m_expression = expression.String();
  m_resultText = m_store->m_prompt;
  m_result = m_store->m_startKey;
  m_error = m_store->m_prevRow != 0;
  // Saved decimals outside 0 to 6 fall back to 2, so 9 reads as 2.
  m_decimals = m_store->m_prevCol >= 0 && m_store->m_prevCol <= kMaxDecimals ? m_store->m_prevCol : 2;
}

void CCalculator::ShowResult() {
  CValue& v = m_result.Deref();
  m_resultText.clear();
  if (v.Type() == VT_NUMBER) {
    v.SetNumberFormat(0, m_decimals);
    // The display form leaves a number that rounds to zero blank (or a
    // dash), as a grid cell does; the calculator's answer must show it.
    bool zero = false;
    const std::string plain = plat::FormatNumber(v.Number(), -1, m_decimals, &zero);
    // With two decimals 0.004 rounds to zero, and the plain text is shown instead.
    if (zero) {
      m_resultText = plat::TrimLeft(plain);
      return;
    }
  }
  v.FormatTo(m_resultText, false, true);
}

bool CCalculator::Evaluate() {
  CQuietEvalErrors quiet;
  CValue result;
  bool ok = false;
  if (m_restricted && g_pEvaluator) {
    CRestrictedMode restricted(*g_pEvaluator);
    ok = EvalText(m_expression, &result);
  } else {
    ok = EvalText(m_expression, &result);
  }
  if (!ok) {
    m_error = true;
    m_result.Clear();
    // The message takes the result's place; SpinDecimals sees the error flag and leaves it
    // standing.
    EvalErrorText(m_resultText, EvalGetLastError(), nullptr);
    return false;
  }
  m_error = false;
  m_result.Clear();
  m_result.Assign(result.Deref());
  ShowResult();
  return true;
}

void CCalculator::SpinDecimals(int step) {
  int next = m_decimals + step;
  // The wrap is not a modulo: 5 with a step of 3 makes 8, which gives 0.
  if (next < 0) next = kMaxDecimals;
  if (next > kMaxDecimals) next = 0;
  m_decimals = next;
  if (!m_error) ShowResult();
}

bool CCalculator::Substitute() {
  if (!Evaluate()) return false;
  if (m_store) m_store->m_modified = true;
  return true;
}

bool CCalculator::CtrlEnter() {
  if (m_substitution) return Substitute();
  Evaluate();
  return false;
}

void CCalculator::Close(const plat::Rect& rect) {
  if (!m_store) return;
  if (!(rect == m_store->m_rect)) {
    m_store->m_rect = rect;
    m_store->m_layoutChanged = true;
  }
  m_store->m_workValue.Clear();
  m_store->m_workValue.Assign(CValue(m_expression));
  m_store->m_prompt = m_resultText;
  m_store->m_startKey.Clear();
  m_store->m_startKey.Assign(m_result);
  // The constructor reads any nonzero value back as an error.
  m_store->m_prevRow = m_error ? 1 : 0;
  m_store->m_prevCol = m_decimals;
}

void CCalculator::SetFontText(const std::string& text) {
  m_fontText = text;
  if (!m_store) return;
  m_store->m_fontText = text;
  m_store->m_layoutChanged = true;
}

namespace {
constexpr int kViewOnlyAccess = 2;

CWndBase* StoreWindow() {
  return g_pSystemApp ? g_pSystemApp->GetWindow(CCalculator::kStoreWindow) : nullptr;
}
}  // namespace

bool RunCalculator(bool substitution, const CWndBase* from) {
  CCalculator calc(StoreWindow(), substitution, from && from->m_access == kViewOnlyAccess);
  g_ModalBoxShown = true;
  return plat::WndDialogs().CalculatorDialog(calc);
}

CValue CalculatorResult() {
  CValue result;
  if (CWndBase* store = StoreWindow()) result.Assign(store->m_startKey.Deref());
  return result;
}
