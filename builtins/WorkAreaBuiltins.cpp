// The open bases: moving, seeking, filtering, reading and writing fields,
// locking, relations, scans, and the bases that formulas take into use.
//
// Each works on the current work area of the run (the evaluator's base, which
// an alias prefix switches for one call); without an open table there it
// gives its neutral result. ALIAS and DBSELECT read the layer's current base.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "core/DbInterface.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace bi {

namespace {

constexpr int kMsgNoBase = 520;  // "Имя Базы не найдено!"
constexpr int kMaxSumSlots = 65535;

// A table that is registered but closed counts as none, so the handlers below have a single
// pointer to test.
CDbTable* WorkTable(const CEvaluator& ev) {
  CDbTable* t = GetTable(ev.m_curBase);
  return t && t->IsOpen() ? t : nullptr;
}

// The evaluator's own usage scope, installed on first use.
CTableUseScope& EvalScope(CEvaluator& ev) {
  // A use scope that is absent or of another class is replaced by a new one. The static_cast at
  // the end is sound because the scope behind it was made here.
  if (auto* scope = dynamic_cast<CTableUseScope*>(ev.UseScope())) return *scope;
  ev.SetUseScope(std::make_unique<CTableUseScope>());
  return static_cast<CTableUseScope&>(*ev.UseScope());
}

}  // namespace

// The return value is a message number, and r carries whether the bases opened. With fewer than
// two arguments the scope stays as it was, bases in use included.
int TakeBases(CTableUseScope& scope, const CArgList& a, CValue& r, bool createWithoutAsking) {
  if (a.GetSize() < 2) return kMsgBadArgs;
  if (scope.IsActive()) scope.Release();
  // Cleared even when the scope is not active, so that pairs listed by an earlier call do not join
  // the new ones.
  scope.m_entries.clear();
  // Pairs of base and order; a base without an order after it is left out.
  for (int i = 0; i + 1 < a.GetSize(); i += 2)
    if (IsNumberArg(a, i) && IsNumberArg(a, i + 1))
      scope.Add(ArgInt(a, i, 0), ArgInt(a, i + 1, 0), true);
  // Exactly one of the first two flags is set, depending on createWithoutAsking. Open is called
  // even when no pair was numeric and the list is empty.
  const bool ok = scope.Open(!createWithoutAsking, createWithoutAsking, false);
  r.SetLogical(ok);
  return 0;
}

namespace {

// The file of this process's work index: two users sharing Work_Dir must
// not build their indexes over each other's.
const std::string& WorkIndexPath(CEvaluator& ev) {
  // Built once and then kept, so a later change of Work_Dir has no effect on this evaluator.
  if (ev.m_workIndexPath.empty()) {
    std::string folder;
    if (CSymbol* s = ev.FindSymbol("Work_Dir"); s && s->value.Deref().IsText())
      folder = s->value.Deref().String();
    // The folder is joined as it stands and has to bring its own closing separator: "/tmp/" in
    // process 4321 gives "/tmp/WTMP4321.NTX". Without a text in Work_Dir the name is a relative
    // one.
    ev.m_workIndexPath = folder + "WTMP" + std::to_string(getpid()) + ".NTX";
  }
  return ev.m_workIndexPath;
}

// Asks to retry while the record or the file is busy.
int LockWorkTable(CEvaluator& ev, CValue& r, bool record) {
  CDbTable* t = WorkTable(ev);
  const bool ok = t && t->Lock(record);
  r.SetLogical(ok);
  return 0;
}

}  // namespace

BI_HANDLER(FnIndexKey) {
  CDbTable* t = WorkTable(ev);
  r.SetText(t ? t->GetIndexKey(ArgInt(a, 0, 0)) : std::string());
  return 0;
}

BI_HANDLER(FnIndexOrd) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  r = CValue(t ? t->GetOrder() : 0);
  return 0;
}

