// The expression machine: runs a compiled CCodeArray on the value stack.
//
// Slot 0 is the result slot; the values of a run lie from its frame base up.
// No operation takes a value below the frame base, so a malformed or nested
// text never reaches the values of an outer run.
#include <algorithm>
#include <cmath>

#include "core/Evaluator.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

bool IsParamItem(const CCodeItem& it) {
  return it.opcode == 20 && it.handler == &CEvaluator::OpPushValue;
}

// Replaces slot by value (never writing through a reference it holds).
void Replace(CValue& slot, CValue&& value) {
  slot.Clear();
  slot = std::move(value);
}

bool IsBinaryOperator(const CCodeItem& it) {
  if (it.handler != &CEvaluator::OpOperator) return false;
  const int op = it.opcode;
  return (op >= 1 && op <= 6 && op != 3) || (op >= 11 && op <= 19) || op == 29;
}

bool IsComparison(const CCodeItem& it) {
  const int op = it.opcode;
  return it.handler == &CEvaluator::OpOperator && ((op >= 11 && op <= 17) || op == 29);
}

// Whether the value pushed by item `it` is only read before it leaves the
// stack: it is the right operand of the next operator, or the left operand of
// a comparison with a literal. Such a text need not be copied.
bool OnlyRead(const CCodeItem* it) {
  const CCodeItem& next = it[1];
  if (IsBinaryOperator(next)) return true;
  return next.handler == &CEvaluator::OpPushValue && next.opcode == 0 && IsComparison(it[2]);
}

// Copies value into dst, as Assign does; numbers and logicals, the values of
// nearly every run, take the short way.
inline void CopyInto(CValue& dst, const CValue& value) {
  const CValue& v = value.Deref();
  if (dst.Type() != VT_REF) {
    switch (v.Type()) {
      case VT_NUMBER: dst.SetNumber(v.Number(), v.Length(), v.Decimals()); return;
      case VT_LOGICAL: dst.SetLogical(v.GetLogical()); return;
      default: break;
    }
  }
  dst.Assign(v);
}

void ReplaceCopy(CValue& slot, const CValue& value) {
  CValue copy(value);
  Replace(slot, std::move(copy));
}

}  // namespace

// ---- helpers -----------------------------------------------------------------

void CEvaluator::PushEmpty() {
  if (m_top >= kStackLimit) ThrowEvalError(545);
  CValue& slot = Slot(++m_top);
  if (slot.Type() != VT_EMPTY) slot.Clear();
}

// A slot for an operation that sets it at once: every setter frees what a
// stale value held, but one that is a reference must not be written through.
CValue& CEvaluator::PushRaw() {
  if (m_top >= kStackLimit) ThrowEvalError(545);
  CValue& slot = Slot(++m_top);
  if (slot.Type() == VT_REF) slot.Clear();
  return slot;
}

void CEvaluator::Need(int count) {
  if (m_top - count + 1 < m_frameBase) ThrowEvalError(519);
}

// An operator's result replaces a reference in its slot; the value referred
// to is never changed.
void CEvaluator::Materialize(CValue& slot) {
  if (slot.Type() == VT_REF) {
    CValue copy(slot);
    Replace(slot, std::move(copy));
  }
}

void CEvaluator::ApplyIncDec(int code, bool before, CValue& value) {
  if (before ? (code == 24) : (code == 32)) value.Increment();
  else if (before ? (code == 25) : (code == 33)) value.Decrement();
}

void CEvaluator::CollectArgs(CArgList& list, int count) {
  list.SetSize(count);
  for (int i = 0; i < count; ++i) list.Set(i, &Slot(m_top + 1 + i));
}

// The value that a variable or parameter stack reference names, or null for
// a bad index; a parameter's slot lies below `limit`.
CValue* CEvaluator::Referred(const CValue& ref, int limit) noexcept {
  const int index = ref.StackRefIndex();
  if (ref.StackRefKind() == SR_VARIABLE)
    return index >= 0 && index <= m_lastSymbol ? &m_symbols[static_cast<std::size_t>(index)].value
                                               : nullptr;
  const int slot = m_frameBase + index;
  return index >= 0 && slot < limit ? &Slot(slot) : nullptr;
}

void CEvaluator::EmptyFailed(CCodeArray& code) {
  code.m_items.clear();
  code.m_failed = true;
  code.m_emptyPending = false;
}

