// The entry points through which the rest of the system reaches the
// expression language, and the showing of its errors.
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "platform/StringTable.h"

namespace {

bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// A text whose first character is '*' is a comment, taken as the empty text.
bool IsCommentText(std::string_view text) {
  // Leading blanks are skipped before the test, so "  * note" counts as a comment. Text made of
  // blanks alone runs off the loop and gives false, which is why the callers test IsBlankText as
  // well.
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '*';
  }
  return false;
}

}  // namespace

bool EvalCompile(std::string_view text, CCodeArray& code) {
  // With no evaluator the array is emptied, so the caller cannot go on to run code left from an
  // earlier compile.
  if (!g_pEvaluator) {
    code.RemoveAll();
    return false;
  }
  return g_pEvaluator->Compile(text, code);
}

bool EvalCompileBlock(std::string_view text, CCodeArray& code) {
  if (!g_pEvaluator) {
    code.RemoveAll();
    return false;
  }
  return g_pEvaluator->CompileBlock(text, code);
}

bool EvalHasCode(const CCodeArray& code) { return code.HasCode(); }
bool EvalHasCode(const CCodeArray* code) { return code && code->HasCode(); }
bool EvalHasFailed(const CCodeArray& code) { return code.HasFailed(); }
bool EvalHasFailed(const CCodeArray* code) { return code && code->HasFailed(); }

bool EvalCode(CCodeArray& code, CValue* result, int count, CValue* a1, CValue* a2, CValue* a3,
              CValue* a4, CValue* a5) {
  return g_pEvaluator && g_pEvaluator->Execute(code, result, count, a1, a2, a3, a4, a5);
}

bool EvalText(std::string_view text, CValue* result, int count, CValue* a1, CValue* a2,
              CValue* a3, CValue* a4, CValue* a5) {
  return g_pEvaluator && g_pEvaluator->EvalText(text, result, count, a1, a2, a3, a4, a5);
}

// Blank and comment texts are true even before the evaluator exists, so an absent condition lets
// things through. A failed evaluation or a result that is not logical gives false.
bool EvalCondition(std::string_view text) {
  if (IsBlankText(text) || IsCommentText(text)) return true;
  if (!g_pEvaluator) return false;
  CValue v;
  if (!g_pEvaluator->EvalText(text, &v)) return false;
  const CValue& d = v.Deref();
  return d.Type() == VT_LOGICAL && d.GetLogical();
}

bool EvalRunText(std::string_view text, CValue* a1, CValue* a2, CValue* a3) {
  if (IsBlankText(text) || IsCommentText(text)) return true;
  CEvaluator* ev = g_pEvaluator;
  if (!ev) return false;
  // Showing is switched off while compiling and running, and the caller's setting is put back
  // before the single message at the end.
  const bool was = ev->m_showErrors;
  ev->m_showErrors = false;
  CCodeArray code;
  bool ok = ev->Compile(text, code);
  // A compile can succeed and leave no code; Execute is then skipped and the result stays true.
  if (ok && code.HasCode()) ok = ev->Execute(code, nullptr, 3, a1, a2, a3);
  ev->m_showErrors = was;
  if (!ok && was) {
    EvalShowError(ev->m_lastError, ev->m_detail.c_str());
    // The pending error is dropped once it has been shown; when showing was off it stays set.
    ev->m_pendingError = 0;
  }
  return ok;
}

CSymbol* EvalGetVar(int index) {
  CEvaluator* ev = g_pEvaluator;
  if (!ev) return nullptr;
  CSymbol* s = ev->Symbol(index);
  // An index without a symbol falls back to symbol 1, so the caller may get a variable it did not
  // ask for.
  return s ? s : ev->Symbol(1);
}

int EvalFindVar(std::string_view name) {
  if (!g_pEvaluator || name.empty()) return -1;
  return g_pEvaluator->FindSymbolIndex(name);
}

bool EvalShowErrors(bool show) {
  if (!g_pEvaluator) return false;
  // The old setting is returned so that a caller can restore it afterwards.
  bool was = g_pEvaluator->m_showErrors;
  g_pEvaluator->m_showErrors = show;
  return was;
}

int EvalGetLastError() { return g_pEvaluator ? g_pEvaluator->m_lastError : 0; }

void EvalErrorText(std::string& out, int number, const char* detail) {
  out.clear();
  if (number == 0) return;
  out = plat::LoadString(number);
  // A number with no text of its own gives string 543 alone, and the detail is dropped.
  if (out.empty()) {
    out = plat::LoadString(543);
    return;
  }
  if (detail) {
    out += '\n';
    out += detail;
  }
}

void EvalShowError(int number, const char* detail) {
  if (number == 0) return;
  std::string text;
  EvalErrorText(text, number, detail);
  ShowMessage(text);
}

void EvalResetFieldRefs(CCodeArray* code) {
  if (!code || !code->HasCode()) return;
  for (int i = 0; i < code->GetSize(); ++i)
    if ((*code)[i].handler == &CEvaluator::OpLoadField) (*code)[i].aux = 0;
}
