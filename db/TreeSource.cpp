/*
 * Walks, climbs, deletes from and numbers a tree whose records are linked by a node key and a
 * parent key. BindFields must have found the field numbers first. Walk sets up the order and the
 * return position, then WalkLevel recurses through the children of a key and calls the hooks
 * around each node. DeleteNode reuses that walk: while m_deleting is set, the step after the
 * children deletes the record, so children go before their parent. The operations move the shared
 * table, so they remember its record number and go back to it.
 */
#include "db/TreeSource.h"

#include <algorithm>

#include "core/Evaluator.h"
#include "core/Messages.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TblHandler.h"
#include "platform/FrameHost.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

bool IsTrue(const CValue& v) {
  const CValue& d = v.Deref();
  return d.Type() == VT_LOGICAL && d.GetLogical();
}

// Code, or code whose earlier run failed (which must count as a failure,
// never as "nothing to check").
bool HasCheck(const CCodeArray& code) { return EvalHasCode(code) || EvalHasFailed(code); }

std::string TrimmedRight(std::string_view s) { return std::string(plat::TrimRight(s)); }

// A negative number counts as 0. The value passes through 32 bits, which is why NewChildKey caps
// its counter limit at 2^32.
std::string ZeroPadded(long long n, int width) {
  return plat::FormatZeroPadded(static_cast<std::uint32_t>(n < 0 ? 0 : n), width, '0');
}

}  // namespace

// ---- overridable steps --------------------------------------------------------

std::string CTreeSource::GetParentKey() {
  return m_pTable && m_upNodeField >= 0 ? m_pTable->GetFieldRaw(m_upNodeField) : std::string();
}

std::string CTreeSource::GetNodeKey() {
  return m_pTable && m_nodeField >= 0 ? m_pTable->GetFieldRaw(m_nodeField) : std::string();
}

// The expression comes first; without one, or when it fails, the trimmed name field is used, and
// without a name field the text is empty.
std::string CTreeSource::GetDisplayText() {
  if (EvalHasCode(m_displayExpr)) {
    CValue result;
    if (EvalCode(m_displayExpr, &result)) return result.Deref().Text();
  }
  if (!m_pTable || m_nameField < 0) return "";
  return TrimmedRight(m_pTable->GetFieldRaw(m_nameField));
}

bool CTreeSource::IsGroup() { return m_pTable && m_rootField >= 0 && m_pTable->GetLogical(m_rootField); }

// Without code the hook agrees and leaves skip untouched. Otherwise the code gets a reference to a
// local flag that starts false, followed by the three arguments. A failed run returns false before
// skip is written, so the caller has to set skip beforehand.
bool CTreeSource::RunHook(CCodeArray& code, bool* skip, CValue* a1, CValue* a2, CValue* a3) {
  if (!HasCheck(code)) return true;
  CValue flag;
  flag.SetLogical(false);
  CValue ref;
  ref.SetRef(flag);
  CValue result;
  if (!EvalCode(code, &result, 4, &ref, a1, a2, a3)) return false;
  if (skip) *skip = IsTrue(flag);
  return IsTrue(result);
}

// No code means the condition holds; a failed run or a result that is not logical true means it
// does not.
bool CTreeSource::RunCondition(CCodeArray& code) {
  if (!HasCheck(code)) return true;
  CValue result;
  return EvalCode(code, &result) && IsTrue(result);
}

bool CTreeSource::AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) {
  // During a deletion the node's own after-hook does not run: the record is deleted in its place,
  // with its subtree already handled.
  if (m_deleting) return DeleteNodeRecord(true);
  return RunHook(m_afterChildren, skip, a1, a2, a3);
}

bool CTreeSource::BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) {
  return RunHook(m_beforeChildren, skip, a1, a2, a3);
}

void CTreeSource::OnNotFound() {
  if (EvalHasCode(m_notFoundAction)) {
    CValue result;
    EvalCode(m_notFoundAction, &result);
  }
}

// With deleteNow false nothing is deleted: the answer only says whether the check and the table's
// handler would allow it. The check receives deleteNow as its argument, so it can tell the two
// cases apart.
bool CTreeSource::DeleteNodeRecord(bool deleteNow) {
  if (!m_pTable) return false;
  if (HasCheck(m_deleteCheck)) {
    // A check that cannot run refuses: nothing is deleted on an error.
    CValue arg;
    arg.SetLogical(deleteNow);
    CValue result;
    if (!EvalCode(m_deleteCheck, &result, 1, &arg) || !IsTrue(result)) return false;
  }
  if (deleteNow) return m_pTable->Delete();
  return m_pTable->m_pHandler ? m_pTable->m_pHandler->CanDelete() : true;
}