// Whether a jump item jumps; 28 takes the tested value off.
bool CEvaluator::JumpTest(int opcode) {
  if (opcode == 21) return true;
  Need(1);
  const CValue& top = Slot(m_top).Deref();
  bool truth = top.Type() == VT_LOGICAL && top.GetLogical();
  switch (opcode) {
    case 22: return truth;
    case 23: return !truth;
    case 28: --m_top; return !truth;
    default: return false;
  }
}

// ---- running -------------------------------------------------------------------

bool CEvaluator::Run(CCodeArray& code) {
  m_pendingError = 0;
  m_detail.clear();
  if (code.GetSize() < 2) return false;

  const int savedBase = m_curBase;
  CCodeItem* const savedItem = m_curItem;
  CCodeItem* const savedCodeBase = m_codeBase;
  const int savedTop = m_top;
  const int savedFrame = m_frameBase;
  const bool savedRestricted = m_restrictedRun;

  m_curBase = g_CurBase;
  if (code.m_restricted) m_restrictedRun = true;
  // A run inside a running one (from a built-in, or from a field store) keeps
  // its values above every live value of the outer run.
  if (m_curItem) m_top = std::max(m_top, m_argsTop);
  m_codeBase = code.Data();
  CCodeItem* const runItems = m_codeBase;
  ++code.m_runDepth;
  int error = 0;
  try {
    m_frameBase = m_top + 1;
    if (m_frameBase >= kStackLimit) ThrowEvalError(545);
    m_curItem = m_codeBase;
    for (;;) {
      CCodeItem* it = m_curItem;
      int rc;
      switch (it->dispatch) {
        case kOpPushValue:
          // A literal that is the right operand of the next operator is read
          // where it stands instead of being pushed.
          if (it->opcode == 0 && it[1].dispatch == kOpOperator && IsBinaryOperator(it[1])) {
            Need(1);
            BinaryOp(it[1].opcode, Slot(m_top), it->operand);
            ++it;
            rc = 0;
          } else {
            rc = OpPushValue(it->opcode);
          }
          break;
        case kOpPushRef:
          if (LoadVariable(it)) {
            ++it;
            rc = 0;
          } else {
            rc = OpPushRef(it->opcode);
          }
          break;
        case kOpLoadRef: rc = OpLoadRef(it->opcode); break;
        case kOpOperator: rc = OpOperator(it->opcode); break;
        case kOpLoadField: rc = OpLoadField(it->opcode); break;
        default:
          if (!it->handler) goto done;  // the end marker
          rc = (this->*(it->handler))(it->opcode);
          break;
      }
      if (rc > 0) ThrowEvalError(rc);
      ++it;
      while (it->dispatch == kOpJump || (it->dispatch == kOpGeneric && it->handler == &CEvaluator::OpNone))
        it = JumpTest(it->opcode) ? m_codeBase + it->aux : it + 1;
      m_curItem = it;
    }
  done:
    // The value of the run is taken off the stack; the result never keeps
    // a reference, so a later result cannot write through into a caller's value.
    if (m_top < m_frameBase) {
      m_result.Clear();
    } else if (CValue& top = Slot(m_top); top.Type() == VT_REF) {
      m_result.Clear();
      m_result.Assign(top);
    } else {
      m_result = std::move(top);  // replaces the result itself
    }
  } catch (const CEvalException& ex) {
    error = ex.m_number;
  }
  const bool recompiled = code.Data() != runItems;
  code.EndRun();
  m_curBase = savedBase;
  m_curItem = savedItem;
  m_codeBase = savedCodeBase;
  m_top = savedTop;
  m_frameBase = savedFrame;
  m_restrictedRun = savedRestricted;

  if (error) {
    m_result.Clear();
    m_pendingError = error;
    m_lastError = error;
    if (m_showErrors) {
      // Code that failed once is not run again; an array that an outer run
      // is still going through is emptied when that run ends. Code compiled
      // into the array during the run is not the code that failed.
      if (!recompiled) {
        if (code.m_runDepth > 0) code.m_emptyPending = true;
        else EmptyFailed(code);
      }
      EvalShowError(error, m_detail.c_str());
    }
    return false;
  }
  m_lastError = 0;
  if (code.m_runDepth == 0 && code.m_emptyPending) EmptyFailed(code);
  return true;
}

