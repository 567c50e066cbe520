// Changing a table's structure while keeping its records, appending the
// records of another DBF file, creating an index file and copying file sets.
#include <fstream>
#include <utility>

#include "core/Files.h"
#include "core/Messages.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/FileSets.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/CodePage.h"
#include "platform/FrameHost.h"
#include "platform/Path.h"
#include "platform/StringTable.h"

bool CDbTable::Restructure(CValue* structure) {
  if (!structure || !m_open || m_readOnly) return false;
  plat::WaitCursor wait;
  if (!SaveState(true)) return false;
  const std::string dbf = m_state.path;
  const std::string base = dbi::StripExtension(dbf);
  const std::vector<std::string> indexes = m_state.indexNames;
  std::vector<std::string> finals = {ReplaceFileName(base, "DBF"), ReplaceFileName(base, "DBT")};
  finals.insert(finals.end(), indexes.begin(), indexes.end());
  // The old file is held exclusively while the new set is made: another
  // station's write to it meanwhile would be missing from the copy.
  CDbTable old;
  if (!dbi::NoBackups(finals) || !old.Open(dbf, "TEMPSRC", false, false, 0)) {
    RestoreState(true);
    return false;
  }
  dbi::RemoveWorkFiles(finals);
  // Until the switch the old set is only read: any failure leaves it whole.
  auto fail = [&] {
    if (m_open) Close();
    old.Close();
    tbl::SetHideDeleted(1);
    dbi::RemoveWorkFiles(finals);
    RestoreState(true);
    return false;
  };
  const std::string workDbf = dbi::WorkName(finals[0]);
  tbl::SetHideDeleted(0);
  CValue& s = structure->Deref();
  if (dbi::StepFails() || !CreateTable(workDbf, &s, false)) return fail();
  if (dbi::StepFails() || !Open(workDbf, m_alias, false, false, 0)) return fail();
  if (dbi::StepFails() || !AppendFrom(old, true, "")) return fail();
  if (!indexes.empty()) {
    std::vector<std::string> work;
    for (const std::string& n : indexes) {
      if (dbi::StepFails() || !CopyFileRetry(n, dbi::WorkName(n))) return fail();
      work.push_back(dbi::WorkName(n));
    }
    if (dbi::StepFails() || !OpenIndexes(work) || !Select() || !tbl::Reindex()) return fail();
  }
  Close();
  tbl::SetHideDeleted(1);
  std::vector<std::string> made = {finals[0]};
  if (FileExists(dbi::WorkName(finals[1]))) made.push_back(finals[1]);
  made.insert(made.end(), indexes.begin(), indexes.end());
  // A file still open here cannot be renamed; a station that opens it after
  // this close makes the switch fail, so the old set stays.
  old.Close();
  if (!dbi::SwitchSets(dbi::ExistingSet(base, indexes), made)) return fail();
  RestoreState(false);
  return m_open;
}

bool CDbTable::AppendFrom(std::string_view sourcePath, bool withDeleted,
                          std::string_view filterText) {
  CDbTable src;
  if (!src.Open(sourcePath, "TEMPSRC", true, true, 0)) return false;
  const bool ok = AppendFrom(src, withDeleted, filterText);
  src.Close();
  return ok;
}

bool CDbTable::AppendFrom(CDbTable& src, bool withDeleted, std::string_view filterText) {
  plat::WaitCursor wait;
  bool switched = false;
  if (!SetExclusive(true, &switched) || !Select()) return false;
  std::vector<std::string> names;
  int order = 0;
  CloseIndexes(&names, &order);
  tbl::GoBottom();
  bool ok = true;
  {
    g_pTable0 = &src;
    if (withDeleted) tbl::SetHideDeleted(0);
    dbi::MarkRawFields(m_pHandler, src);
    ok = src.SetFilter(filterText);
    // Fields match by name and type; any other field of this table stays blank.
    std::vector<std::pair<int, int>> matches;
    for (std::size_t t = 0; t < m_fields.size(); ++t)
      for (std::size_t f = 0; f < src.m_fields.size(); ++f)
        if (src.m_fields[f].type == m_fields[t].type &&
            plat::EqualNoCaseAnsi(src.m_fields[f].name, m_fields[t].name)) {
          matches.emplace_back(static_cast<int>(t), static_cast<int>(f));
          break;
        }
    int counter = 0;
    if (ok && !matches.empty()) src.GoTop(false);
    while (ok && !matches.empty() && !src.IsEof()) {
      Select();
      if (Repeatable([] { return tbl::AppendBlank(); }) != -1) {
        ok = false;
        break;
      }
      ReadRecord(false);
      for (const auto& [t, f] : matches) {
        const CDbField& to = m_fields[static_cast<std::size_t>(t)];
        const CDbField& from = src.m_fields[static_cast<std::size_t>(f)];
        // Texts and fields of the same form are copied as they stand, so a
        // blank stays blank; the rest goes through the value.
        if (to.type == 'C' || (to.type != 'M' && to.len == from.len && to.decimals == from.decimals)) {
          SetFieldText(t, src.GetFieldRaw(f));
        } else {
          CValue v = src.GetFieldValue(f);
          if (!SetFieldValue(t, &v)) ok = false;
        }
      }
      if (!Commit(false)) ok = false;
      if (ok && withDeleted && src.IsDeleted() && Select()) {
        if (tbl::Delete())
          m_buffer[0] = '*';
        else
          ok = false;
      }
      if (!ok) break;
      if (!src.SkipWithBreak(&counter, false)) ok = false;
    }
    if (withDeleted) tbl::SetHideDeleted(1);
    g_pTable0 = nullptr;
  }
  Select();
  ReopenIndexes(names, &order);
  if (Select()) {
    tbl::Commit(1);  // the whole import durable before it is reported done
    m_recCount = tbl::RecCount();
  }
  if (switched) SetExclusive(false, nullptr);
  return ok;
}

