// The update registers BSUPDN and BSUPDW: creation (taking over the rows of
// the old system-folder register), the whole-file lock, and the rows of the
// data files.
#include "db/UpdateRegisters.h"

#include "core/Evaluator.h"
#include "core/Files.h"
#include "db/DbCommon.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"

// While set, CBsUpd::Create reindexes a register each time it opens one.
bool g_DbUpdatingBases = false;

namespace {
CDbUpgradeHooks g_hooks;

// An empty prefix never matches, so with an empty folder EntryName keeps the whole path.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         plat::EqualNoCaseAnsi(text.substr(0, prefix.size()), prefix);
}
}  // namespace

// An unknown variable and one that holds no text both give an empty string.
std::string SystemFolder(std::string_view variable) {
  const int index = EvalFindVar(variable);
  if (index < 0) return "";
  CSymbol* s = EvalGetVar(index);
  if (!s) return "";
  const CValue& v = s->value.Deref();
  return v.IsText() ? v.String() : std::string();
}

void SetDbUpgradeHooks(const CDbUpgradeHooks& hooks) { g_hooks = hooks; }
const CDbUpgradeHooks& GetDbUpgradeHooks() { return g_hooks; }

CBsUpd::CBsUpd() {
  m_net.m_alias = "BSUPDN";
  m_net.m_tableNumber = 249;
  m_work.m_alias = "BSUPDW";
  m_work.m_tableNumber = 248;
  // Upper case makes the comparison below ignore spelling. When both folders are the same, Create
  // and GetEntry use the network register alone.
  m_netFolder = plat::UpperAnsi(SystemFolder("Net_Dir"));
  m_workFolder = plat::UpperAnsi(SystemFolder("Work_Dir"));
  m_sameFolder = m_netFolder == m_workFolder;
}

CBsUpd::~CBsUpd() {
  m_net.Close();
  if (!m_sameFolder) m_work.Close();
}

std::string CBsUpd::EntryName(bool network, std::string_view basePath) const {
  const std::string& folder = network || m_sameFolder ? m_netFolder : m_workFolder;
  std::string name = ReplaceFileName(basePath, "DBF");
  // Only a path inside the register's folder is cut: any other is kept
  // whole, so two files never share a row.
  if (StartsWithNoCase(name, folder)) name.erase(0, folder.size());
  return plat::LowerAnsi(name);
}

// Builds the register when its file is missing, then opens and locks it. True means it is open
// with the lock still held; a failed lock closes it again.
bool CBsUpd::Create(bool network, bool takeOver) {
  network = network || m_sameFolder;
  CDbTable& reg = network ? m_net : m_work;
  const std::string& folder = network ? m_netFolder : m_workFolder;
  const std::string base = folder + "BSUPD";
  if (!FileExists(ReplaceFileName(base, "DBF"))) {
    CValue s = dbi::MakeStructure(
        {{"BS_ID", "C", 2, 0}, {"BS_NAME", "C", 255, 0}, {"LAST_VER", "N", 5, 2}, {"OK", "L", 1, 0}});
    if (!CreateTable(base, &s, false)) return false;
    if (!reg.Open(base, reg.m_alias, false, false, 0)) return false;
    const std::string ntx = ReplaceFileName(base, "NTX");
    if (!reg.CreateIndex(ntx.c_str(), "BS_ID+BS_NAME", false)) {
      reg.Close();
      return false;
    }
    const std::string old = SystemFolder("Sys_Dir") + "BSUPD";
    // Runs only for a register just created, so later openings do not copy the old rows again. If
    // the old register cannot be opened, the new one starts empty.
    if (takeOver && FileExists(ReplaceFileName(old, "DBF"))) {
      CDbTable bsold;
      if (bsold.Open(old, "BSOLD", true, true, 0)) {
        const std::string lowFolder = plat::LowerAnsi(folder);
        for (bsold.GoTop(false); !bsold.IsEof(); bsold.Skip(1, false)) {
          const std::string name = plat::LowerAnsi(bsold.GetFieldString(kBsName));
          // Each register takes only the rows below its own folder, and the folder is cut off to
          // match the names EntryName makes.
          if (!StartsWithNoCase(name, lowFolder)) continue;
          if (!reg.AppendBlank()) break;
          reg.SetFieldText(kBsId, bsold.GetFieldRaw(kBsId));
          reg.SetFieldText(kBsName, name.substr(lowFolder.size()));
          reg.SetFieldDouble(kLastVer, bsold.GetFieldDouble(kLastVer));
          reg.SetFieldInt(kOk, bsold.GetLogical(kOk) ? 1 : 0);
          reg.Commit(true);
        }
        bsold.Close();
      }
    }
    // Closed here because the common path below reopens it with other arguments.
    reg.Close();
  }
  if (!reg.Open(base, reg.m_alias, true, false, 1)) return false;
  if (!reg.Lock(false)) {
    reg.Close();
    return false;
  }
  // Reindex takes no table, so the register is selected first; its record is read again
  // afterwards.
  if (g_DbUpdatingBases && reg.Select()) {
    tbl::Reindex();
    reg.ReadRecord(false);
  }
  return true;
}

bool CBsUpd::Open(bool takeOver) {
  if (!Create(true, takeOver)) return false;
  if (m_sameFolder) return true;
  return Create(false, takeOver);
}

// Returns the register standing on the file's row, adding the row if needed. Version and ok go
// only into a new row; an existing one comes back unchanged.
CDbTable* CBsUpd::GetEntry(CDbTable* table, std::string_view basePath, double version, bool ok) {
  if (!table) return nullptr;
  const bool network = table->m_sharedWanted || m_sameFolder;
  CDbTable& reg = Side(network);
  m_pCurrent = &reg;
  if (!reg.IsOpen() && !Create(network, false)) return nullptr;
  const std::string name = EntryName(network, basePath);
  // Must match the index expression BS_ID+BS_NAME: base 7 with docs\a.dbf gives "07docs\a.dbf".
  const std::string key = dbi::TwoDigits(table->GetTableNumber()) + name;
  if (reg.Seek(key, false, tbl::kSeekExact)) return &reg;
  if (!reg.AppendBlank()) return nullptr;
  reg.SetFieldText(kBsId, dbi::TwoDigits(table->GetTableNumber()));
  reg.SetFieldText(kBsName, name);
  reg.SetFieldDouble(kLastVer, version);
  reg.SetFieldInt(kOk, ok ? 1 : 0);
  if (!reg.Commit(true)) return nullptr;
  return &reg;
}

void CBsUpd::ClearOk(bool shared) {
  CDbTable& reg = Side(shared);
  if (!reg.IsOpen()) return;
  for (reg.GoTop(false); !reg.IsEof(); reg.Skip(1, false)) {
    CDbTable* t = GetTable(reg.GetFieldInt(kBsId));
    // One register can hold rows of both kinds when the folders coincide, so the base's own flag
    // decides; rows of unknown bases stay as they are.
    if (t && t->m_sharedWanted == shared) {
      reg.SetFieldInt(kOk, 0);
      reg.Commit(true);
    }
  }
}