bool CEvaluator::Execute(CCodeArray& code, CValue* result, int count, CValue* a1, CValue* a2,
                         CValue* a3, CValue* a4, CValue* a5) {
  if (code.GetSize() < 2) return false;
  CValue* const args[5] = {a1, a2, a3, a4, a5};
  const int n = std::clamp(count, 0, 5);
  for (int i = 0; i < code.GetSize() && IsParamItem(code[i]); ++i) {
    CValue& operand = code[i].operand;
    operand.Clear();
    // A missing argument gives an empty parameter; a reference binds by reference.
    if (i < n && args[i]) {
      if (args[i]->Type() == VT_REF) operand.SetRef(*args[i]);
      else operand.Assign(*args[i]);
    }
  }
  bool ok = Run(code);
  // The parameters must not keep references to the caller's values.
  for (int i = 0; i < code.GetSize() && IsParamItem(code[i]); ++i) code[i].operand.Clear();
  // A block whose owner let go of it during the run is deleted by the
  // outermost run, which is the last to touch it.
  if (code.m_runDepth == 0 && code.m_disposed) delete &code;
  if (ok && result) CopyInto(*result, m_result);
  return ok;
}

bool CEvaluator::EvalText(std::string_view text, CValue* result, int count, CValue* a1,
                          CValue* a2, CValue* a3, CValue* a4, CValue* a5) {
  CCodeArray code;
  bool ok = Compile(text, code);
  if (ok) {
    if (code.HasCode()) ok = Execute(code, result, count, a1, a2, a3, a4, a5);
    else if (result) result->SetText("");
  } else if (m_pendingError == 0) {
    // A comment is taken as the empty text.
    ok = true;
    if (result) result->SetText("");
  }
  if (!ok && result && !m_showErrors) result->SetText("#ОШИБКА"_w);
  return ok;
}

// ---- operations -------------------------------------------------------------------

int CEvaluator::OpNone(int) { return 0; }

int CEvaluator::OpPushRef(int opcode) {
  const CValue& operand = m_curItem->operand;
  const bool byRef = m_curItem->handler == &CEvaluator::OpPushRefByRef;
  switch (opcode) {
    case 0: {
      int index = operand.GetInt();
      if (index < 0 || index > m_lastSymbol) return 527;
      PushRaw().SetStackRef(m_symbols[static_cast<std::size_t>(index)].kind, index, byRef);
      return 0;
    }
    case 514:
      PushRaw().SetStackRef(SR_PARAM, operand.GetInt(), byRef);
      return 0;
    case 513: {
      PushRaw().SetStackRef(SR_FIELD, 0, byRef);
      CValue& name = PushRaw();
      // A name that the field load right after only reads is not copied.
      if (!byRef && m_curItem[1].dispatch == kOpLoadField && operand.IsText()) {
        name.Clear();
        name.SetRef(m_curItem->operand);
      } else {
        name.Assign(operand);
      }
      return 0;
    }
    default:
      return 527;
  }
}

int CEvaluator::OpPushRefByRef(int opcode) { return OpPushRef(opcode); }

// A variable pushed only to be loaded at once (the item after it): its value
// goes straight onto the stack, as the two items would leave it.
bool CEvaluator::LoadVariable(const CCodeItem* it) {
  if (it->opcode != 0 || it->handler != &CEvaluator::OpPushRef || it[1].dispatch != kOpLoadRef ||
      it[1].opcode != 0)
    return false;
  const int index = it->operand.GetInt();
  if (index < 0 || index > m_lastSymbol) return false;
  CSymbol& symbol = m_symbols[static_cast<std::size_t>(index)];
  if (symbol.kind != SYM_VARIABLE) return false;
  CValue& referred = symbol.value;
  CValue& top = PushRaw();
  if (referred.Type() == VT_REF || referred.Deref().Type() == VT_ARRAY ||
      (referred.IsText() && OnlyRead(it + 1))) {
    top.Clear();
    top.SetRef(referred);
  } else {
    CopyInto(top, referred);
  }
  return true;
}

int CEvaluator::OpDup(int opcode) {
  const int n = opcode == 1 ? 2 : 1;
  Need(n);
  for (int k = 0; k < n; ++k) {
    const int from = m_top - n + 1;
    PushEmpty();
    CValue& src = Slot(from);
    if (src.Type() == VT_REF) Slot(m_top).SetRef(src);
    else Slot(m_top).Assign(src);
  }
  return 0;
}

