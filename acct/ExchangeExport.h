#pragma once
// CExchangeExport: the exchange file set of one run, copies of the postings
// journal and of the document bases in the folder that the setting DIR_TMP
// names. Each copy is named after its source's data file and opened under
// "_" and the source's alias (the journal's copy TALM.DBF as _TALM), with
// the structure of the source's template. A source the registry lacks is
// left out of the set.
//
// What it keeps true:
// - an empty DIR_TMP writes nothing; a folder that cannot be made, a
//   template that cannot be copied or a copy that cannot be opened gives
//   false, and nothing is written;
// - the copies are closed when the object goes;
// - records travel field by field by name, so that a copy of another
//   version, with fields added or moved, reads right.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class CDbTable;

// Copies every field of to that from has by name, except those named in
// except.
void CopyFieldsByName(CDbTable& from, CDbTable& to, std::initializer_list<std::string_view> except = {});

class CExchangeExport {
 public:
  // The sources in their order: the journal, then the document bases.
  static constexpr std::array<int, 6> kSources = {30, 33, 37, 47, 51, 57};

  CExchangeExport();
  ~CExchangeExport();
  CExchangeExport(const CExchangeExport&) = delete;
  CExchangeExport& operator=(const CExchangeExport&) = delete;

  // mode 0: fresh copies (emptied), 1: added to, 2: read for an import.
  // With force the copies are only made again from their templates, not
  // opened, and a copy that holds records is kept.
  bool WriteTables(int mode, bool force);

  // The copy of a source base, null when the set holds none (open).
  CDbTable* CopyOf(int base) const;
  const std::string& Folder() const { return m_folder; }

 private:
  std::array<CDbTable*, 6> m_sources{};
  std::array<std::unique_ptr<CDbTable>, 6> m_copies;
  std::string m_folder;
};
