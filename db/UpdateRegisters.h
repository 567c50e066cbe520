#pragma once
// The update registers: for every data file made or converted from the
// templates, the structure version it holds and whether the current update
// run brought it up to date. BSUPDN (in Net_Dir) serves the shared bases,
// BSUPDW (in Work_Dir) the local ones; with both folders the same, BSUPDN
// serves all. Each register is held under a whole-file lock while open, so
// only one station updates the shared files at a time.
#include <string>
#include <string_view>

#include "db/DbTable.h"

// The text of a system folder variable (Sys_Dir, Net_Dir, Work_Dir); "" when
// it is not set.
std::string SystemFolder(std::string_view variable);

// Set by the application while the bases are being updated: the update
// registers are then reindexed as they are opened.
extern bool g_DbUpdatingBases;

// What the upgrade of old data files needs of the application.
struct CDbUpgradeHooks {
  // No file matched pattern: may change it; false refuses (nothing to do).
  bool (*missingBaseFile)(std::string* pattern, int base, double version) = nullptr;
  // The application's upgrade of one converted table; false fails the file.
  bool (*upgradeTable)(CDbTable* table, int base, double version, double oldVersion) = nullptr;
};
void SetDbUpgradeHooks(const CDbUpgradeHooks& hooks);
const CDbUpgradeHooks& GetDbUpgradeHooks();

// Shows the progress of an upgrade: the file being converted and one step
// per file done.
class CUpgradeProgress {
 public:
  virtual ~CUpgradeProgress() = default;
  virtual void ShowName(std::string_view name) = 0;
  virtual void Step() = 0;
};

class CBsUpd {
 public:
  // Field numbers of a register row.
  static constexpr int kBsId = 0;
  static constexpr int kBsName = 1;
  static constexpr int kLastVer = 2;
  static constexpr int kOk = 3;

  CBsUpd();
  virtual ~CBsUpd();
  CBsUpd(const CBsUpd&) = delete;
  CBsUpd& operator=(const CBsUpd&) = delete;

  // Opens (creating when missing) BSUPDN and, unless the folders are the
  // same, BSUPDW; takeOver copies the old system-folder register's rows.
  bool Open(bool takeOver);
  // Opens one register, creating it when its file is missing, and locks it.
  bool Create(bool network, bool takeOver);
  // The register positioned on the row of the table's data file at basePath,
  // appended (with version and ok) when missing; null when none can be opened.
  CDbTable* GetEntry(CDbTable* table, std::string_view basePath, double version, bool ok);
  // Clears OK in one register for the bases whose shared setting is shared.
  void ClearOk(bool shared);
  CDbTable* Current() const { return m_pCurrent; }
  // The row's name for a path: relative to the side's folder when the path
  // lies in it, the whole path otherwise; lower case, extension ".dbf".
  std::string EntryName(bool network, std::string_view basePath) const;

  CDbTable m_net;
  CDbTable m_work;
  std::string m_netFolder;   // upper case
  std::string m_workFolder;  // upper case
  bool m_sameFolder = false;

 private:
  CDbTable& Side(bool network) { return network || m_sameFolder ? m_net : m_work; }
  CDbTable* m_pCurrent = nullptr;
};
