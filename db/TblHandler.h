#pragma once
// CTblHandler: the behaviour a base carries. The table calls it when its
// field descriptors were built, when it was opened, after an append, before
// a delete, when records are copied from other files and when a key is
// needed. The defaults make a table behave as a plain DBF table. The table
// owns its handler.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDbTable;
class CValue;

class CTblHandler {
 public:
  CTblHandler() = default;
  explicit CTblHandler(CDbTable* table) : m_pTable(table) {}
  virtual ~CTblHandler() = default;
  CTblHandler(const CTblHandler&) = delete;
  CTblHandler& operator=(const CTblHandler&) = delete;

  // Runs whenever the descriptors are (re)built: look field numbers up here,
  // never keep them across a restructure.
  virtual void BindFields() {}
  virtual void OnOpened() {}
  // After the append check; false makes the table delete the new record.
  virtual bool OnAppend(bool fromCurrent, CValue* argument, CValue* values);
  virtual bool CanDelete() { return true; }
  // Deletes the table's current record through its Delete; the arguments
  // are not used.
  virtual bool DeleteRecord(CValue* a1, CValue* a2, CValue* a3);
  // True with the names of fields that are copied without code-page conversion.
  virtual bool GetRawFields(std::vector<std::string>* names);
  // mode 1 find the document, 2 post or unpost it, 3 give the link key. The
  // default gives no key (an empty result for mode 3).
  virtual bool GetLinkKey(CValue* mode, CValue* result, CValue* argument);
  // True when key holds the current record's key (only asked while the
  // table's handler-keys flag is set).
  virtual bool SupplyKey(std::string* key);

  // The field number of name in the table, -1 when the table lacks it (a
  // write to -1 is skipped by the table).
  int BindField(std::string_view name) const;
  // Binds each of names into the number at the same place (-1 when absent).
  template <std::size_t N>
  void BindFieldNames(const char* const (&names)[N], std::array<std::int16_t, N>& numbers) const {
    for (std::size_t i = 0; i < N; ++i) numbers[i] = static_cast<std::int16_t>(BindField(names[i]));
  }

  CDbTable* m_pTable = nullptr;  // not owned
  bool m_valuesFilled = false;
};
