#pragma once
// CDocNumHandler: the handler of base 17, the document-number counters. One
// row a counter: D_CODE (the document code, upper case) and D_DATE (a year
// part of four characters and a period part of two) make its key in order 1,
// D_LAST holds the last number given out.
//
// What it keeps true:
// - two stations never get one number: D_LAST is read again after the row
//   is locked, and the lock is held until the new D_LAST is committed;
// - a key has one row: a missing row is appended under the file lock of
//   base 17, after the seek was repeated under it;
// - a failure issues nothing and leaves D_LAST as it was; the loop over
//   numbers ends after as many tries as the range holds.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;
class CValue;

// "В Таблице больше нет места!"
inline constexpr int kMsgNoMoreNumbers = 538;

class CDocNumHandler : public CTblHandler {
 public:
  static constexpr int kBase = 17;
  enum Field : int { D_CODE, D_DATE, D_LAST, D_REST, D_FIRST, D_NPP, S_REST, D_FILE, R_FILE,
                     kFieldCount };
  // Bits of the zeroed flag field a new row gets in S_REST.
  static constexpr int kRestBits = 70;

  explicit CDocNumHandler(CDbTable* table) : CTblHandler(table) {}
  ~CDocNumHandler() override;

  void BindFields() override;

  // The next number of the counter of code, year and period into result as
  // a text: prefix, then the number zero-padded to width less the prefix.
  // A number whose text (with suffix) a seek finds in callerTable (in
  // callerOrder, 0 meaning 1) is passed over. At the end of the range:
  // with failOnOverflow message 538, else the count starts again at 1.
  bool NextNumber(std::string_view code, CValue* result, const CValue* year, const CValue* period,
                  std::string_view prefix, CDbTable* callerTable, int width, int callerOrder,
                  bool failOnOverflow, std::string_view suffix);
  // Finds or makes the counter row of code and datePart, then RestFlag.
  virtual bool FindCounter(std::string_view code, std::string_view datePart, CValue* flagOut,
                           const CValue* flagIn);
  // D_REST of the current row into flagOut and flagIn into it, each when
  // given; nothing on a base with S_REST. Always true.
  virtual bool RestFlag(CValue* flagOut, const CValue* flagIn);

  // The four characters of a year value and the two of a period value
  // (blanks for none or an empty value).
  static std::string YearPart(const CValue* year);
  static std::string PeriodPart(const CValue* period);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  // The counter key of code and datePart; false when the code is wider than
  // D_CODE.
  bool CounterKey(std::string_view code, std::string_view datePart, std::string* codeField,
                  std::string* key) const;
  // Stands base 17 on the row of key, appending it when it is missing.
  bool FindOrAppend(const std::string& key, const std::string& codeField,
                    const std::string& datePart);

  std::array<std::int16_t, kFieldCount> m_fields{};
};
