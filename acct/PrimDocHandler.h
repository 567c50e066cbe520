#pragma once
// CPrimDocHandler: the handler of base 31, the kinds of primary documents.
// A kind is keyed by its kind key (B_TYPE: a side's first two account
// characters and "D" or "C") and names the base that holds documents of
// that kind (DOC_BASE, 0 for none). A document of a posting side is keyed
// in its base by the posting's B_CODE followed by the side's document code,
// and holds that composite text in its own B_CODE.
//
// Re-keying follows the postings: a document whose kind, base or record
// cannot be found is nothing to do (true); only a refused question, a
// failed copy or a failed write refuses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDocNumHandler;

// "Удалить %s № %s?"
inline constexpr int kMsgDeleteDocument = 816;

class CPrimDocHandler : public CTblHandler {
 public:
  static constexpr int kBase = 31;
  enum Field : int { B_TYPE, NAME, DOC_BASE, INC, CODE, BL_IN, BL_OUT, kFieldCount };

  explicit CPrimDocHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }
  ~CPrimDocHandler() override;

  void BindFields() override;

  // The document of kind under docKey: with newKey its B_CODE becomes
  // newKey (on a copy of it first with copy); without one it is deleted,
  // after question 816 with ask (No, the default, refuses).
  bool RekeyDocument(std::string_view kind, std::string_view docKey, bool ask,
                     const std::string* newKey, bool copy);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
  CDocNumHandler* m_pCounters = nullptr;  // base 17's, for new documents
};