bool CTreeSource::CheckCondition() { return RunCondition(m_condition); }

bool CTreeSource::CheckNodeCondition() { return RunCondition(m_nodeCondition); }

bool CTreeSource::BindFields(const char* upNode, const char* node, const char* root,
                             const char* name) {
  // Stays false unless the four required fields are found, and NewChildKey refuses to work until
  // then. N_PP and ROWS may be missing; their numbers are then negative and the code using them
  // tests for that.
  m_fieldsBound = false;
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  auto index = [&](const char* given, const char* fallback) {
    return static_cast<std::int16_t>(m_pTable->FieldIndex(given && *given ? given : fallback));
  };
  m_upNodeField = index(upNode, "UP_NODE");
  m_nodeField = index(node, "NODE");
  m_rootField = index(root, "ROOT");
  m_nameField = index(name, "N_NAME");
  m_ppField = index(nullptr, "N_PP");
  m_rowsField = index(nullptr, "ROWS");
  if (m_upNodeField < 0 || m_nodeField < 0 || m_rootField < 0 || m_nameField < 0) return false;
  m_fieldsBound = true;
  return true;
}

// The table's order and record are put back at the end, whichever way the climb stops. The result
// tells only whether the starting node was found, so a visitor that stops the climb does not turn
// it into false.
bool CTreeSource::WalkUp(std::string_view key, int order, CValue* a1, CValue* a2, CValue* a3) {
  if (!m_pTable || !m_pTable->IsOpen() || m_nodeField < 0 || m_upNodeField < 0) return false;
  CDbTable& t = *m_pTable;
  const long record = t.GetRecNo();
  const int savedOrder = t.SetOrder(order);
  m_climbing = true;
  // The climb ends at the top (a blank parent key) and never goes round a
  // cycle in the data.
  std::vector<std::string> seen;
  // Only the node of the key itself: padded to the node's width, so that a
  // missing "01" never lands on "0101" by its prefix.
  const int width = m_pTable->FieldLen(m_nodeField);
  auto seekNode = [&](std::string_view k) {
    const std::string wanted = TrimmedRight(k);
    std::string padded = wanted;
    if (static_cast<int>(padded.size()) < width) padded.resize(static_cast<std::size_t>(width), ' ');
    return t.Seek(padded) && TrimmedRight(GetNodeKey()) == wanted;
  };
  bool found = seekNode(key);
  const bool first = found;
  while (found && VisitAncestor(a1, a2, a3)) {
    seen.push_back(TrimmedRight(GetNodeKey()));
    const std::string parent = GetParentKey();
    const std::string trimmed = TrimmedRight(parent);
    // If A has parent B and B has parent A, the list holds A and B when A comes up again, and the
    // climb ends there.
    if (trimmed.empty() || std::find(seen.begin(), seen.end(), trimmed) != seen.end()) break;
    found = seekNode(parent);
  }
  m_climbing = false;
  t.SetOrder(savedOrder);
  t.GoTo(record, true);
  return first;
}

bool CTreeSource::VisitAncestor(CValue*, CValue*, CValue*) { return true; }

bool CTreeSource::SkipRecord(CValue*, CValue*, CValue*) { return false; }

// ---- walking ----------------------------------------------------------------------

