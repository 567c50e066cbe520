// Opening and closing a table, its work area, index files and orders, the
// saved open state and the switch between shared and exclusive use.
#include <algorithm>
#include <array>

#include "core/Evaluator.h"
#include "core/Files.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "db/TreeSource.h"
#include "platform/CodePage.h"

// Shared by all tables; its table member names the one an engine error belongs to. constinit has
// it ready before any constructor of a global object runs.
extern constinit tbl::ErrorInfo g_DbError;

namespace {
const std::array<unsigned char, 256>& IdentityTable() {
  // Static, so the pointer given to the engine in Open stays valid.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    return t;
  }();
  return table;
}

// The engine gives key expressions in OEM, while the evaluator is fed ANSI text.
std::unique_ptr<CCodeArray> CompileKey(const std::string& oemKey) {
  auto code = std::make_unique<CCodeArray>();
  EvalCompile(plat::OemToAnsi(oemKey), *code);
  return code;
}
}  // namespace

void InstallDbInterface();

CDbTable::CDbTable() {
  static bool started = false;
  if (!started) {
    // Set before the calls below, so a table constructed while they run wouldn't start them again.
    started = true;
    InstallDbInterface();
    tbl::SetCharTable(1009, nullptr);
    tbl::SetHideDeleted(1);
    tbl::SetStartValues(1, 1930, 99, 1, 0);
  }
  tbl::SetErrorHandler(DbErrorCallback, &g_DbError);
}

CDbTable::~CDbTable() {
  // A local table left open on an early return must not leave a work-area
  // entry pointing at freed memory.
  if (m_open || m_workArea) Close();
  // The handler and the tree source are owned by the table, and go only after Close is done.
  delete m_pHandler;
  delete m_pTreeSource;
}

bool CDbTable::IsAlias(std::string_view alias) const { return plat::EqualNoCaseAnsi(m_alias, alias); }

int CDbTable::Open(std::string_view path, std::string_view alias, bool shared, bool readOnly,
                   int ownIndexCount) {
  const std::string file = ReplaceFileName(path, "DBF");
  // Tested before the old table is closed: when the new file is missing, a table already open
  // stays open.
  if (!FileExists(file, true)) return 0;
  if (m_open) Close();
  // Where the application runs alone, sharing is turned off for every table but number 250.
  // m_shared then holds the mode really used, not the one asked for.
  if (m_tableNumber != 250 && GetDbAppHooks().isMono && GetDbAppHooks().isMono()) shared = false;
  const int mode = readOnly ? 1 : (shared ? 0 : 2);
  m_path = dbi::Upper(file);
  m_alias = std::string(alias);
  // The area current before opening, kept for Select(previous) below. By then the engine already
  // stands on the new area and couldn't tell Select whose m_selected flag to clear.
  const int previous = tbl::AreaOfAlias();
  int area = 0;
  for (;;) {
    // A stale flag from an earlier repair must not make a silent failure loop.
    m_retry = false;
    // Select normally sets this, but there is no work area yet, and an error while opening must
    // still find its table.
    g_DbError.table = this;
    area = tbl::Open(file, alias, mode, 1);
    if (area) break;
    if (!m_retry) return 0;
  }
  // The new area is current; aliases repeat, so it is never looked up by alias.
  m_workArea = area;
  tbl::SetCharTable(1101, IdentityTable().data());
  m_shared = shared;
  m_readOnly = readOnly;
  m_fieldCount = tbl::FieldCount();
  m_ownIndexCount = ownIndexCount;
  m_open = true;
  m_filterText.clear();
  m_filterOn = false;
  m_relations.clear();
  m_recordLength = tbl::RecordLength();
  m_recCount = tbl::RecCount();
  // TableOfArea can find the table only once it is listed here; Close takes the entry out again.
  GetWorkAreas().push_back({this, area});
  m_selected = false;
  Select(previous);

  if (!OpenOwnIndexes(false)) {
    Close();
    return 0;
  }
  if (!m_open) return 0;  // a failed repair may have closed it
  // Bindings are renewed only when the descriptors were replaced; otherwise those made at an
  // earlier opening still fit.
  if (RebuildDescriptorsIfNeeded() && m_pHandler) m_pHandler->BindFields();
  m_fieldConversion = std::any_of(m_fields.begin(), m_fields.end(), [](const CDbField& f) { return f.raw; });
  // Engine translation is off for this read, so the bytes are seen as stored. A field with a NUL
  // byte in the record read is marked raw, and one such field moves character conversion for the
  // entire table from the engine to this class.
  if (m_nulCheck) {
    tbl::SetTranslate(0);
    ReadRecord(false);
    if (m_buffer.find('\0') != std::string::npos) {
      m_fieldConversion = true;
      for (CDbField& f : m_fields) {
        std::string_view text(m_buffer.data() + f.offset, static_cast<std::size_t>(f.len));
        if (text.find('\0') != std::string_view::npos) f.raw = true;
      }
    }
  }
  Select();
  tbl::SetTranslate(m_fieldConversion ? 0 : 1);
  // The handler hears of the opening before the first full read, when fields, indexes and
  // translation are settled.
  if (m_pHandler) m_pHandler->OnOpened();
  ReadRecord(true);
  return m_workArea;
}