int CEvaluator::OpLoadRef(int code) {
  Need(1);
  CValue& top = Slot(m_top);
  if (top.Type() != VT_STACKREF) return 519;
  const int kind = top.StackRefKind();
  CValue* referred = nullptr;
  if (kind == SR_VARIABLE || kind == SR_PARAM) {
    referred = Referred(top, m_top);
    if (!referred) return 519;
  } else {
    top.Clear();
    return 0;
  }
  if (code && m_restrictedRun && kind == SR_VARIABLE &&
      m_symbols[static_cast<std::size_t>(top.StackRefIndex())].flag)
    return RefuseStore(m_symbols[static_cast<std::size_t>(top.StackRefIndex())].name);
  ApplyIncDec(code, true, *referred);
  const bool byRef = top.StackRefByRef();
  if (byRef || referred->Type() == VT_REF || referred->Deref().Type() == VT_ARRAY) {
    top.Clear();
    top.SetRef(*referred);
  } else if (code == 0 && referred->IsText() && OnlyRead(m_curItem)) {
    top.Clear();
    top.SetRef(*referred);
  } else {
    CopyInto(top, *referred);  // top holds a stack reference: nothing to write through
  }
  ApplyIncDec(code, false, *referred);
  return 0;
}

int CEvaluator::OpLoadElement(int code) {
  Need(2);
  CValue& slot = Slot(m_top - 1);
  const CValue& index = Slot(m_top).Deref();
  CValue result;
  CValue* array = &slot.Deref();
  if (index.IsNumber() && array->Type() == VT_ARRAY) {
    if (CValue* element = array->ArrayItem(index.GetInt())) {
      if (element->Type() == VT_ARRAY && slot.Type() == VT_REF) {
        result.SetRef(*element);
      } else {
        ApplyIncDec(code, true, *element);
        result.Assign(*element);
        ApplyIncDec(code, false, *element);
      }
    }
  }
  Replace(slot, std::move(result));
  --m_top;
  return 0;
}

int CEvaluator::OpStoreElement(int) {
  Need(3);
  CValue& slot = Slot(m_top - 2);
  const CValue& index = Slot(m_top - 1).Deref();
  CValue& value = Slot(m_top);
  CValue stored;
  CValue* array = &slot.Deref();
  if (index.IsNumber() && array->Type() == VT_ARRAY) {
    if (CValue* element = array->ArrayItem(index.GetInt())) {
      // The new value may be the array itself or one of its parts: copy first.
      CValue copy(value);
      element->Assign(copy);
      stored = std::move(copy);
    }
  }
  Replace(slot, std::move(stored));
  m_top -= 2;
  return 0;
}

int CEvaluator::OpLoadField(int code) {
  Need(2);
  CCodeItem* item = m_curItem;
  const int cached = item->aux - 1;
  CValue& ref = Slot(m_top - 1);
  if (ref.Type() != VT_STACKREF || ref.StackRefKind() != SR_FIELD) return 519;
  CDbInterface* db = GetDbInterface();
  const int base = m_curBase;
  if (!db || !db->TableExists(base)) {
    m_detail = std::string("База Номер "_w) + std::to_string(base);
    return 522;
  }
  if (!db->TableIsOpen(base)) {
    m_detail = db->TableAlias(base);
    return 522;
  }
  if (code && m_restrictedRun) return RefuseStore(Slot(m_top).Deref().TextView());
  int index = cached;
  if (index < 0) {
    const CValue& name = Slot(m_top).Deref();
    index = db->FieldIndex(base, name.TextView());
    if (index < 0) {
      m_detail = name.String();
      return 522;
    }
  }
  // The top stays above the name until the layer returns: a store may run
  // expressions, which must start above every live value.
  CValue value;
  db->GetField(base, index, value);
  if (cached < 0) item->aux = index + 1;
  if (code) {
    CValue changed(value);
    if (code == 24 || code == 32) changed.Increment();
    else changed.Decrement();
    db->SetFieldValue(base, index, changed);
    if (code == 24 || code == 25) value = std::move(changed);
  }
  Replace(ref, std::move(value));
  --m_top;
  return 0;
}