std::string CTreeSource::PadToParentWidth(std::string_view key) const {
  const int width = m_pTable && m_upNodeField >= 0 ? m_pTable->FieldLen(m_upNodeField) : 0;
  std::string s(key);
  if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

bool CTreeSource::StepForward() {
  // Only the counted variant can report a stop; the plain skip always lets the walk go on.
  if (m_countedSkip) return m_pTable->SkipWithBreak(&m_counter, true);
  m_pTable->Skip(1, true);
  return true;
}

bool CTreeSource::Walk(std::string_view key, CValue* a1, CValue* a2, CValue* a3) {
  // The walk runs in order 2, so the table needs at least two indexes.
  if (!m_pTable || !m_pTable->IsOpen() || m_nodeField < 0 || m_upNodeField < 0 ||
      m_pTable->GetIndexCount() < 2)
    return false;
  CDbTable& t = *m_pTable;
  plat::WaitCursor wait;
  m_walking = true;
  dbi::CurBaseScope base(t.GetTableNumber());
  const long record = t.GetRecNo();
  const int order = t.SetOrder(2);
  // Reset once for the whole walk, so the count runs on through the nested levels.
  if (m_countedSkip) m_counter = 0;
  std::vector<std::string> path;
  const bool ok = WalkLevel(PadToParentWidth(key), a1, a2, a3, path);
  // The order goes back before the record, so the caller gets its record under its own order.
  t.SetOrder(order);
  t.GoTo(record, true);
  m_walking = false;
  return ok;
}

// Handles the children of one key and recurses into each group among them. The path holds the keys
// of the open levels and is popped on the way out, so a key counts as a loop only while it is an
// ancestor. A key without children is no failure: OnNotFound runs, also for an empty group deeper
// down, and the result stays true.
bool CTreeSource::WalkLevel(const std::string& key, CValue* a1, CValue* a2, CValue* a3,
                            std::vector<std::string>& path) {
  CDbTable& t = *m_pTable;
  const long start = t.GetRecNo();
  // The key is padded to the parent field, so that a trimmed key neither
  // ends the level early nor finds a longer key by its prefix.
  const bool found = t.Seek(key) && GetParentKey() == key;
  bool ok = true;
  path.push_back(key);
  // A group whose key is already on the path would lead the walk round and
  // round (a blank group under a blank parent does so at once).
  auto loopsBack = [&] {
    return IsGroup() &&
           std::find(path.begin(), path.end(), PadToParentWidth(GetNodeKey())) != path.end();
  };
  auto inLevel = [&] { return !t.IsEof() && GetParentKey() == key; };
  while (found) {
    m_skipChildren = false;
    bool levelEnd = false;
    // Passes over unwanted records before any hook sees them. Each step rechecks the level,
    // because the next record may belong to another parent.
    while (SkipRecord(a1, a2, a3) || loopsBack()) {
      if (!StepForward()) {
        ok = false;
        break;
      }
      if (!inLevel()) {
        levelEnd = true;
        break;
      }
    }
    if (!ok || levelEnd) break;

    long next = 0;  // -1: the node is the last record
    // The successor is noted before the hooks run, so the walk can continue from it even if they
    // delete the node or change its key. Without read-ahead next stays 0 and the step is taken
    // from wherever the table then stands.
    if (m_readAhead) {
      const long current = t.GetRecNo();
      if (!StepForward()) {
        ok = false;
        break;
      }
      next = t.IsEof() ? -1 : t.GetRecNo();
      t.GoTo(current, true);
    }
    // A skip set here passes over the node's subtree and also its after-step; during a deletion
    // such a node therefore stays.
    if (m_mode != kTreeModeWalkOnly && !BeforeChildren(&m_skipChildren, a1, a2, a3)) {
      ok = false;
      break;
    }
    if (!m_skipChildren) {
      // The recursive call returns to the record it started from, so the step after the children
      // sees this node again.
      if (IsGroup() && !WalkLevel(PadToParentWidth(GetNodeKey()), a1, a2, a3, path)) {
        ok = false;
        break;
      }
      if (m_mode != kTreeModeWalkOnly) {
        bool skip = false;
        if (!AfterChildren(&skip, a1, a2, a3)) {
          ok = false;
          break;
        }
      } else if (HasCheck(m_walkExpr)) {
        CValue result;
        if (!EvalCode(m_walkExpr, &result, 3, a1, a2, a3) || !IsTrue(result)) {
          ok = false;
          break;
        }
      }
    }
    if (next == -1) break;
    if (next > 0) {
      t.GoTo(next, true);
    } else if (!StepForward()) {
      ok = false;
      break;
    }
    if (!inLevel()) break;
  }
  path.pop_back();
  // Back to the record from before the seek; for a nested level that is the group whose children
  // were walked.
  t.GoTo(start, true);
  m_skipChildren = false;
  if (!found) OnNotFound();
  return ok;
}

// ---- changing the tree ---------------------------------------------------------

bool CTreeSource::DeleteNode(bool confirm, bool deleteNow) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  std::string question;
  if (confirm) question = plat::LoadTemplate(kMsgDeleteSection, {GetDisplayText()});
  m_deleting = true;
  bool stop = false;
  if (IsGroup()) {
    const long record = t.GetRecNo();
    const std::string key = GetNodeKey();
    // A blank key is the parent of the top nodes, never a subtree of its own.
    if (!TrimmedRight(key).empty() && t.Seek(key)) {
      if (confirm && !AskYesNo(question, 0, false)) {
        stop = true;
      } else {
        t.GoTo(record, true);
        if (!Walk(key)) stop = true;
      }
    }
    // DeleteNodeRecord below works on the current record, which must be the node again.
    t.GoTo(record, true);
  } else if (confirm && !CheckNodeCondition() && !AskYesNo(question, 0, false)) {
    stop = true;
  }
  const bool ok = !stop && DeleteNodeRecord(deleteNow);
  m_deleting = false;
  return ok;
}