bool CDbTable::RebuildDescriptorsIfNeeded() {
  std::vector<CDbField> fields;
  // Byte 0 of the record is the deletion mark, the one Delete sets to '*', so fields begin at 1.
  // Widths 5 and 8 give offsets 1 and 6, and the next field starts at 14.
  int offset = 1;
  for (int n = 1; n <= m_fieldCount; ++n) {
    CDbField f;
    f.name = tbl::FieldName(n);
    const std::string type = tbl::FieldType(f.name);
    f.type = type.empty() ? 'C' : type[0];
    f.len = tbl::FieldWidth(f.name);
    f.decimals = tbl::FieldDecimals(f.name);
    f.offset = offset;
    offset += f.len;
    fields.push_back(std::move(f));
  }
  // Descriptors (and the handler's bindings) are kept only when every field
  // matches by name, type, width and decimals.
  bool same = !m_nulCheck && fields.size() == m_fields.size() &&
              static_cast<int>(m_buffer.size()) == m_recordLength;
  for (std::size_t i = 0; same && i < fields.size(); ++i) {
    const CDbField& a = fields[i];
    const CDbField& b = m_fields[i];
    same = a.name == b.name && a.type == b.type && a.len == b.len && a.decimals == b.decimals &&
           a.offset == b.offset;
  }
  if (same) return false;
  m_fields = std::move(fields);
  m_buffer.assign(static_cast<std::size_t>(m_recordLength), ' ');
  ClearWritten();
  return true;
}

// The pending record is committed while the area is still open, then everything tied to the open
// file is reset. Alias, field descriptors, buffer and read-only flag stay on purpose: RestoreState
// opens with them, and RebuildDescriptorsIfNeeded compares against them to keep the handler's
// bindings.
void CDbTable::Close() {
  if (Select()) {
    Commit(false);
    tbl::Close();
    m_selected = false;
  }
  auto& areas = GetWorkAreas();
  for (auto it = areas.begin(); it != areas.end(); ++it)
    if (it->table == this) {
      areas.erase(it);
      break;
    }
  if (g_DbError.table == this) g_DbError.table = nullptr;
  m_useCount = 0;
  m_indexes.names.clear();
  m_indexes.keys.clear();
  m_indexCount = 0;
  m_order = 0;
  m_path.clear();
  m_workArea = 0;
  m_open = false;
  m_selected = false;
  m_filterText.clear();
  m_filterOn = false;
  m_relations.clear();
  m_recCount = 0;
  m_modified = false;
  m_appendLock = 0;
  ClearWritten();
}

