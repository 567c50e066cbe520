/*
 * Lets a test supply just its rows and get an open, indexed base with its handler in place. The
 * field lists give Base the structure; it writes the data file, builds the index over it, has
 * Register point the registry entry at the files, then opens the table and selects its index.
 * SetUp has to run first, because it resets the registry whose entries Register changes. The field
 * lists are built once and shared by the tests of a program, so they are handed out as const.
 */
#pragma once
// Register tests: the windows register (base 6), the columns register
// (base 7), the code lists (base 3) and a field-format base (base 2) written
// by the test into the program folder, registered with their handlers and
// open in their first index order; the screen at 96 dpi.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/SysColors.h"
#include "tests/app/app_fixture.h"
#include "wnd/ColRegHandler.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/TblWnd.h"
#include "wnd/WndRegHandler.h"

namespace wndtest {

using apptest::Row;
using dbtest::TestField;

// The fields follow CWndRegHandler::kNames in order and number, one for each name, so a field's
// position here equals its index in the handler.
inline const std::vector<TestField>& WindowFields() {
  static const std::vector<TestField> f = [] {
    std::vector<TestField> v;
    // The exact types by name. An entry is pushed whole, which is why the name appears both as the
    // key and in the field.
    const std::map<std::string, TestField> typed = {
        {"W_ID", {"W_ID", "C", 2, 0}},          {"W_TITLE", {"W_TITLE", "L", 1, 0}},
        {"W_SAFETY", {"W_SAFETY", "L", 1, 0}},  {"W_ISFOOT", {"W_ISFOOT", "L", 1, 0}},
        {"W_ISHEAD", {"W_ISHEAD", "L", 1, 0}},  {"W_VSCROLL", {"W_VSCROLL", "L", 1, 0}},
        {"W_ASIZE", {"W_ASIZE", "L", 1, 0}},    {"W_START", {"W_START", "L", 1, 0}},
        {"W_MOVE", {"W_MOVE", "L", 1, 0}},      {"W_HELP", {"W_HELP", "L", 1, 0}},
        {"W_AWT", {"W_AWT", "L", 1, 0}},        {"W_SYS", {"W_SYS", "L", 1, 0}},
        {"W_HEAD", {"W_HEAD", "C", 60, 0}},     {"W_PROMPT", {"W_PROMPT", "C", 80, 0}},
        {"W_BASES", {"W_BASES", "C", 60, 0}},   {"W_FONT", {"W_FONT", "C", 100, 0}},
        {"W_MENU", {"W_MENU", "C", 100, 0}},    {"W_INC", {"W_INC", "C", 60, 0}}};
    for (int i = 0; i < CWndRegHandler::kCount; ++i) {
      const std::string name = CWndRegHandler::kNames[i];
      auto it = typed.find(name);
      // The first rule that fits decides: an exact entry above, then the small numbers, the
      // colours, the measures, and last a 120-character text field. A new name in kNames therefore
      // becomes a text field unless it fits an earlier rule. The ten digits of a colour hold any
      // unsigned 32-bit value, up to 4294967295.
      if (it != typed.end()) v.push_back(it->second);
      else if (name == "W_INWIND" || name == "W_TTYPE" || name == "W_BLK") v.push_back({name, "N", 3, 0});
      else if (name.find("CLR") != std::string::npos || name.find("COLOR") != std::string::npos ||
               name == "W_BKSLT" || name == "W_TXTSLT" || name == "W_BKDEL" || name == "W_TXTDEL" ||
               name == "W_BKFIX" || name == "W_TXTFIX")
        v.push_back({name, "N", 10, 0});
      else if (name == "W_TOP" || name == "W_LEFT" || name == "W_RIGHT" || name == "W_BOTTOM" ||
               name == "W_HEADH" || name == "W_FOOTH" || name == "W_ROWH" || name == "W_CONTEXT" ||
               name == "W_SAF")
        v.push_back({name, "N", 6, 0});
      else v.push_back({name, "C", 120, 0});  // the code blocks
    }
    return v;
  }();
  return f;
}

// T_ID and T_NPP form the index key of 2 + 3 = 5 characters. T_NPP is text, so rows sort by
// characters: "10" comes before "2" unless the numbers are padded.
inline const std::vector<TestField>& ColumnFields() {
  static const std::vector<TestField> f = {
      {"T_ID", "C", 2, 0},      {"T_NPP", "C", 3, 0},     {"CM_COMBO", "C", 10, 0},
      {"CM_HEAD", "C", 40, 0},  {"CM_NAME", "C", 30, 0},  {"CM_TYPE", "C", 1, 0},
      {"CM_LEN", "N", 4, 0},    {"CM_DEC", "N", 4, 0},    {"CM_DISP", "C", 120, 0},
      {"CM_SET", "C", 120, 0},  {"CM_HID", "C", 60, 0},   {"CM_BVALID", "C", 120, 0},
      {"CM_POST", "C", 120, 0}, {"CM_FORMAT", "N", 2, 0}, {"CM_FIX", "L", 1, 0},
      {"CM_LEFT", "L", 1, 0},   {"CM_SETONLY", "L", 1, 0}, {"CM_NEDIT", "L", 1, 0},
      {"CM_WIDTH", "N", 5, 0},  {"CM_FOOT", "C", 20, 0},  {"CM_MULTI", "L", 1, 0},
      {"T_YES", "L", 1, 0},     {"T_INC", "L", 1, 0},     {"CM_PIC", "C", 2, 0},
      {"W_INC", "C", 60, 0},    {"CM_SEARCH", "C", 60, 0}, {"CM_SEP", "C", 1, 0},
      {"CM_TRIM", "L", 1, 0},   {"CM_NDISP", "N", 3, 0},  {"CM_NSET", "N", 3, 0},
      {"CM_BRD", "N", 3, 0}};
  return f;
}

// C_ID and C_NPP form a key of 10 + 3 = 13 characters, which keeps the items of one list together
// and in the order of their C_NPP text.
inline const std::vector<TestField>& CodeFields() {
  static const std::vector<TestField> f = {
      {"C_ID", "C", 10, 0}, {"C_NPP", "C", 3, 0}, {"C_ITEM", "C", 30, 0}, {"C_CMP", "C", 10, 0}};
  return f;
}

// WndTest has no shorthand for this base: a test passes the list to Base with a key and handler of
// its own choice.
inline const std::vector<TestField>& FormatFields() {
  static const std::vector<TestField> f = {
      {"F_BLEN", "C", 40, 0}, {"F_TYPE", "C", 1, 0},  {"F_DISP", "C", 10, 0}, {"F_LEN", "N", 4, 0},
      {"F_DEC", "N", 4, 0},   {"F_COMBO", "C", 10, 0}, {"F_INC", "C", 60, 0}, {"F_BSRCH", "C", 60, 0},
      {"F_VALID", "C", 60, 0}, {"F_SUM", "L", 1, 0},  {"F_NAME", "C", 40, 0}};
  return f;
}

class WndTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A failed assertion leaves SetUp at once, and googletest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(ResetTables(33));
    SetScreenResolution(96, 96);
    plat::ResetSysColors();
  }
  void TearDown() override {
    // The resolution is global state, so it is put back before the base fixture closes down.
    SetScreenResolution(0, 0);
    AppTest::TearDown();
  }

  // Registers base n over C:\<file> with one own index, opens nothing.
  CDbTable* Register(int n, const std::string& file, CTblHandler* handler) {
    CDbTable* t = GetTable(n);
    t->m_alias = file;
    t->m_ownIndexCount = 1;
    // The compiled block takes n but ignores it: for FRM it gives C:\FRM, a path without
    // extension, whatever number is passed.
    EXPECT_TRUE(EvalCompile("|n| 'C:\\" + file + "'", t->m_pathCode));
    // The entry owns its handler, so the old one is deleted before being replaced. Pass a handler
    // made with new and do not delete it; null leaves the base without one.
    delete t->m_pHandler;
    t->m_pHandler = handler;
    return t;
  }
  // Writes C:\<file>.DBF and its index, registers base n and opens it.
  CDbTable* Base(int n, const std::string& file, const std::vector<TestField>& fields,
                 const std::vector<Row>& rows, const std::string& key, CTblHandler* handler) {
    // The order is fixed: the index is built from the data file, and both must exist before Open.
    MakeTable("C:\\" + file + ".DBF", fields, rows);
    MakeIndex("C:\\" + file + ".DBF", "C:\\" + file + ".NTX", key);
    CDbTable* t = Register(n, file, handler);
    EXPECT_NE(t->Open("C:\\" + file, file, true, false, 1), 0);
    // Selects the one index, so that moving through the table follows the key and not the order of
    // the rows given.
    t->SetOrder(1);
    return t;
  }
  CDbTable* Windows(const std::vector<Row>& rows) {
    return Base(6, "FRM", WindowFields(), rows, "W_ID", new CWndRegHandler);
  }
  CDbTable* Columns(const std::vector<Row>& rows) {
    return Base(7, "FRMCOL", ColumnFields(), rows, "T_ID+T_NPP", new CColRegHandler);
  }
  CDbTable* Codes(const std::vector<Row>& rows) {
    return Base(3, "CODES", CodeFields(), rows, "C_ID+C_NPP", nullptr);
  }
  // Dereferences what Get returns, so a handler has to be installed first, as Windows does.
  static CWndRegHandler& WndReg() { return *CWndRegHandler::Get(); }
  static CColRegHandler& ColReg() { return *CColRegHandler::Get(); }

  // As a member it is built before SetUp and destroyed after TearDown, so the headless dialogs
  // cover the whole life of a test.
  plat::ScopedHeadlessWndDialogs dialogs_;
};

}  // namespace wndtest
