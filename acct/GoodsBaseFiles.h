#pragma once
// CGoodsBaseFiles: the goods base (GTBASE, G_DIR + "TBASE") and the goods
// classes (GTCLASS, G_DIR + "TCLASS") of the goods-keeping side, opened
// shared and read-only with their own index, apart from the registry, for
// one transfer. The folder is G_DIR as it was when the object was made;
// the object closes whatever it opened when it goes.
#include <string>

#include "db/DbTable.h"

class CGoodsBaseFiles {
 public:
  CGoodsBaseFiles();
  CGoodsBaseFiles(const CGoodsBaseFiles&) = delete;
  CGoodsBaseFiles& operator=(const CGoodsBaseFiles&) = delete;

  // Opens what is not open yet; a missing file is reported (541) with its
  // path, and gives false.
  bool Open();
  bool IsOpen() const { return m_base.IsOpen() && m_classes.IsOpen(); }
  CDbTable& Base() { return m_base; }
  CDbTable& Classes() { return m_classes; }
  const std::string& Folder() const { return m_folder; }

  // Opens G_DIR + "TBASE" into table as GTBASE (window 86 keeps its own).
  static bool OpenGoodsBase(CDbTable& table, const std::string& folder);

 private:
  std::string m_folder;
  CDbTable m_base;
  CDbTable m_classes;
};
