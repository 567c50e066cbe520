#include "acct/ExchangeExport.h"

#include "acct/AcctSettings.h"
#include "core/Files.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

namespace {

// The file name of a path without folder and extension.
std::string BareName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

void CopyFieldsByName(CDbTable& from, CDbTable& to, std::initializer_list<std::string_view> except) {
  for (const CDbField& f : to.GetFields()) {
    bool skipped = false;
    for (std::string_view name : except) skipped = skipped || plat::EqualNoCaseAnsi(f.name, name);
    if (skipped) continue;
    const int source = from.FieldIndex(f.name);
    if (source < 0) continue;
    CValue value;
    if (from.GetField(source, &value)) to.PutField(to.FieldIndex(f.name), &value);
  }
}

namespace {

// A copy that holds records waits to be read by another database: it is
// kept whatever its structure (the import reads it by field name). A copy
// that does not open is made again.
bool HoldsRecords(const std::string& target, const std::string& alias) {
  if (!FileExists(target + ".DBF")) return false;
  CDbTable copy;
  if (!copy.Open(target, "_" + alias, true, true, 0)) return false;
  const bool holds = copy.GetRecCount() > 0;
  copy.Close();
  return holds;
}

}  // namespace

CExchangeExport::CExchangeExport() {
  for (std::size_t i = 0; i < kSources.size(); ++i) m_sources[i] = GetTable(kSources[i]);
  m_folder = std::string(plat::Trim(AcctSettingText(AcctSetting::DIR_TMP)));
}

CExchangeExport::~CExchangeExport() {
  for (auto& copy : m_copies)
    if (copy) copy->Close();
}

CDbTable* CExchangeExport::CopyOf(int base) const {
  for (std::size_t i = 0; i < kSources.size(); ++i)
    if (kSources[i] == base) return m_copies[i] && m_copies[i]->IsOpen() ? m_copies[i].get() : nullptr;
  return nullptr;
}

bool CExchangeExport::WriteTables(int mode, bool force) {
  if (m_folder.empty()) return false;
  if (m_folder.back() != '\\') m_folder += '\\';
  if (!MakeDirsForPath(m_folder)) return false;
  for (std::size_t i = 0; i < kSources.size(); ++i) {
    CDbTable* source = m_sources[i];
    // A base the register of bases does not describe has no alias or path.
    if (!source || source->m_alias.empty()) continue;
    const std::string name = BareName(source->GetFilePath(0));
    if (name.empty()) continue;
    const std::string target = m_folder + name;
    if (force ? !HoldsRecords(target, source->m_alias) : !FileExists(target + ".DBF")) {
      if (!source->CopyFiles(target, force)) return false;
    }
    if (force) continue;
    auto copy = std::make_unique<CDbTable>();
    if (!copy->Open(target, "_" + source->m_alias, false, false, source->m_ownIndexCount)) return false;
    if (copy->GetIndexCount() > 0) copy->SetOrder(1);
    if (mode == 0 && !copy->Zap()) return false;
    m_copies[i] = std::move(copy);
  }
  return true;
}