BI_HANDLER(FnCodeNext) {
  CDbTable* t = WorkTable(ev);
  bool ok = false;
  if (t) {
    const std::string field = ArgText(a, 0);
    CValue next;
    // The number goes out through the third argument and r tells only the success. If WriteRef
    // refuses, its message ends the call before r is set, although NextNumber has already run.
    ok = t->NextNumber(field.empty() ? nullptr : field.c_str(), ArgLogical(a, 1, true), &next,
                       ArgInt(a, 3, 1));
    if (ok) {
      if (const int refused = WriteRef(ev, a, 2, next)) return refused;
    }
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnExpBase) {
  CDbTable* t = WorkTable(ev);
  bool ok = false;
  if (t && !a.empty()) {
    // The code may be a text or a code block. A blank text, a block without code or a value of
    // another type gives false without a scan.
    const CValue& code = Arg(a, 0);
    const bool empty = code.IsText() ? plat::Trim(code.TextView()).empty()
                                     : !(code.CodePtr() && code.CodePtr()->HasCode());
    if (!empty) {
      // An empty value given as the key counts as no key, just like an omitted argument.
      CValue* key = Given(a, 1) && Arg(a, 1).Type() != VT_EMPTY ? a[1] : nullptr;
      ok = t->ForEach(a[0], key, ArgInt(a, 2, t->GetOrder()), true, Given(a, 3) ? a[3] : nullptr,
                      Given(a, 4) ? a[4] : nullptr, Given(a, 5) ? a[5] : nullptr);
    }
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnSetRel) {
  CDbTable* t = WorkTable(ev);
  bool ok = false;
  if (t) {
    // Clearing leaves r false, so false from this function does not by itself mean a failure.
    if (a.GetSize() < 2) {
      t->ClearRelations();
    } else {
      if (!IsTextArg(a, 0)) return kMsgBadArgs;
      ok = t->SetRelation(Arg(a, 0).TextView(), ArgInt(a, 1, 0));
    }
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnEof) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  // Having no table counts as being at the end, so a loop that runs until the end stops at once.
  r.SetLogical(!t || t->IsEof());
  return 0;
}

BI_HANDLER(FnRDel) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  const bool ok = t && t->Delete();
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnSetOrder) {
  CDbTable* t = WorkTable(ev);
  r = CValue(t ? t->SetOrder(ArgInt(a, 0, 0)) : 0);
  return 0;
}

BI_HANDLER(FnSeek) {
  CDbTable* t = WorkTable(ev);
  const bool ok = t && !a.empty() && t->SeekValue(a[0]);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnSetFilter) {
  CDbTable* t = WorkTable(ev);
  bool on = false;
  if (t) {
    t->SetFilter(ArgText(a, 0));
    // The answer is read back from the table after the call, not derived from the text given.
    on = t->m_filterOn;
  }
  r.SetLogical(on);
  return 0;
}

BI_HANDLER(FnAppend) {
  CDbTable* t = WorkTable(ev);
  const bool ok = t && t->Append(ArgLogical(a, 0, false), true, nullptr, nullptr);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnIsField) {
  CDbTable* t = WorkTable(ev);
  // With a table but no text argument r is left as it came in.
  if (!t) r.SetLogical(false);
  else if (IsTextArg(a, 0)) r.SetLogical(t->FieldIndex(Arg(a, 0).TextView()) >= 0);
  return 0;
}

BI_HANDLER(FnGetRec) {
  (void)a;
  if (CDbTable* t = WorkTable(ev)) {
    CValue values;
    t->RecordArray(&values, 0, false, t->GetFieldCount());
    r = std::move(values);
  }
  return 0;
}

BI_HANDLER(FnSkip) {
  CDbTable* t = WorkTable(ev);
  bool more = false;
  if (t) {
    // INT_MIN has no positive counterpart in an int, so it is raised by one and the count can be
    // negated without overflow.
    t->Skip(std::max(ArgInt(a, 0, 1), -INT_MAX));
    more = !t->IsEof();
  }
  r.SetLogical(more);
  return 0;
}

BI_HANDLER(FnRecNo) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  r = CValue(t ? t->GetRecNo() : 0L);
  return 0;
}

BI_HANDLER(FnGoto) {
  CDbTable* t = WorkTable(ev);
  long before = 0;
  if (t) {
    // The result is the position before the move, which lets a formula come back to it later. A
    // number of 0, or none, moves nothing and just reads the position.
    before = t->GetRecNo();
    if (const int n = ArgInt(a, 0, 0); n != 0) t->GoTo(n);
  }
  r = CValue(before);
  return 0;
}

BI_HANDLER(FnGoTop) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  long before = 0;
  if (t) {
    before = t->GetRecNo();
    t->GoTop();
  }
  r = CValue(before);
  return 0;
}

BI_HANDLER(FnUse) { return TakeBases(EvalScope(ev), a, r, false); }
BI_HANDLER(FnUseCrt) { return TakeBases(EvalScope(ev), a, r, true); }

BI_HANDLER(FnUnuse) {
  (void)a;
  (void)r;
  // A scope is looked for but not installed here, so a call before any base was taken does
  // nothing.
  if (auto* scope = dynamic_cast<CTableUseScope*>(ev.UseScope())) {
    scope->Release();
    scope->m_entries.clear();
  }
  return 0;
}