bool CDbTable::CreateIndex(const char* file, const char* keyExpression, bool lockFile) {
  if (!Select() || !file || !keyExpression) return false;
  if (lockFile && !Lock(false)) return false;
  const std::string ntx = ReplaceFileName(file, "NTX");
  // The engine takes the key in the OEM code page unless it translates itself.
  const std::string key = tbl::Translate() ? std::string(keyExpression) : plat::AnsiToOem(keyExpression);
  const std::vector<std::string> kept = m_indexes.names;
  CloseIndexes(nullptr, nullptr);
  Select();
  const bool ok = tbl::CreateIndex(ntx, key) != 0;
  if (lockFile) Unlock(false);
  if (Select()) tbl::CloseIndexes();
  OpenIndexes(kept);
  if (ok) AddIndex(ntx, true);
  return ok;
}

bool CDbTable::CopyTableFiles(std::string_view fromBase, int ownIndexCount,
                              std::string_view toBase, bool move) {
  auto one = [&](const std::string& from, const std::string& to, bool required) {
    if (!FileExists(from)) {
      if (required) ShowMessage(plat::LoadTemplate(kMsgNotFound, {from}));
      return !required;
    }
    if (!CopyFileRetry(from, to)) return false;
    if (move) dbi::RemoveFile(from);
    return true;
  };
  if (!one(ReplaceFileName(fromBase, "DBF"), ReplaceFileName(toBase, "DBF"), true)) return false;
  if (!one(ReplaceFileName(fromBase, "DBT"), ReplaceFileName(toBase, "DBT"), false)) return false;
  for (int n = 0; n < ownIndexCount; ++n) {
    const std::string tail = std::string(static_cast<std::size_t>(n), '_') + ".NTX";
    if (!one(std::string(fromBase) + tail, std::string(toBase) + tail, true)) return false;
  }
  return true;
}

namespace {
// Whether the DBF's header says that a memo file belongs to it.
bool AnnouncesMemo(const std::string& dbf) {
  std::ifstream in(plat::DiskPath(dbf), std::ios::binary);
  char version = 0;
  return in.get(version) && (static_cast<unsigned char>(version) & 0x80) != 0;
}

// base.DBF, base.DBT when the DBF announces one, and the own index files.
std::vector<std::string> TableSet(std::string_view base, int ownIndexCount, bool withMemo) {
  std::vector<std::string> files = {ReplaceFileName(base, "DBF")};
  if (withMemo) files.push_back(ReplaceFileName(base, "DBT"));
  for (int n = 0; n < ownIndexCount; ++n)
    files.push_back(std::string(base) + std::string(static_cast<std::size_t>(n), '_') + ".NTX");
  return files;
}
}  // namespace

std::string CDbTable::MissingTableFile(std::string_view base, int ownIndexCount) {
  const std::string dbf = ReplaceFileName(base, "DBF");
  if (!FileExists(dbf)) return dbf;
  for (const std::string& f : TableSet(base, ownIndexCount, AnnouncesMemo(dbf)))
    if (!FileExists(f)) return f;
  return "";
}

bool CDbTable::ReplaceTableFiles(std::string_view fromBase, int ownIndexCount,
                                 std::string_view toBase) {
  const std::string missing = MissingTableFile(fromBase, ownIndexCount);
  if (!missing.empty()) {
    ShowMessage(plat::LoadTemplate(kMsgNotFound, {missing}));
    return false;
  }
  const bool memo = AnnouncesMemo(ReplaceFileName(fromBase, "DBF"));
  const std::vector<std::string> sources = TableSet(fromBase, ownIndexCount, memo);
  const std::vector<std::string> finals = TableSet(toBase, ownIndexCount, memo);
  const std::vector<std::string> indexes(finals.end() - ownIndexCount, finals.end());
  // A memo file of the old set that the new one lacks goes with the old set.
  const std::vector<std::string> old = dbi::ExistingSet(toBase, indexes);
  std::vector<std::string> all = finals;
  all.push_back(ReplaceFileName(toBase, "DBT"));
  if (!dbi::NoBackups(all)) return false;
  dbi::RemoveWorkFiles(finals);
  for (std::size_t i = 0; i < sources.size(); ++i)
    if (dbi::StepFails() || !CopyFileRetry(sources[i], dbi::WorkName(finals[i]))) {
      dbi::RemoveWorkFiles(finals);
      return false;
    }
  if (!dbi::SwitchSets(old, finals)) {
    dbi::RemoveWorkFiles(finals);
    return false;
  }
  for (const std::string& f : sources) dbi::RemoveFile(f);
  return true;
}
