// CEvaluator: construction, the symbol table and registration.
#include "core/Evaluator.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/Path.h"

CEvaluator* g_pEvaluator = nullptr;
const CValue g_Thousand(1000);
const CValue g_Million(1000000);

namespace {

const CBuiltinEntry* g_builtinTable = nullptr;
BuiltinFn g_sysValueBody = nullptr;
std::size_t g_builtinCount = 0;

// The evaluators alive, oldest first: when one goes, the one before it is
// current again.
std::vector<CEvaluator*>& LiveEvaluators() {
  static std::vector<CEvaluator*> live;
  return live;
}

int GroupStyleFromIsBusy() {
  CEvaluator* ev = g_pEvaluator;
  if (!ev || ev->IsBusyIndex() < 0) return 0;
  CSymbol* s = ev->Symbol(ev->IsBusyIndex());
  return s ? s->value.GetInt() : 0;
}

}  // namespace

void ThrowEvalError(int number) { throw CEvalException(number); }

void SetSysValueBody(BuiltinFn body) noexcept { g_sysValueBody = body; }

void SetBuiltinTable(const CBuiltinEntry* table, std::size_t count) noexcept {
  g_builtinTable = table;
  g_builtinCount = table ? count : 0;
}

bool CSymbol::IsNamed(std::string_view text) const { return plat::EqualNoCaseAnsi(name, text); }

