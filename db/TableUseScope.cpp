#include "db/TableUseScope.h"

#include <utility>

#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "db/BaseRegister.h"
#include "db/DbCommon.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"

using namespace plat::literals;

namespace {

// Tells the register of open bases whether the table is open now.
void NoteOpenState(CDbTable* table) { NoteBaseOpenState(table); }

bool IsTrue(const CValue& v) {
  const CValue& d = v.Deref();
  return d.Type() == VT_LOGICAL && d.GetLogical();
}

std::string TemplateDir() {
  const int index = EvalFindVar("Tmpl_Dir");
  if (index < 0) return "";
  CSymbol* s = EvalGetVar(index);
  if (!s) return "";
  const CValue& v = s->value.Deref();
  return v.IsText() ? v.String() : std::string();
}

bool HasPathExpression(const CDbTable& t) {
  // A path expression whose run failed is still one: its base must not fall
  // back to the open-file dialog.
  return EvalHasCode(t.m_pathCode) || EvalHasFailed(t.m_pathCode);
}

}  // namespace

// ---- CTableUse ----------------------------------------------------------------

CTableUse::CTableUse(int base, int order, const char* filter,
                     const std::vector<CDbRelation>* relations)
    : m_pTable(GetTable(base)), m_order(static_cast<std::uint8_t>(order)) {
  if (base == 0) m_pTable = nullptr;  // the substitute table is never a scope's
  if (filter) m_filter = filter;
  if (relations) m_relations = *relations;
}

CTableUse::~CTableUse() { Leave(); }

CTableUse::CTableUse(CTableUse&& other) noexcept { TakeOver(other); }

CTableUse& CTableUse::operator=(CTableUse&& other) noexcept {
  if (this != &other) {
    Leave();
    TakeOver(other);
  }
  return *this;
}

void CTableUse::TakeOver(CTableUse& other) noexcept {
  m_pTable = other.m_pTable;
  m_savedRecord = other.m_savedRecord;
  m_relations = std::move(other.m_relations);
  m_savedRelations = std::move(other.m_savedRelations);
  m_filter = std::move(other.m_filter);
  m_savedFilter = std::move(other.m_savedFilter);
  m_presetFile = std::move(other.m_presetFile);
  m_order = other.m_order;
  m_savedOrder = other.m_savedOrder;
  m_taken = other.m_taken;
  m_restoreRecord = other.m_restoreRecord;
  m_foundOpen = other.m_foundOpen;
  other.m_taken = false;
  other.m_foundOpen = false;
}

bool CTableUse::IsTable(int base) const { return m_pTable && m_pTable->GetTableNumber() == base; }

bool CTableUse::Open(bool offerCreate, bool createWithoutAsking, bool reopen, const char* path) {
  // An entry counts one use while it holds its table, however often it is
  // opened: a scope opened a second time (to switch files back) and released
  // once must leave the count as it found it.
  const bool wasTaken = m_taken;
  m_taken = false;
  if (OpenTaken(offerCreate, createWithoutAsking, reopen, path, wasTaken)) return true;
  if (wasTaken && m_pTable && m_pTable->IsOpen()) {
    m_taken = true;
    Leave();
  }
  return false;
}

bool CTableUse::OpenTaken(bool offerCreate, bool createWithoutAsking, bool reopen,
                          const char* path, bool wasTaken) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  if (EvalHasCode(t.m_validCode) || EvalHasFailed(t.m_validCode)) {
    // The open condition guards access: an error in it refuses, never grants.
    CValue result;
    if (!EvalCode(t.m_validCode, &result) || !IsTrue(result)) return false;
  }

  const bool pathExpression = HasPathExpression(t);
  bool create = createWithoutAsking;
  std::string file;
  if (pathExpression) {
    file = path && *path ? std::string(path) : t.GetFilePath(0);
  } else if (!m_presetFile.empty()) {
    file = m_presetFile;
  } else {
    const std::string filter("Файлы DBF (*.dbf) |*.dbf|"_w);
    file = AskOpenFileName("DBF", filter.c_str(), path && *path ? path : nullptr, true);
    if (!file.empty()) create = true;  // the user chose it, possibly new
  }
  m_presetFile.clear();
  if (file.empty()) return false;
  file = dbi::Upper(ReplaceFileName(file, "DBF"));

  if (!wasTaken) {
    m_foundOpen = false;
    m_savedRecord = 0;
  }
  bool switched = false;
  if (t.IsOpen()) {
    if (!reopen) {
      if (!wasTaken) {
        m_savedRecord = t.GetRecNo();
        m_savedFilter = t.m_filterText;
        m_savedRelations = t.m_relations;
        m_savedOrder = static_cast<std::uint8_t>(t.GetOrder());
        m_foundOpen = true;
      }
    } else if (t.m_keepOpen || t.GetPath() == file) {
      if (!wasTaken) ++t.m_useCount;
      m_taken = true;
      return true;
    } else {
      // The saved state keeps the use count over the switch and gives the
      // other holders their file back when the new one cannot be opened.
      const int own = t.m_ownIndexCount;
      if (!t.SaveState(true)) return false;
      t.m_ownIndexCount = own;
      NoteOpenState(&t);
      switched = true;
    }
  }

  if (!t.IsOpen()) {
    auto fail = [&] {
      if (switched && t.RestoreState(true)) NoteOpenState(&t);
      return false;
    };
    if (!FileExists(file)) {
      bool make = create;
      if (!make && offerCreate && !t.GetFilePath(1).empty())
        make = AskYesNo(plat::LoadTemplate(kMsgCreateMissing, {t.m_title, file}), 0, true);
      if (!make) return fail();
      if (!pathExpression) t.m_path = file;
      if (create && !MakeDirsForPath(ReplaceFileName(file, "", ""))) return fail();
      if (!CreateMissingFiles(!pathExpression, path && *path ? path : nullptr)) return fail();
      if (!FileExists(file)) return fail();
    }
    if (!t.Open(file, t.m_alias, t.m_sharedWanted, t.m_readOnly, t.m_ownIndexCount))
      return fail();
    if (switched) t.m_useCount = t.m_state.useCount;
    NoteOpenState(&t);
  }

  t.SetOrder(m_order);
  t.m_relations = m_relations;
  t.SetFilter(m_filter);  // a filter that cannot be set was reported
  if (!wasTaken) ++t.m_useCount;
  m_taken = true;
  return true;
}

