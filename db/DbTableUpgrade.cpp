// Copying a base's template files and upgrading its old data files to the
// template's structure, recorded in the update registers.
#include <algorithm>
#include <filesystem>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/FileSets.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "db/UpdateRegisters.h"
#include "platform/CodePage.h"
#include "platform/FrameHost.h"
#include "platform/Path.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {


// * and ? over CP1251 names, without regard to case.
bool WildMatch(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t i = 0; i <= name.size(); ++i)
      if (WildMatch(name.substr(i), pattern.substr(1))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && plat::UpperAnsiChar(static_cast<unsigned char>(pattern[0])) !=
                               plat::UpperAnsiChar(static_cast<unsigned char>(name[0])))
    return false;
  return WildMatch(name.substr(1), pattern.substr(1));
}

// The files (program form) that a pattern with wildcards in its name matches.
std::vector<std::string> MatchFiles(const std::string& pattern) {
  std::vector<std::string> out;
  const std::size_t cut = pattern.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  const std::string name = pattern.substr(folder.size());
  if (name.find_first_of("*?") == std::string::npos) {
    if (FileExists(pattern)) out.push_back(pattern);
    return out;
  }
  std::error_code ec;
  const std::string disk = plat::DiskPath(folder.empty() ? "." : folder);
  for (const auto& entry : std::filesystem::directory_iterator(disk, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string file = plat::Utf8ToAnsi(entry.path().filename().string());
    if (WildMatch(file, name)) out.push_back(folder + file);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> OwnIndexes(const std::string& base, int count) {
  std::vector<std::string> names;
  for (int n = 0; n < count; ++n) names.push_back(base + std::string(static_cast<std::size_t>(n), '_') + ".NTX");
  return names;
}

std::vector<std::string> SetFiles(const std::string& base, int ownIndexCount) {
  std::vector<std::string> files = {base + ".DBF", base + ".DBT"};
  for (std::string& n : OwnIndexes(base, ownIndexCount)) files.push_back(std::move(n));
  return files;
}

void RemoveSet(const std::string& base, int ownIndexCount) {
  for (const std::string& f : SetFiles(base, ownIndexCount))
    if (FileExists(f)) dbi::RemoveFile(f);
}

// True when a table of this program has file open (a window, a scope).
bool OpenHere(const std::string& file) {
  const std::string upper = dbi::Upper(file);
  const std::filesystem::path disk = plat::DiskPath(file);
  for (const CDbWorkArea& a : GetWorkAreas()) {
    if (!a.table || !a.table->IsOpen()) continue;
    std::error_code ec;
    if (a.table->GetPath() == upper ||
        std::filesystem::equivalent(plat::DiskPath(a.table->GetPath()), disk, ec))
      return true;
  }
  return false;
}

}  // namespace

bool CDbTable::CopyFiles(std::string_view toBase, bool noRecord) {
  const std::string from = GetFilePath(1);
  if (from.empty() || !CopyTableFiles(from, m_ownIndexCount, toBase, false)) return false;
  if (noRecord) return true;
  // The copy is the template's version and up to date, whatever the row said.
  CBsUpd reg;
  if (CDbTable* e = reg.GetEntry(this, toBase, m_version, true)) {
    e->SetFieldDouble(CBsUpd::kLastVer, m_version);
    e->SetFieldInt(CBsUpd::kOk, 1);
    e->Commit(true);
  }
  return true;
}

bool CDbTable::UpgradeFiles(double version, std::string* filterText, int mode, CBsUpd* updateRegister,
                            CUpgradeProgress* progress) {
  const std::string tmpl = GetFilePath(1);
  if (tmpl.empty() || !FileExists(ReplaceFileName(tmpl, "DBF"))) return true;
  const std::string oldPath = GetFilePath(2);
  if (oldPath.empty()) return true;
  std::string pattern = oldPath + ".DBF";
  const std::string temp = SystemFolder("Work_Dir") + "tmp$";
  const std::string filter(filterText ? plat::Trim(*filterText) : std::string_view());
  const std::string keyPattern = pattern;
  std::vector<std::string> files = MatchFiles(pattern);
  bool hookSupplied = false;
  if (files.empty()) {
    const CDbUpgradeHooks& hooks = GetDbUpgradeHooks();
    if (!hooks.missingBaseFile || !hooks.missingBaseFile(&pattern, m_tableNumber, version)) return true;
    files = MatchFiles(pattern);
    if (files.empty()) return true;
    hookSupplied = true;
  }
  if (!updateRegister) return false;
  for (const std::string& file : files) {
    plat::WaitCursor wait;
    if (progress) progress->ShowName(plat::LowerAnsi(file));
    const std::string entryPath = hookSupplied ? keyPattern : file;
    CDbTable* e = updateRegister->GetEntry(this, entryPath, 0, false);
    if (!e) return false;
    const double oldVersion = e->GetFieldDouble(CBsUpd::kLastVer);
    if (!CNumCmp(oldVersion).IsLess(version) && e->GetLogical(CBsUpd::kOk)) continue;

    const std::string oldBase = dbi::StripExtension(file);
    // A file that this program holds open cannot be replaced, and no retry
    // frees it: the user has to close the window that holds it.
    if (OpenHere(file)) {
      ShowMessage(plat::LoadTemplate(kMsgFileInUse, {file}));
      return false;
    }
    // The old file is held exclusively while it is converted: another
    // station's write to it meanwhile would be missing from the new set.
    CDbTable old;
    old.m_title = m_title;  // named in the busy question
    if (!old.Open(file, "TEMPSRC", false, false, 0)) return false;
    // The converted set is made under tmp$ in the work folder, then copied
    // beside the old set under work names and switched in by renames: the
    // two folders may lie on different file systems.
    if (!CopyFiles(temp, true)) {
      RemoveSet(temp, m_ownIndexCount);
      return false;
    }
    bool ok = true;
    if (mode > 0) {
      CDbTable t;
      if (!t.Open(temp, "TEMP", false, false, m_ownIndexCount)) {
        RemoveSet(temp, m_ownIndexCount);
        return false;
      }
      dbi::MarkRawFields(m_pHandler, t);
      if (mode == 2) ok = t.Zap();
      {
        // The handler is only lent: it goes back on every path, so the
        // temporary table never frees it.
        struct Lend {
          CDbTable& to;
          explicit Lend(CDbTable& t, CTblHandler* h) : to(t) { to.m_pHandler = h; }
          ~Lend() { to.m_pHandler = nullptr; }
          Lend(const Lend&) = delete;
          Lend& operator=(const Lend&) = delete;
        } lend(t, m_pHandler);
        if (ok) ok = t.AppendFrom(old, false, filter);
      }
      if (ok && GetDbUpgradeHooks().upgradeTable)
        ok = GetDbUpgradeHooks().upgradeTable(&t, m_tableNumber, version, oldVersion);
      t.Close();
    }
    const std::vector<std::string> finals = SetFiles(oldBase, m_ownIndexCount);
    std::vector<std::string> made;
    if (ok) ok = dbi::NoBackups(finals);
    if (ok) {
      dbi::RemoveWorkFiles(finals);
      const std::vector<std::string> converted = SetFiles(temp, m_ownIndexCount);
      for (std::size_t i = 0; ok && i < finals.size(); ++i) {
        if (!FileExists(converted[i])) continue;
        ok = !dbi::StepFails() && CopyFileRetry(converted[i], dbi::WorkName(finals[i]));
        made.push_back(finals[i]);
      }
      if (ok) {
        std::vector<std::string> replaced;
        for (const std::string& f : finals)
          if (FileExists(f)) replaced.push_back(f);
        // An open file cannot be renamed: a station that opens it after this
        // close makes the switch fail.
        old.Close();
        ok = dbi::SwitchSets(replaced, made);
      }
      if (!ok) dbi::RemoveWorkFiles(finals);
    }
    RemoveSet(temp, m_ownIndexCount);
    if (!ok) return false;
    e = updateRegister->GetEntry(this, entryPath, 0, false);
    if (!e) return false;
    e->SetFieldDouble(CBsUpd::kLastVer, version);
    e->SetFieldInt(CBsUpd::kOk, 1);
    if (!e->Commit(true)) return false;
    if (progress) progress->Step();
  }
  return true;
}