int CEvaluator::OpStore(int) {
  Need(2);
  CValue& value = Slot(m_top);
  int refSlot = m_top - 1;
  const CValue* name = nullptr;
  if (Slot(refSlot).Type() != VT_STACKREF && refSlot - 1 >= m_frameBase &&
      Slot(refSlot - 1).Type() == VT_STACKREF && Slot(refSlot - 1).StackRefKind() == SR_FIELD) {
    name = &Slot(refSlot).Deref();
    --refSlot;
  }
  CValue& ref = Slot(refSlot);
  if (ref.Type() != VT_STACKREF) return 519;
  const int kind = ref.StackRefKind();
  CValue* target = nullptr;
  if (kind == SR_VARIABLE || kind == SR_PARAM) {
    target = Referred(ref, refSlot);
    if (!target) return 519;
    if (m_restrictedRun && kind == SR_VARIABLE &&
        m_symbols[static_cast<std::size_t>(ref.StackRefIndex())].flag)
      return RefuseStore(m_symbols[static_cast<std::size_t>(ref.StackRefIndex())].name);
  } else if (kind == SR_FIELD) {
    if (!name) return 519;
    if (m_restrictedRun) return RefuseStore(name->TextView());
    CDbInterface* db = GetDbInterface();
    const int base = m_curBase;
    if (!db || !db->TableExists(base) || !db->TableIsOpen(base)) {
      m_detail = "Неизвестная база"_w;
      return 522;
    }
    const int field = db->FieldIndex(base, name->TextView());
    if (field < 0) {
      m_detail = name->String();
      return 522;
    }
    // The top stays above the operands while the layer stores.
    db->SetFieldValue(base, field, value);
    ReplaceCopy(ref, value);
    m_top = refSlot;
    return 0;
  } else {
    return 519;  // functions, object functions and anything else
  }
  {
    // The value may be part of the target (a := a[1, 2]): copy, then move.
    CValue copy(value);
    target->Assign(copy);
  }
  CValue& final = target->Deref();
  if (final.Type() == VT_ARRAY) {
    ref.Clear();
    ref.SetRef(final);
  } else {
    ReplaceCopy(ref, final);
  }
  m_top = refSlot;
  return 0;
}

int CEvaluator::OpPushValue(int opcode) {
  CValue& operand = m_curItem->operand;
  CValue& slot = PushRaw();
  if (operand.Type() == VT_REF || (opcode == 0 && operand.IsText() && OnlyRead(m_curItem)))
    slot.SetRef(operand);
  else
    CopyInto(slot, operand);
  return 0;
}

int CEvaluator::OpSelectBase(int) {
  PushRaw().SetBaseMarker(m_curBase);
  m_curBase = m_curItem->operand.GetInt();
  return 0;
}

int CEvaluator::OpRestoreBase(int) {
  if (m_top - 1 < m_frameBase) return 1;
  CValue& marker = Slot(m_top - 1);
  if (marker.Type() != VT_BASEMARK) return 1;
  m_curBase = marker.BaseMarker();
  Replace(marker, std::move(Slot(m_top)));
  --m_top;
  return 0;
}

// A binary operator: the result goes into left's slot; right is only read.
void CEvaluator::BinaryOp(int opcode, CValue& left, const CValue& right) {
  const bool numbers = left.Type() == VT_NUMBER && right.Type() == VT_NUMBER;
  if (opcode <= 6 || opcode == 18 || opcode == 19) {
    if (numbers && opcode <= 4) {
      // Two plain numbers: the left keeps its width and decimals.
      const double a = left.Number(), b = right.Number();
      double r = opcode == 1 ? a + b : opcode == 2 ? a - b : a * b;
      left.SetNumber(std::isfinite(r) ? r : 0.0, left.Length(), left.Decimals());
    } else {
      Materialize(left);
      switch (opcode) {
        case 1: left.AddTo(right); break;
        case 2: left.SubFrom(right); break;
        case 4: left.MulBy(right); break;
        case 5: left.DivBy(right); break;
        case 6: left.Power(right); break;
        case 18: left.And(right); break;
        default: left.Or(right); break;
      }
    }
  } else {
    bool b = false;
    if (opcode == 29) {
      b = right.Contains(left);
    } else {
      int c;
      if (numbers) {
        const double x = left.Number(), y = right.Number();
        c = plat::NumEqual(x, y) ? 0 : x > y ? 1 : -1;
      } else {
        c = left.Compare(right, opcode != 13);
      }
      switch (opcode) {
        case 11: case 13: b = c == 0; break;
        case 12: b = c != 0; break;
        case 14: b = c == 1; break;
        case 15: b = c == 0 || c == 1; break;
        case 16: b = c == -1; break;
        default: b = c <= 0; break;
      }
    }
    if (left.Type() == VT_REF) left.Clear();
    left.SetLogical(b);
  }
}