std::size_t CEvaluator::NoCaseHash::operator()(std::string_view s) const noexcept {
  std::size_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= plat::UpperAnsiChar(static_cast<unsigned char>(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool CEvaluator::NoCaseEq::operator()(std::string_view a, std::string_view b) const noexcept {
  return plat::EqualNoCaseAnsi(a, b);
}

CEvaluator::CEvaluator() {
  g_pEvaluator = this;
  LiveEvaluators().push_back(this);
  m_stack.resize(kStackSize);
  m_symbols.resize(kSymbolCount);
  m_symbolIndex.reserve(kSymbolCount);
  m_buf.reserve(200);
  int index = -1;
  if (CSymbol* s = AddSymbol("IF", &index, 1)) s->kind = SYM_FUNCTION;
  // The constructor runs this class's registration even for a derived
  // evaluator; the derived constructor adds its own.
  CEvaluator::RegisterBuiltins();
  SetGroupStyleSource(&GroupStyleFromIsBusy);
}

CEvaluator::~CEvaluator() {
  for (std::FILE* f : m_openFiles)
    if (f) std::fclose(f);
  m_openFiles.clear();
  if (m_rawJob) m_rawJob->Close();
  m_rawJob.reset();
  if (!m_workIndexPath.empty()) {
    std::error_code ec;
    std::filesystem::remove(plat::DiskPath(m_workIndexPath), ec);
  }
  auto& live = LiveEvaluators();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (g_pEvaluator == this) {
    g_pEvaluator = live.empty() ? nullptr : live.back();
    // The group style reads the current evaluator's IsBusy.
    if (!g_pEvaluator) SetGroupStyleSource(nullptr);
  }
}

bool CEvaluator::ReleaseTables() { return m_useScope ? m_useScope->Release() : true; }

void CEvaluator::RegisterBuiltins() {
  EnterSystemVariables(*this);
  m_isBusyIndex = SysVarIndex(SysVar::IsBusy);
  EnterBuiltinTable();
  // A number typed into a report form is kept as the formula
  // "GETNUMBER,<value>": the name is an empty variable of the system's, so
  // that the formula gives the value.
  const CValue empty;
  SetVar("GETNUMBER", &empty);
}

void CEvaluator::EnterBuiltinTable() {
  for (std::size_t i = 0; i < g_builtinCount; ++i) {
    const CBuiltinEntry& e = g_builtinTable[i];
    if (e.kind == SYM_METHOD) RegisterMethod(e.name, e.handler, e.effect);
    else RegisterFunction(e.name, e.handler, e.effect);
  }
}

int CEvaluator::RefuseStore(std::string_view name) {
  m_detail.assign(name);
  return kMsgViewOnly;
}

namespace {

// Whether target is value, the value it refers to, or an element at any
// depth of that value's array. Arrays own their elements (a stored value is
// always a copy), so the walk is a tree and ends.
bool HoldsValue(const CValue& value, const CValue& target) {
  if (&value == &target) return true;
  std::vector<const CValue*> open{&value.Deref()};
  while (!open.empty()) {
    const CValue* v = open.back();
    open.pop_back();
    if (v == &target) return true;
    if (const CValueArray* items = v->ArrayPtr())
      for (const CValue& item : *items) open.push_back(&item);
  }
  return false;
}

}  // namespace

int CEvaluator::RefuseWriteThrough(const CValue& target) {
  if (!m_restrictedRun) return 0;
  const CValue& t = target.Deref();
  for (int i = 0; i <= m_lastSymbol; ++i) {
    const CSymbol& sym = m_symbols[static_cast<std::size_t>(i)];
    if (sym.flag && sym.kind == SYM_VARIABLE && HoldsValue(sym.value, t))
      return RefuseStore(sym.name);
  }
  return 0;
}

int CEvaluator::SysValue(CArgList& args, CValue& result) {
  if (g_sysValueBody) return g_sysValueBody(*this, args, result);
  if (args.empty()) return 524;
  result.Clear();
  return 0;
}

// ---- symbol table -------------------------------------------------------------

CSymbol* CEvaluator::AddSymbol(std::string_view name, int* index, int flag) {
  auto it = m_symbolIndex.find(name);
  if (it != m_symbolIndex.end()) {
    if (index) *index = it->second;
    return nullptr;
  }
  if (m_lastSymbol + 1 >= kSymbolCount) return nullptr;
  int i = ++m_lastSymbol;
  CSymbol& s = m_symbols[static_cast<std::size_t>(i)];
  s.name.assign(name);
  s.flag = static_cast<std::uint8_t>(flag);
  s.kind = SYM_NONE;
  m_symbolIndex.emplace(s.name, i);
  if (index) *index = i;
  return &s;
}

int CEvaluator::FindSymbolIndex(std::string_view name) const {
  auto it = m_symbolIndex.find(name);
  return it == m_symbolIndex.end() ? -1 : it->second;
}

CSymbol* CEvaluator::FindSymbol(std::string_view name) {
  int i = FindSymbolIndex(name);
  return i < 0 ? nullptr : &m_symbols[static_cast<std::size_t>(i)];
}

CSymbol* CEvaluator::Symbol(int index) noexcept {
  if (index < 0 || index >= kSymbolCount) return nullptr;
  return &m_symbols[static_cast<std::size_t>(index)];
}

int CEvaluator::SetVar(std::string_view name, const CValue* value) {
  int index = -1;
  if (CSymbol* s = AddSymbol(name, &index, 1)) s->kind = SYM_VARIABLE;
  if (index < 0) return -1;
  CSymbol& s = m_symbols[static_cast<std::size_t>(index)];
  // A variable named like a function must not replace its handler.
  if (s.kind == SYM_FUNCTION || s.kind == SYM_METHOD) return kSetVarIsFunction;
  if (value) {
    CValue copy(*value);
    s.value.Clear();
    s.value = std::move(copy);
  }
  return index;
}

int CEvaluator::SetVarLogical(std::string_view name, bool b) {
  CValue v(b);
  return SetVar(name, &v);
}

int CEvaluator::SetVarNumber(std::string_view name, int n) {
  CValue v(n);
  return SetVar(name, &v);
}

int CEvaluator::SetVarText(std::string_view name, std::string_view text) {
  CValue v(text);
  return SetVar(name, &v);
}

bool CEvaluator::RegisterFunction(std::string_view name, BuiltinFn handler, CEffect effect) {
  CSymbol* s = AddSymbol(name, nullptr, 1);
  if (!s) return false;
  s->kind = SYM_FUNCTION;
  s->effect = effect;
  s->SetBuiltin(handler);
  return true;
}

bool CEvaluator::RegisterMethod(std::string_view name, BuiltinFn handler, CEffect effect) {
  CSymbol* s = AddSymbol(name, nullptr, 1);
  if (!s) return false;
  s->kind = SYM_METHOD;
  s->effect = effect;
  s->SetBuiltin(handler);
  return true;
}
