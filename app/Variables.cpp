// CSystemApp::LoadVariables and SaveVariables: the variables bases 12 (the
// global variables) and 14 (the organisation's). A text that fails, or that
// an earlier load marked with "*", never changes an existing variable.
#include <string>

#include "app/Period.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

constexpr int kGlobalBase = 12;
constexpr int kFirmBase = 14;
constexpr int kMsgNoSymbolRoom = 533;     // "Мало памяти для переменных!"
constexpr int kMsgFunctionName = 550;     // the variable is named like a function
constexpr int kMsgNoLiteral = 551;        // the value cannot be written back

std::string FieldText(const CDbTable& t, int field) {
  return std::string(plat::TrimRight(t.GetFieldString(field)));
}

// The literal the compiler reads back as the same value; false for a value
// without one.
bool Literal(const CValue& value, std::string& out) {
  const CValue& v = value.Deref();
  out.clear();
  if (v.IsText()) {
    out = TextLiteral(v.TextView());
    return true;
  }
  switch (v.Type()) {
    case VT_LOGICAL:
      out = v.GetLogical() ? ".T." : ".F.";
      return true;
    case VT_NUMBER:
    case VT_NUMBER1:
      out = std::string(plat::Trim(plat::FormatNumber(v.GetNumber(), 0, v.Decimals())));
      return true;
    case VT_DATE:
      out = "CTOD(\"" + std::string(v.DateChars()) + "\")";
      return true;
    default:
      return false;
  }
}

// The compiler reads a line feed as a blank and stops at a zero byte.
bool ReadsBack(const CValue& value) {
  const CValue& v = value.Deref();
  return !v.IsText() || v.TextView().find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos;
}

}  // namespace

bool CSystemApp::LoadVariables(bool global) {
  const int base = global ? kGlobalBase : kFirmBase;
  CTableUseScope scope(base, 1);
  // Base 12 must exist; the organisation's base 14 is made from its templates.
  if (!scope.Open(false, !global, false)) return false;
  CDbTable& t = *GetTable(base);
  const int name = t.FieldIndex("VAR_NAME"), text = t.FieldIndex("VAR_VALUE"),
            time = t.FieldIndex("VAR_TIME");
  CEvaluator* ev = g_pEvaluator;
  if (!ev) return false;
  if (time >= 0 && g_pPeriod) {
    g_pPeriod->m_varIndexes.clear();
    g_pPeriod->m_varTexts.clear();
  }
  bool roomShown = false;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    const std::string var = FieldText(t, name);
    if (var.empty()) continue;
    std::string expr = FieldText(t, text);
    // A marked text is a comment to the compiler, which would give the empty text.
    const bool marked = expr.starts_with('*');
    CValue value;
    const bool ok = !marked && ev->EvalText(expr, &value);
    if (!ok && !marked) {
      expr.insert(0, 1, '*');
      t.SetFieldText(text, expr);
    }
    int index = -1;
    CSymbol* existing = ev->FindSymbol(var);
    if (existing && existing->kind != SYM_VARIABLE && existing->kind != SYM_NONE) {
      ShowMessage(plat::LoadTemplate(kMsgFunctionName, {var}));
      continue;
    }
    if (ok || !existing) {
      const CValue empty;
      index = ev->SetVar(var, ok ? &value : &empty);
    } else {
      index = ev->FindSymbolIndex(var);
    }
    if (index < 0) {
      if (!roomShown) ShowMessage(nullptr, kMsgNoSymbolRoom);
      roomShown = true;
      continue;
    }
    if (time >= 0 && g_pPeriod && t.GetLogical(time)) {
      g_pPeriod->m_varIndexes.push_back(index);
      g_pPeriod->m_varTexts.push_back(expr);
    }
  }
  return true;
}

bool CSystemApp::SaveVariables() {
  CTableUseScope scope(kGlobalBase, 1);
  if (!scope.Open(false, false, false)) return false;
  CDbTable& t = *GetTable(kGlobalBase);
  const int name = t.FieldIndex("VAR_NAME"), text = t.FieldIndex("VAR_VALUE"),
            write = t.FieldIndex("V_WRITE");
  CEvaluator* ev = g_pEvaluator;
  if (!ev || write < 0) return true;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    const std::string var = FieldText(t, name);
    if (var.empty() || !t.GetLogical(write)) continue;
    CSymbol* s = ev->FindSymbol(var);
    if (!s || s->kind != SYM_VARIABLE) continue;
    std::string literal;
    if (!Literal(s->value, literal)) continue;  // no literal: the record stays
    if (!ReadsBack(s->value) || static_cast<int>(literal.size()) > t.FieldLen(text)) {
      ShowMessage(plat::LoadTemplate(kMsgNoLiteral, {var}));
      continue;
    }
    t.SetFieldText(text, literal);
  }
  return true;
}