BI_HANDLER(FnSumBase) {
  CDbTable* t = WorkTable(ev);
  CValue sum(0);
  if (t && IsTextArg(a, 0)) {
    const CValue& count = Arg(a, 2);
    const bool slots = count.IsNumber() && count.GetInt() != 0;
    // Checked before the array is made. A count of 0 does not mean an empty array but the plain
    // sum.
    if (slots && (count.GetInt() < 0 || count.GetInt() > kMaxSumSlots)) return kMsgBadArgs;
    CValue v(0);
    if (slots) {
      v.MakeArray(count.GetInt());
      v.ArrayFill(CValue(0));
    }
    // For the text AMOUNT*2 the block is |v|v+=(AMOUNT*2),.t. without slots and |v|(AMOUNT*2),.t.
    // with them, where the text itself has to store into v. The closing .t. makes the last value
    // true whatever was summed.
    const std::string code =
        std::string("|v|") + (slots ? "" : "v+=") + "(" + Arg(a, 0).String() + "),.t.";
    CValue text(code);
    CValue ref;
    // The block adds to v through this reference, so v has to outlive the scan. It is moved out
    // only after ForEach succeeds; otherwise the result is a plain 0, even when slots were asked
    // for.
    ref.SetRef(v);
    CValue* key = Given(a, 1) && Arg(a, 1).Type() != VT_EMPTY ? a[1] : nullptr;
    if (t->ForEach(&text, key, t->GetOrder(), true, &ref)) sum = std::move(v);
  }
  r = std::move(sum);
  return 0;
}

BI_HANDLER(FnAddWidx) {
  CDbTable* t = WorkTable(ev);
  // Here a missing table is reported as a message. A blank key hands the work file to AddIndex,
  // and any other key has CreateIndex build it.
  if (!t) return kMsgNoBase;
  const std::string path = WorkIndexPath(ev);
  const std::string key = ArgText(a, 0);
  const bool ok = plat::Trim(key).empty() ? t->AddIndex(path, true)
                                          : t->CreateIndex(path.c_str(), key.c_str(), false);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFieldPos) {
  CDbTable* t = WorkTable(ev);
  if (!t) {
    r = CValue(-1);
  } else if (IsTextArg(a, 0)) {
    std::string_view name = Arg(a, 0).TextView();
    // An alias in front is cut off and not looked up: "CLIENT->NAME" finds NAME in the current
    // table, whatever CLIENT is.
    if (const std::size_t arrow = name.find("->"); arrow != std::string_view::npos)
      name = name.substr(arrow + 2);
    r = CValue(t->FieldIndex(plat::Trim(name)));
  }
  return 0;
}

BI_HANDLER(FnFieldGet) {
  CDbTable* t = WorkTable(ev);
  if (!t || !IsNumberArg(a, 0)) return 0;
  const int i = ArgInt(a, 0, -1);
  // Indexes start at 0, so with 5 fields 4 is the last one accepted. Outside that range r stays
  // untouched.
  if (i < 0 || i >= t->GetFieldCount()) return 0;
  CValue value;
  t->GetField(i, &value);
  r = std::move(value);
  return 0;
}

BI_HANDLER(FnFieldPut) {
  if (a.GetSize() < 2 || !IsNumberArg(a, 0)) return kMsgBadArgs;
  CDbTable* t = WorkTable(ev);
  const int i = ArgInt(a, 0, -1);
  if (!t || i < 0 || i >= t->GetFieldCount()) return 0;
  t->SetFieldValue(i, &Arg(a, 1));
  // The field is read back after the write, so the result is the value as the table now holds it,
  // which may differ from the argument.
  CValue value;
  t->GetField(i, &value);
  r = std::move(value);
  return 0;
}

BI_HANDLER(FnDeleted) {
  (void)a;
  CDbTable* t = WorkTable(ev);
  r.SetLogical(t && t->IsDeleted());
  return 0;
}

BI_HANDLER(FnZap) {
  (void)a;
  (void)r;
  // A shared base keeps its records.
  if (CDbTable* t = WorkTable(ev)) t->Zap();
  return 0;
}

BI_HANDLER(FnRLock) {
  (void)a;
  return LockWorkTable(ev, r, true);
}

BI_HANDLER(FnFLock) {
  (void)a;
  return LockWorkTable(ev, r, false);
}

BI_HANDLER(FnUnlock) {
  CDbTable* t = WorkTable(ev);
  if (t) t->Unlock(ArgLogical(a, 0, true));
  r.SetLogical(t != nullptr);
  return 0;
}

BI_HANDLER(FnAlias) {
  (void)ev;
  // The table is fetched without the check for being open, so a closed one still gives its alias.
  CDbTable* t = GetTable(ArgInt(a, 0, g_CurBase));
  r.SetText(t ? t->m_alias : std::string());
  return 0;
}

BI_HANDLER(FnDbSelect) {
  (void)ev;
  // Nothing is switched here: a text is looked up and its base number returned, and any other
  // argument gives the number of the current base.
  r = CValue(IsTextArg(a, 0) ? FindTable(plat::Trim(Arg(a, 0).TextView())) : g_CurBase);
  return 0;
}

}  // namespace bi
