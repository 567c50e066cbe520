// The register of open bases: its creation when missing, the rows written as
// bases open and close, and the start-up's question whether an earlier run
// left bases open.
#include "db/BaseRegister.h"

#include "core/Evaluator.h"
#include "core/Files.h"
#include "db/DbCommon.h"
#include "db/TableRegistry.h"
#include "db/UpdateRegisters.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Text.h"

using namespace plat::literals;

CBsReg* g_pBsReg = nullptr;

namespace {
constexpr int kBsRegNumber = 250;
}  // namespace

CBsReg::CBsReg() {
  m_alias = "BSREG";
  m_tableNumber = kBsRegNumber;
  m_ownIndexCount = 1;
  m_sharedWanted = true;
  g_pBsReg = this;
}

CBsReg::~CBsReg() { Close(); }

void CBsReg::Close() {
  if (g_pBsReg == this) g_pBsReg = nullptr;
  CDbTable::Close();
}

bool CBsReg::OpenBsReg(bool* anyOpen) {
  if (m_open) return true;
  const std::string base = SystemFolder("Sys_Dir") + "BSREG";
  const std::string dbf = ReplaceFileName(base, "DBF");
  const std::string ntx = ReplaceFileName(base, "NTX");
  // Error boxes stay away: a register that cannot be used must not stop the start-up.
  CQuietEvalErrors quiet;
  if (!FileExists(dbf)) {
    CValue s = dbi::MakeStructure({{"BS_ID", "C", 2, 0}, {"BS_OPEN", "L", 1, 0}, {"BS_NAME", "C", 255, 0}});
    if (!CreateTable(base, &s, false)) return false;
  }
  if (!FileExists(ntx)) {
    CDbTable maker;
    if (!maker.Open(base, "BSREGNEW", false, false, 0)) return false;
    const bool made = maker.CreateIndex(ntx.c_str(), "BS_ID", false);
    maker.Close();
    if (!made) return false;
  }
  // The register is reindexed only when no other station uses it and its
  // file lock is granted at once: no busy question may hold up the start-up.
  const bool alone = !plat::IsFileInUse(plat::DiskPath(dbf));
  if (!Open(base, m_alias, true, false, 1)) return false;
  if (alone && Select() && tbl::LockFile()) {
    tbl::Reindex();
    tbl::Unlock(0);
    ReadRecord(false);
  }
  m_idField = FieldIndex("BS_ID");
  m_openField = FieldIndex("BS_OPEN");
  m_nameField = FieldIndex("BS_NAME");
  if (m_idField < 0 || m_openField < 0) {
    CDbTable::Close();
    return false;
  }
  if (anyOpen) *anyOpen = !OpenBases().empty();
  return true;
}

std::vector<int> CBsReg::OpenBases() {
  std::vector<int> bases;
  if (!m_open || m_openField < 0) return bases;
  const long remembered = m_recNo;
  const int order = SetOrder(0);
  for (GoTop(false); !IsEof(); Skip(1, false))
    if (!IsDeleted() && GetLogical(m_openField)) bases.push_back(GetFieldInt(m_idField));
  SetOrder(order);
  GoTo(remembered, false);
  return bases;
}

void CBsReg::SetOpen(CDbTable* table) {
  if (!table || table == this) return;
  if (!OpenBsReg(nullptr)) return;
  const std::string key = dbi::TwoDigits(table->GetTableNumber());
  if (!Seek(key, false, tbl::kSeekExact)) {
    if (!AppendBlank()) return;
    SetFieldText(m_idField, key);
  }
  SetFieldInt(m_openField, table->IsOpen() ? 1 : 0);
  if (table->IsOpen() && m_nameField >= 0) SetFieldText(m_nameField, table->GetPath());
  Commit(true);
}

void NoteBaseOpenState(CDbTable* table) {
  if (g_pBsReg) g_pBsReg->SetOpen(table);
}

void CloseAllBases() {
  for (auto& t : GetTableArray()) {
    if (!t || !t->IsOpen()) continue;
    t->Close();
    NoteBaseOpenState(t.get());
  }
}