// A value that is missing, not logical or equal to the present state changes nothing and just
// returns that state.
bool CTreeSource::SetRoot(const CValue* value) {
  if (!m_pTable || m_rootField < 0) return false;
  const bool now = IsGroup();
  if (value && value->Deref().Type() == VT_LOGICAL && value->Deref().GetLogical() != now) {
    const bool wanted = !now;
    // The node is only checked, not deleted, but a group's subtree is really deleted by the walk
    // before the mark changes.
    if (DeleteNode(true, false)) {
      CValue v;
      v.SetLogical(wanted);
      m_pTable->PutField(m_rootField, &v);
      return wanted;
    }
  }
  return now;
}

bool CTreeSource::NewChildKey(std::string_view parentKey, int ordinal, bool makeKey,
                              int prefixLength) {
  if (!m_fieldsBound || !m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  t.SetFieldText(m_upNodeField, parentKey);
  if (makeKey) {
    // Without a prefix length or a ROWS counter the key comes from the table's own numbering of
    // the node field.
    if (prefixLength < 0 || m_rowsField < 0) {
      const std::string name = t.GetFields()[static_cast<std::size_t>(m_nodeField)].name;
      CValue next;
      if (!t.NextNumber(name.c_str(), true, &next, 1)) return false;
    } else {
      const long record = t.GetRecNo();
      const int order = t.SetOrder(1);
      std::string key;
      bool ok = t.Seek(parentKey, true, tbl::kSeekExact);
      const long parent = t.GetRecNo();
      if (ok) {
        const std::string node = t.GetFieldRaw(m_nodeField);
        const std::string prefix = node.substr(0, std::min<std::size_t>(node.size(), static_cast<std::size_t>(prefixLength)));
        const int width = t.FieldLen(m_rowsField);
        // A counter beyond what the key digits can hold counts as full.
        long long limit = 1;
        for (int i = 0; i < width && limit < (1LL << 32); ++i) limit *= 10;
        limit = std::min(limit, 1LL << 32);
        for (;;) {
          // The counter is read again under the parent's lock and written
          // before the lock goes, so two stations never get the same number.
          t.GoTo(parent, false);
          if (!t.Lock(true)) {
            ok = false;
            break;
          }
          t.ReadRecord(false);
          const long long n = static_cast<long long>(t.GetFieldDouble(m_rowsField)) + 1;
          if (n >= limit) {
            t.Unlock(true);
            ShowMessage(nullptr, kMsgTreeFull);
            ok = false;
            break;
          }
          t.SetFieldDouble(m_rowsField, static_cast<double>(n));
          const bool written = t.Commit(false);
          t.Unlock(true);
          if (!written) {
            ok = false;
            break;
          }
          // With prefix "0102", a width of 2 and ROWS at 4 the key is "010205". If that key exists
          // already, the loop takes the next number, and ROWS keeps the advance.
          key = prefix + ZeroPadded(n, width);
          if (!t.Seek(key, false, tbl::kSeekExact)) break;
        }
      }
      // The search left the table on another record; the new child must be current again before
      // its node key is written.
      t.SetOrder(order);
      t.GoTo(record, true);
      if (!ok) return false;
      t.SetFieldText(m_nodeField, key);
    }
  }
  if (m_ppField >= 0) t.SetFieldText(m_ppField, ZeroPadded(ordinal, t.FieldLen(m_ppField)));
  return CheckCondition();
}