int CEvaluator::OpOperator(int opcode) {
  switch (opcode) {
    case 7:
      PushEmpty();
      return 0;
    case 8:
    case 9:
      PushRaw().SetLogical(opcode == 8);
      return 0;
    case 3:
    case 10:
    case 24:
    case 25:
    case 32:
    case 33: {
      Need(1);
      CValue& v = Slot(m_top);
      Materialize(v);
      if (opcode == 3) v.Negate();
      else if (opcode == 10) v.Not();
      else if (opcode == 24 || opcode == 32) v.Increment();
      else v.Decrement();
      return 0;
    }
    case 30: {
      Need(1);
      CValue& v = Slot(m_top);
      const CValue& d = v.Deref();
      int base = -1;
      if (d.IsNumber()) {
        base = d.GetInt();
      } else if (d.IsText()) {
        CDbInterface* db = GetDbInterface();
        base = db ? db->FindTable(plat::Trim(d.TextView())) : -1;
      }
      if (base < 0) return 520;
      v.Clear();
      v.SetBaseMarker(m_curBase);
      m_curBase = base;
      return 0;
    }
    case 1: case 2: case 4: case 5: case 6: case 18: case 19:
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 29:
      Need(2);
      BinaryOp(opcode, Slot(m_top - 1), Slot(m_top));
      --m_top;
      return 0;
    default:
      Need(1);
      --m_top;
      return 0;
  }
}

int CEvaluator::CallSymbol(int) {
  // The arguments are the values above the nearest stack reference, within
  // this run's own values.
  int marker = m_top;
  while (marker >= m_frameBase && Slot(marker).Type() != VT_STACKREF) --marker;
  if (marker < m_frameBase) return 1;
  const int count = m_top - marker;
  CValue& ref = Slot(marker);
  const int index = ref.StackRefIndex();
  if (index < 0 || index > m_lastSymbol) return 527;
  CSymbol& sym = m_symbols[static_cast<std::size_t>(index)];
  if (sym.value.Type() != VT_BUILTIN || !sym.value.Handler()) {
    m_detail = sym.name;
    return 527;
  }
  int callTop = marker;
  if (sym.kind == SYM_METHOD) {
    const int object = marker - 1;
    const std::uint8_t t = object >= m_frameBase ? Slot(object).Deref().Type() : VT_EMPTY;
    if (t != VT_WND && t != VT_OBJECT) {
      m_detail = sym.name;
      return 527;
    }
    callTop = object;
  }
  if (m_callDepth >= static_cast<int>(m_argLists.size()))
    m_argLists.push_back(std::make_unique<CArgList>());
  CArgList& args = *m_argLists[static_cast<std::size_t>(m_callDepth)];
  const int savedArgsTop = m_argsTop;
  m_top = marker;
  CollectArgs(args, count);
  m_argsTop = marker + count;
  m_top = callTop;
  // The handler's result slot never keeps a reference from an earlier call.
  Slot(0).Clear();
  int rc;
  if (m_restrictedRun && sym.effect != CEffect::kReads) {
    m_detail.clear();
    m_argsTop = savedArgsTop;
    rc = kMsgViewOnly;
  } else {
    struct CallGuard {
      CEvaluator& ev;
      int savedArgsTop;
      ~CallGuard() {
        --ev.m_callDepth;
        ev.m_argsTop = savedArgsTop;
      }
    } guard{*this, savedArgsTop};
    ++m_callDepth;
    rc = sym.value.Handler()(*this, args, Slot(0));
  }
  m_top = callTop;
  if (rc == 0) {
    // The result moves up; only a reference left there is copied.
    if (Slot(0).Type() == VT_REF) ReplaceCopy(Slot(callTop), Slot(0));
    else Replace(Slot(callTop), std::move(Slot(0)));
  } else {
    m_detail += ' ';
    m_detail += sym.name;
  }
  return rc;
}
