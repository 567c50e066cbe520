// The object functions on a table window in tree mode: switching the mode
// on, giving a record its place in the tree, deleting a node or its subtree,
// the row's hierarchical number and level, the conditions of the tree
// source and a walk over a subtree. Without a table window in tree mode
// they give false, 0 or "".
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "wnd/TblWnd.h"

namespace bi {

namespace {

// The tree source of a table window in tree mode, else null.
CTreeSource* TreeOf(CTblWnd* w) {
  if (!w || !w->m_tree || !w->m_pTable) return nullptr;
  return w->m_pTable->m_pTreeSource;
}

// Compiles the text argument into code; false (code kept) when it is not a
// text or does not compile.
bool CompileInto(CEvaluator& ev, const CArgList& a, int i, CCodeArray& code) {
  if (!IsTextArg(a, i)) return false;
  CCodeArray compiled;
  if (!ev.Compile(Arg(a, i).TextView(), compiled)) return false;
  code = std::move(compiled);
  return true;
}

}  // namespace

BI_HANDLER(FnTreeInit) {
  CTblWnd* w = ObjectTable(ev);
  CDbTable* base = w ? w->m_pTable : nullptr;
  if (!base) {
    r.SetLogical(false);
    return 0;
  }
  if (base->m_pTreeSource && w->m_tree) {
    r.SetLogical(true);
    return 0;
  }
  if (!base->m_pTreeSource) base->m_pTreeSource = new CTreeSource(base);
  std::string names[4];
  for (int i = 0; i < 4; ++i) names[i] = ArgText(a, i);
  auto name = [&](int i) { return names[i].empty() ? nullptr : names[i].c_str(); };
  base->m_pTreeSource->BindFields(name(0), name(1), name(2), name(3));
  w->m_levelPath.clear();
  w->m_tree = true;
  r.SetLogical(true);
  return 0;
}

BI_HANDLER(FnTreeAdd) {
  CTblWnd* w = ObjectTable(ev);
  CTreeSource* t = TreeOf(w);
  const bool ok = t && t->NewChildKey(ValueText(w->m_scopeKey), w->GetRowCount() + 1,
                                      ArgLogical(a, 0, false), ArgInt(a, 1, -1));
  r.SetLogical(ok);
  return 0;
}

// The subtree of a group goes at once; the node's own record is the
// window's to delete (the delete block's true lets it), so that its base's
// checks run once.
BI_HANDLER(FnTreeDel) {
  (void)a;
  CTreeSource* t = TreeOf(ObjectTable(ev));
  const bool ok = t && t->DeleteNode(true, false);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnSetPart) {
  CTreeSource* t = TreeOf(ObjectTable(ev));
  const CValue value(Arg(a, 0));
  const bool state = t && t->SetRoot(&value);
  r.SetLogical(state);
  return 0;
}

BI_HANDLER(FnNPart) {
  CTblWnd* w = ObjectTable(ev);
  std::string text;
  if (TreeOf(w)) w->GetRowNumberText(text, -1, ArgInt(a, 0, 0));
  r.SetText(text);
  return 0;
}

BI_HANDLER(FnTreeLevel) {
  (void)a;
  CTblWnd* w = ObjectTable(ev);
  r = CValue(TreeOf(w) ? static_cast<int>(w->m_levelPath.size()) : 0);
  return 0;
}

BI_HANDLER(FnTreeBEmpty) {
  CTreeSource* t = TreeOf(ObjectTable(ev));
  const bool ok = t && CompileInto(ev, a, 0, t->m_nodeCondition);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnTreeBDel) {
  CTreeSource* t = TreeOf(ObjectTable(ev));
  const bool ok = t && CompileInto(ev, a, 0, t->m_deleteCheck);
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnTreeGo) {
  CTreeSource* t = TreeOf(ObjectTable(ev));
  if (!t || !CompileInto(ev, a, 0, t->m_walkExpr)) {
    r.SetLogical(false);
    return 0;
  }
  const std::string key = IsTextArg(a, 1) ? Arg(a, 1).String() : t->GetNodeKey();
  bool ok;
  {
    // Only the walk action runs; walk mode 0 comes back on every path out.
    t->m_mode = 0;
    CWalkModeScope mode(*t, kTreeModeWalkOnly);
    ok = t->Walk(key, Given(a, 2) ? a[2] : nullptr, Given(a, 3) ? a[3] : nullptr,
                 Given(a, 4) ? a[4] : nullptr);
  }
  r.SetLogical(ok);
  return 0;
}

}  // namespace bi
