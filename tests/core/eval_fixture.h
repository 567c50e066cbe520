/*
 * Runs formula text against in-memory tables and keeps every box shown, so a test can check the
 * result, the stored fields and the messages afterwards. SetUp installs the UI and the database as
 * global hooks, and TearDown takes them out while the objects still exist. Formula text goes
 * through Eval, which turns a failed run into a marker text; Num and Str read its result as a
 * number or a text.
 */
#pragma once
// Shared fixture of the evaluator tests: one evaluator, the headless UI that
// records the boxes shown, and a fake database interface.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Evaluator.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

// Tables are keyed by base number, and a field's index is its position in the vector, so
// reordering fields would break an index already handed out.
class FakeDb : public CDbInterface {
 public:
  struct Table {
    std::string alias;
    bool open = true;
    std::vector<std::pair<std::string, CValue>> fields;
  };
  std::map<int, Table> tables;
  // Counts calls of FieldIndex, found or not, which shows whether an index was cached.
  int fieldLookups = 0;
  // Called inside every store, after the value was written.
  std::function<void(int base, int index)> onStore;

  int FindTable(std::string_view alias) override {
    for (auto& [n, t] : tables)
      if (plat::EqualNoCaseAnsi(t.alias, alias)) return n;
    return -1;
  }
  bool TableExists(int base) override { return tables.count(base) != 0; }
  // The existence test comes first because tables[base] would insert an empty, open table for an
  // unknown number.
  bool TableIsOpen(int base) override { return TableExists(base) && tables[base].open; }
  std::string TableAlias(int base) override { return TableExists(base) ? tables[base].alias : ""; }
  int FieldIndex(int base, std::string_view name) override {
    ++fieldLookups;
    if (!TableIsOpen(base)) return -1;
    auto& f = tables[base].fields;
    for (std::size_t i = 0; i < f.size(); ++i)
      if (plat::EqualNoCaseAnsi(f[i].first, name)) return static_cast<int>(i);
    return -1;
  }
  bool GetField(int base, int index, CValue& value) override {
    if (!TableIsOpen(base)) return false;
    auto& f = tables[base].fields;
    if (index < 0 || index >= static_cast<int>(f.size())) return false;
    value.Assign(f[static_cast<std::size_t>(index)].second);
    return true;
  }
  bool SetFieldValue(int base, int index, const CValue& value) override {
    if (!TableIsOpen(base)) return false;
    auto& f = tables[base].fields;
    if (index < 0 || index >= static_cast<int>(f.size())) return false;
    // Copied before the Clear, since value may be the stored field itself.
    CValue copy(value);
    f[static_cast<std::size_t>(index)].second.Clear();
    f[static_cast<std::size_t>(index)].second = std::move(copy);
    if (onStore) onStore(base, index);
    return true;
  }
  // Creates the table and the field when missing. The name must match in case, unlike in
  // FieldIndex. A later new field in the same table may move the vector and leave the returned
  // reference dangling.
  CValue& Field(int base, const std::string& name) {
    for (auto& p : tables[base].fields)
      if (p.first == name) return p.second;
    tables[base].fields.emplace_back(name, CValue());
    return tables[base].fields.back().second;
  }
};

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldUi = plat::SetUi(&ui);
    SetDbInterface(&db);
    g_CurBase = 0;
  }
  void TearDown() override {
    SetDbInterface(nullptr);
    plat::SetUi(m_oldUi);
    g_CurBase = 0;
  }

  // Compiles and runs text; the result, or the "failed" marker text.
  CValue Eval(std::string_view text) {
    CValue r;
    if (!ev.EvalText(text, &r)) r.SetText("<failed>");
    return r;
  }
  double Num(std::string_view text) { return Eval(text).Deref().GetNumber(); }
  std::string Str(std::string_view text) { return Eval(text).Deref().String(); }

  // The text of the last box shown, or "".
  std::string LastBox() const { return ui.messages.empty() ? "" : ui.messages.back().text; }

  plat::HeadlessUi ui;
  FakeDb db;
  CEvaluator ev;

 private:
  plat::IUi* m_oldUi = nullptr;
};

// A test built-in: its code from the first argument.
inline std::string Msg(int n) { return plat::LoadString(n); }