void CTableUse::Leave() {
  if (!m_taken) return;
  m_taken = false;
  const bool foundOpen = m_foundOpen;
  m_foundOpen = false;
  if (!m_pTable || !m_pTable->IsOpen()) return;
  CDbTable& t = *m_pTable;
  t.Commit(false);
  if (t.m_useCount > 0) --t.m_useCount;
  if (t.m_useCount == 0) {
    t.Close();
    NoteOpenState(&t);
  } else if (foundOpen) {
    t.m_relations = m_savedRelations;
    t.SetFilter(m_savedFilter);
    t.SetOrder(m_savedOrder);
    if (m_restoreRecord && m_savedRecord > 0) t.GoTo(m_savedRecord, true);
  }
}

bool CTableUse::CreateMissingFiles(bool noPathExpression, const char* path) {
  if (!m_pTable) return false;
  if (noPathExpression) {
    const std::string source = TemplateDir() + "EMPTY.DBF";
    if (!FileExists(source, true)) return false;
    return CopyFileRetry(source, m_pTable->GetPath());
  }
  // The bases of one part are created together; a base joins only when it
  // has a path and templates of its own, and part 0 is no part at all.
  const int part = m_pTable->m_part;
  std::vector<CDbTable*> visit{m_pTable};
  if (!(path && *path) && part != 0) {
    auto& tables = GetTableArray();
    for (std::size_t n = 1; n < tables.size(); ++n) {
      CDbTable* other = tables[n].get();
      if (!other || other == m_pTable || other->m_part != part) continue;
      if (!EvalHasCode(other->m_pathCode) || other->GetFilePath(1).empty()) continue;
      visit.push_back(other);
    }
  }
  for (CDbTable* base : visit) {
    std::string basePath;
    if (base == m_pTable)
      basePath = path && *path ? std::string(path) : base->GetFilePath(0);
    else
      basePath = base->GetFilePath(0);
    if (basePath.empty()) {
      if (base == m_pTable) return false;
      continue;
    }
    basePath = ReplaceFileName(basePath, "");
    if (FileExists(basePath + ".DBF")) continue;
    if (!base->CopyFiles(basePath, false)) return false;
  }
  return true;
}

// ---- CTableUseScope -----------------------------------------------------------

CTableUseScope::CTableUseScope(int base, int order) { Add(base, order); }

CTableUseScope::~CTableUseScope() { Release(); }

CTableUse* CTableUseScope::Find(int base) {
  for (CTableUse& e : m_entries)
    if (e.IsTable(base)) return &e;
  return nullptr;
}

void CTableUseScope::Add(int base, int order, bool restoreRecord, const char* filter,
                         const std::vector<CDbRelation>* relations) {
  if (m_active || Find(base)) return;
  m_entries.emplace_back(base, order, filter, relations);
  m_entries.back().m_restoreRecord = restoreRecord;
}

namespace {

void SelectBase(int base) {
  if (base == 0) return;
  if (CDbTable* t = GetTable(base); t && t->IsOpen()) t->Select();
}

}  // namespace

bool CTableUseScope::Open(bool offerCreate, bool createWithoutAsking, bool reopen,
                          const char* path) {
  // The caller's current base is what a release goes back to, however the
  // scope is opened.
  if (!m_active) m_savedCurBase = g_CurBase;
  // Gives back what was taken when an entry fails or anything throws.
  struct Rollback {
    CTableUseScope* scope;
    bool armed = true;
    ~Rollback() {
      if (!armed) return;
      g_CurBase = scope->m_savedCurBase;
      for (CTableUse& e : scope->m_entries) e.Leave();
      SelectBase(g_CurBase);
      scope->m_active = false;
    }
  } rollback{this};
  for (CTableUse& e : m_entries)
    if (!e.Open(offerCreate, createWithoutAsking, reopen, path)) return false;
  rollback.armed = false;
  if (!m_entries.empty()) {
    CDbTable* first = m_entries.front().m_pTable;
    g_CurBase = first->GetTableNumber();
    first->Select();
    m_active = true;
  }
  return true;
}

bool CTableUseScope::Release() {
  if (!m_active) {
    for (CTableUse& e : m_entries) e.m_taken = false;
    return true;
  }
  g_CurBase = m_savedCurBase;
  for (CTableUse& e : m_entries) e.Leave();
  SelectBase(g_CurBase);
  m_active = false;
  return true;
}
