/*
 * Opens the goods base and then the goods classes through one helper that passes over a table
 * already open, so Open may be called again after a failure and tries just what is still closed.
 */
#include "acct/GoodsBaseFiles.h"

#include "acct/AcctSettings.h"
#include "core/Files.h"

namespace {

bool OpenShared(CDbTable& table, const std::string& path, const char* alias) {
  if (table.IsOpen()) return true;
  // FileExists reports the missing file with its path (541).
  return FileExists(path + ".DBF", true) && table.Open(path, alias, true, true, 1) != 0;
}

}  // namespace

CGoodsBaseFiles::CGoodsBaseFiles() : m_folder(AcctSettingText(AcctSetting::G_DIR)) {}

bool CGoodsBaseFiles::OpenGoodsBase(CDbTable& table, const std::string& folder) {
  return OpenShared(table, folder + "TBASE", "GTBASE");
}

bool CGoodsBaseFiles::Open() {
  return OpenGoodsBase(m_base, m_folder) && OpenShared(m_classes, m_folder + "TCLASS", "GTCLASS");
}
