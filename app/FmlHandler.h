#pragma once
// The handlers of the formula bases: CFmlHandler of base 18 (one formula a
// row under CODE and SCODE, its expression in FML), whose results are kept
// in the cache base 19; CFmlNodeHandler of base 13, the tree of formula
// nodes whose leaves own the formulas of their NODE; CDopHandler of base
// 21, the list whose rows own the rows of base 22 under their CODE.
//
// What they keep true:
// - a formula is evaluated only while its cache row says "U"; during the
//   evaluation the row says "C" with "#ОШИБКА", so a formula that reaches
//   its own result reads that instead of recursing;
// - a formula's error is never shown: it is cached as "C" with "#ОШИБКА";
// - the cache is read by position: CODE, SCODE, the type letter, the text;
// - owners' codes are compared padded to the field's width (CodeRows.h);
// - a node whose formulas could not all be deleted is not deleted.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;
class CValue;

class CFmlHandler : public CTblHandler {
 public:
  static constexpr int kBase = 18;
  static constexpr int kCacheBase = 19;

  // The cache is base 19 of the registry.
  explicit CFmlHandler(CDbTable* table);
  ~CFmlHandler() override = default;
  void BindFields() override;

  // The value of the current formula. With recompute a formula whose cache
  // row is "U" is evaluated and cached; otherwise the cached value is read.
  // Without a usable cache, recompute evaluates without caching and a read
  // gives the empty value. False when base 18 is not open.
  bool GetValue(bool recompute, CValue* result);
  // The formula of key (CODE then SCODE) computed into result, with the
  // current code set to its CODE meanwhile; base 18 and the cache keep their
  // records. "#ОШИБКА" and false for a missing key.
  bool Recompute(CValue* result, std::string_view key);
  // Copies every formula of oldCode under newCode.
  bool CopyCode(std::string_view oldCode, std::string_view newCode);

  int CodeField() const { return m_codeField; }

  // The CODE that formula references without an explicit code use.
  std::string m_currentCode;

 private:
  // Stands the cache on the row of code and scode, appending it as "U" when
  // missing; false when the cache cannot be used.
  bool FindCacheRow(const std::string& code, const std::string& scode);
  void WriteCache(long record, char letter, std::string_view text);

  CDbTable* m_pCache = nullptr;  // not owned
  int m_codeField = -1;
  int m_scodeField = -1;
  int m_fmlField = -1;
};

class CFmlNodeHandler : public CTblHandler {
 public:
  static constexpr int kBase = 13;
  explicit CFmlNodeHandler(CDbTable* table) : CTblHandler(table) {}
  // Also gives the base a tree source when it has none.
  void BindFields() override;
  // A group consents; a leaf's formulas are deleted first, and a failed
  // delete (or base 18 closed) refuses.
  bool CanDelete() override;
  // The new node gets the next NODE; a copied leaf gets copies of its
  // formulas.
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;

 private:
  bool IsGroup() const;
  int m_nodeField = -1;
};

class CDopHandler : public CTblHandler {
 public:
  static constexpr int kBase = 21;
  static constexpr int kRowsBase = 22;
  enum Field : int { DOP, CODE, N_PP, NAME, KEY, F_INC, kFieldCount };
  explicit CDopHandler(CDbTable* table) : CTblHandler(table) {}
  void BindFields() override;
  // The new row gets the next CODE and is included; a copied row gets
  // copies of its rows of base 22.
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;

 private:
  std::int16_t m_fields[kFieldCount] = {-1, -1, -1, -1, -1, -1};
};
