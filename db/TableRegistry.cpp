#include "db/TableRegistry.h"

#include <filesystem>
#include <system_error>

#include "core/ChoiceBox.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbCommon.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Path.h"
#include "platform/StringTable.h"

// Constant-initialised, so that tables built during static initialisation
// find it ready.
constinit tbl::ErrorInfo g_DbError{};
CDbTable* g_pTable0 = nullptr;
bool g_DbFlushPending = false;

namespace {
bool g_repairing = false;

std::vector<std::unique_ptr<CDbTable>>& Registry() {
  static std::vector<std::unique_ptr<CDbTable>> tables;
  return tables;
}

CDbAppHooks& Hooks() {
  static CDbAppHooks hooks;
  return hooks;
}
}  // namespace

std::vector<std::unique_ptr<CDbTable>>& GetTableArray() { return Registry(); }

void SetTableCount(int count) {
  auto& tables = Registry();
  while (static_cast<int>(tables.size()) < count) {
    tables.push_back(std::make_unique<CDbTable>());
    tables.back()->m_tableNumber = static_cast<int>(tables.size()) - 1;
  }
}

bool ResetTables(int count) {
  auto& tables = Registry();
  for (const auto& t : tables)
    if (t && t->IsOpen()) return false;
  if (count < 0) count = 0;
  if (static_cast<int>(tables.size()) > count) tables.resize(static_cast<std::size_t>(count));
  SetTableCount(count);
  return true;
}

CDbTable* GetTable(int number) {
  auto& tables = Registry();
  if (number < 0 || number >= static_cast<int>(tables.size())) return nullptr;
  if (number == 0 && g_pTable0) return g_pTable0;
  return tables[static_cast<std::size_t>(number)].get();
}

int FindTable(std::string_view alias) {
  auto& tables = Registry();
  for (std::size_t i = 0; i < tables.size(); ++i)
    if (tables[i] && plat::EqualNoCaseAnsi(tables[i]->m_alias, alias)) return static_cast<int>(i);
  return -1;
}

std::vector<CDbWorkArea>& GetWorkAreas() {
  static std::vector<CDbWorkArea> areas;
  return areas;
}

CDbTable* TableOfArea(int area) {
  for (const CDbWorkArea& e : GetWorkAreas())
    if (e.area == area) return e.table;
  return nullptr;
}

CDbErrorInfo* GetDbErrorInfo() { return &g_DbError; }

bool IsIndexError(int code) { return tbl::IsIndexErrorCode(code); }

bool DbRepairInProgress() { return g_repairing; }

void SetDbAppHooks(const CDbAppHooks& hooks) { Hooks() = hooks; }
const CDbAppHooks& GetDbAppHooks() { return Hooks(); }

void DbErrorCallback(tbl::ErrorInfo* info) {
  if (!info || !info->table) return;
  CDbTable* t = static_cast<CDbTable*>(info->table);
  t->m_retry = false;
  const int code = info->code;
  // The engine's texts live only until its next error, and the repair may
  // meet one.
  std::string text = info->text ? info->text : "";
  std::string detail = info->detail ? info->detail : "";

  if (IsIndexError(code) && !g_repairing && !t->m_openingIndex) {
    // The guard covers the whole repair: an index error met inside it (by
    // the reopen of the damaged file) takes the message path below.
    g_repairing = true;
    const long rec = t->m_recNo;
    const bool rebuilt = t->Maintain(1);
    if (rebuilt) {
      t->m_retry = true;
      t->m_recNo = 0;  // GoTo of the current number would not read again
      t->GoTo(rec, true);
      t->m_indexRepaired = true;  // after GoTo, whose own calls reset it
    }
    g_repairing = false;
    if (rebuilt) return;
  } else if (code == tbl::kErrBusy || code == tbl::kErrOpen) {
    t->m_retry = dbi::AskBusy(code == tbl::kErrBusy ? kMsgBusy : kMsgOpenFailed, t->m_path,
                              t->m_title);
    return;
  }

  std::string question = text;
  if (!detail.empty()) {
    question += '\n';
    question += detail;
  }
  const std::string retry = plat::LoadString(kMsgRetry), cancel = plat::LoadString(kMsgCancel);
  const int answer = ShowChoiceBox(question.c_str(), 0, 2, retry, cancel);
  if (answer == 2) {
    if (Hooks().quit) Hooks().quit();
    return;
  }
  // "Повторить" repeats the call where the layer can (an open).
  if (answer == 1) t->m_retry = true;
}

bool CheckExpression(std::string* text) {
  if (!text || text->empty()) return true;
  void* previous = g_DbError.table;
  g_DbError.table = nullptr;  // the engine's complaint is not shown by the callback
  const bool ok = tbl::CheckExpression(*text) != 0;
  g_DbError.table = previous;
  if (ok) return true;
  ShowMessage(plat::LoadString(kMsgBadExpression) + *text);
  return false;
}

bool CreateTable(std::string_view path, const CValue* structure, bool askOverwrite) {
  if (!structure) return false;
  const CValue& s = structure->Deref();
  if (s.Type() != VT_ARRAY || s.ArrayCount() == 0) return false;
  const std::string file = ReplaceFileName(path, "DBF");
  if (FileExists(file)) {
    // A file in use is never deleted under its users.
    if (plat::IsFileInUse(plat::DiskPath(file))) {
      ShowMessage(plat::LoadTemplate(kMsgFileInUse, {file}));
      return false;
    }
    if (askOverwrite &&
        !AskYesNo(plat::LoadTemplate(kMsgOverwrite, {file}), 0, true))
      return false;
    std::error_code ec;
    if (!std::filesystem::remove(plat::DiskPath(file), ec)) return false;
    // The memo file of the replaced table must not be paired with the new one.
    const std::string memo = ReplaceFileName(path, "DBT");
    if (FileExists(memo)) std::filesystem::remove(plat::DiskPath(memo), ec);
  }
  const int previous = tbl::AreaOfAlias();
  if (!tbl::CreateBegin(file, "TEMPNEW", 1, s.ArrayCount())) return false;
  tbl::SetTranslate(1);
  for (int i = 0; i < s.ArrayCount(); ++i) {
    const CValue& f = s.ArrayItem(i)->Deref();
    const CValue* name = f.ArrayItem(0);
    const CValue* type = f.ArrayItem(1);
    const CValue* width = f.ArrayItem(2);
    const CValue* dec = f.ArrayItem(3);
    tbl::CreateField(name ? name->Deref().TextView() : std::string_view(),
                     type ? type->Deref().TextView() : std::string_view(),
                     width ? width->GetInt() : 0, dec ? dec->GetInt() : 0);
  }
  const bool ok = tbl::CreateEnd() != 0;
  if (ok) tbl::Close();
  if (previous != 0) tbl::Select(previous);
  return ok;
}

void FlushExclusiveTables() {
  // Our engine flushes in place, so the tables stay open under their
  // windows and their handlers are not told of a reopen.
  CDbTable* selected = nullptr;
  for (auto& t : Registry())
    if (t && t->m_selected) {
      selected = t.get();
      break;
    }
  for (auto& t : Registry()) {
    if (!t || !t->m_open || t->m_shared) continue;
    if (!t->Select()) continue;
    t->Commit(false);
    tbl::Commit(1);
  }
  if (selected) selected->Select();
  g_DbFlushPending = false;
}