// Every engine call works on the current area, so methods call this first and again after code
// that may have used other tables. False means the table has no work area. A nonzero previousArea
// replaces the engine's own answer about which area was left.
bool CDbTable::Select(int previousArea) {
  if (!m_workArea) return false;
  // Always selected in the engine: code that switched areas directly would
  // otherwise leave a stale flag and the layer would work on another table.
  const int before = tbl::Select(m_workArea);
  m_selected = true;
  g_DbError.table = this;
  const int previous = previousArea ? previousArea : before;
  if (previous != 0 && previous != m_workArea)
    if (CDbTable* other = TableOfArea(previous); other && other != this) other->m_selected = false;
  return true;
}

// The file list, the key list, m_indexCount and m_order move together: order n belongs to entry n
// - 1 of both lists. A failed opening changes none of them.
bool CDbTable::OpenIndexFile(const std::string& file) {
  m_openingIndex = true;
  const bool ok = tbl::OpenIndex(file) != 0;
  m_openingIndex = false;
  if (!ok) return false;
  m_indexes.names.push_back(file);
  ++m_indexCount;
  // The engine reports the key expression of the current order, so the new index must be made
  // current first.
  tbl::SetOrder(m_indexCount);
  m_indexes.keys.push_back(CompileKey(tbl::OrderKeyExpression()));
  m_order = m_indexCount;
  return true;
}

// An index already open is only made the current order; opening it twice would add a second entry.
// Names are compared in upper case with the NTX extension, the form in which they are stored.
bool CDbTable::AddIndex(std::string_view name, bool quiet) {
  const std::string file = dbi::Upper(ReplaceFileName(name, "NTX"));
  for (std::size_t i = 0; i < m_indexes.names.size(); ++i)
    if (m_indexes.names[i] == file) {
      SetOrder(static_cast<int>(i) + 1);
      return true;
    }
  if (!Select()) return false;
  return FileExists(file, !quiet) && OpenIndexFile(file);
}

// Own indexes share the table's name with one more underscore each: for STOCK.DBF and a count of 3
// they are STOCK, STOCK_ and STOCK__. With untilMissing the first file that can't be opened ends
// the search and is no failure; otherwise it gives false.
bool CDbTable::OpenOwnIndexes(bool untilMissing) {
  if (m_ownIndexCount == 0 && !untilMissing) return true;
  std::string base = m_path;
  if (std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  for (int n = 0;; ++n) {
    if (!untilMissing && n >= m_ownIndexCount) break;
    if (!AddIndex(base + std::string(static_cast<std::size_t>(n), '_'), untilMissing))
      return untilMissing;
  }
  return true;
}

// The lists are reset without telling the engine, so its index files must be closed already, as
// they are after CloseIndexes or after Open with no own indexes.
bool CDbTable::OpenIndexes(const std::vector<std::string>& names) {
  m_indexCount = 0;
  m_order = 0;
  m_indexes.keys.clear();
  m_indexes.names.clear();
  if (!Select()) return false;
  // Each file opened becomes the order, so the order ends on the last one;
  // on a failure the files before it stay open.
  for (const std::string& name : names) {
    const std::string file = dbi::Upper(ReplaceFileName(name, "NTX"));
    if (!FileExists(file, true) || !OpenIndexFile(file)) return false;
  }
  return true;
}

void CDbTable::CloseIndexes(std::vector<std::string>* names, int* order) {
  if (names) names->clear();
  if (order) *order = 0;
  // The engine closes the selected area's indexes: this table's, not those
  // of whichever table was used last.
  if ((m_indexes.names.empty() && m_indexCount == 0) || !Select()) return;
  if (names) *names = m_indexes.names;
  if (order) *order = m_order;
  tbl::CloseIndexes();
  m_indexes.names.clear();
  m_indexes.keys.clear();
  m_order = 0;
  m_indexCount = 0;
}

// Takes what CloseIndexes handed out. The rebuild at the end is needed because records changed
// while the files were closed aren't in them. Without an order, the last index becomes current.
void CDbTable::ReopenIndexes(const std::vector<std::string>& names, const int* order) {
  if (names.empty()) return;
  OpenIndexes(names);
  SetOrder(order ? *order : m_indexCount);
  if (Select()) tbl::Reindex();
}

std::string CDbTable::GetIndexKey(int order) {
  if (order < 0 || order > m_indexCount || !Select()) return "";
  std::string key;
  if (order != 0 && order != m_order) {
    // The engine is switched to the asked order just to read its key and then put back; m_order
    // never changes. Order 0 has no key and gives an empty text.
    if (tbl::SetOrder(order)) key = tbl::OrderKeyExpression();
    tbl::SetOrder(m_order);
  } else if (m_order != 0) {
    key = tbl::OrderKeyExpression();
  }
  return plat::OemToAnsi(key);
}

// Returns the order before the call, so a caller can put it back later, as NextNumber does. If the
// table can't be selected, m_order stays as it was.
int CDbTable::SetOrder(int order) {
  const int previous = m_order;
  if (order != m_order && Select()) {
    m_order = order;
    tbl::SetOrder(order);
  }
  return previous;
}

// Everything is copied before Close, which clears most of it. The copied relations share their
// compiled keys, so restoring them needs no compiling.
bool CDbTable::SaveState(bool close) {
  if (!Select()) return false;
  m_state.useCount = m_useCount;
  m_state.filter = m_filterText;
  m_state.path = m_path;
  m_state.indexNames = m_indexes.names;
  m_state.order = m_order;
  m_state.ownIndexCount = m_ownIndexCount;
  m_state.recNo = m_recNo;
  m_state.relations = m_relations;
  m_state.shared = m_shared;
  if (close) {
    Close();
    m_ownIndexCount = 0;
  }
  return true;
}

bool CDbTable::RestoreState(bool withRecord) {
  // Opened with no own indexes, because the saved list already names every file that was open; the
  // count itself is put back further down.
  if (!Open(m_state.path, m_alias, m_state.shared, m_readOnly, 0)) return false;
  // A file that won't open doesn't fail the restore. Maintain notices it by comparing m_indexCount
  // with the count before.
  if (!m_state.indexNames.empty()) OpenIndexes(m_state.indexNames);
  m_relations = m_state.relations;
  SetFilter(m_state.filter);
  // Needed even for an unchanged order, since OpenIndexes leaves the last file current.
  SetOrder(m_state.order);
  m_useCount = m_state.useCount;
  m_ownIndexCount = m_state.ownIndexCount;
  // Comes last, so the children follow with relations, filter and order in place.
  if (withRecord) GoTo(m_state.recNo, true);
  return true;
}

// The mode can't be changed on an open file, so the table is saved, closed and opened again the
// other way. switched becomes true only when that really happened, which tells a caller like
// Maintain whether to switch back.
bool CDbTable::SetExclusive(bool exclusive, bool* switched) {
  if (switched) *switched = false;
  if (!m_open || m_readOnly) return false;
  if (exclusive) {
    if (!m_shared) return true;
    // Getting the lock shows that no other station is holding one now; it is given back at once,
    // as the table is about to be closed.
    if (!Lock(false)) return false;
    Unlock(false);
  } else if (m_shared) {
    return true;
  }
  SaveState(true);
  m_state.shared = !m_state.shared;
  // The record position isn't restored here, so a caller who needs it must go there itself.
  if (RestoreState(false)) {
    if (switched) *switched = true;
    return true;
  }
  // The other mode was refused: the flag is turned back and the table reopened as before, this
  // time with its record.
  m_state.shared = !m_state.shared;
  RestoreState(true);
  return false;
}

// The path comes from an expression that gets the code as its single argument. No expression, a
// failed run or a result that isn't text gives an empty string.
std::string CDbTable::GetFilePath(int code) {
  if (!EvalHasCode(m_pathCode)) return "";
  CValue arg(code);
  CValue result;
  if (!EvalCode(m_pathCode, &result, 1, &arg)) return "";
  const CValue& r = result.Deref();
  return r.IsText() ? r.String() : std::string();
}
