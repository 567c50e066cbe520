#pragma once
// Print walks and tree levels: the table window fixture with more bases
// written by the test: a detail base D (MCODE, LINE, AMT) for the inner
// window, a small base X for an additional window, and a tree base TR
// (UP_NODE, NODE, ROOT, N_NAME, N_PP) with its two orders and a tree source:
//   01 One   -> 0101 A, 0102 B (-> B1, B2, B3), 0103 C
//   02 Two   -> 0201 D
//   03 Three (a leaf)
#include <functional>
#include <string>
#include <vector>

#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TreeSource.h"
#include "tests/wnd/tblwnd_fixture.h"

namespace wndtest {

class WalkTest : public TblWndTest {
 protected:
  void SetUp() override {
    TblWndTest::SetUp();
    SetTableCount(11);
    for (SysVar v : {SysVar::Is_Tree, SysVar::Print_Nxt, SysVar::In_Nxt, SysVar::In_Dop})
      SetSysVarLogical(v, false);
  }
  void TearDown() override {
    for (auto& t : GetTableArray())
      if (t) {
        delete t->m_pTreeSource;
        t->m_pTreeSource = nullptr;
      }
    TblWndTest::TearDown();
  }

  // Base 2, alias D, in order 1 (MCODE).
  CDbTable& MakeDetail(const Rows& rows) {
    const std::string dbf =
        MakeTable("D.DBF", {{"MCODE", "C", 4, 0}, {"LINE", "C", 4, 0}, {"AMT", "N", 8, 2}}, rows);
    MakeIndex(dbf, "D.NTX", "MCODE+LINE");
    CDbTable& t = *GetTable(2);
    EXPECT_NE(t.Open(Path("D"), "D", true, false, 1), 0);
    t.SetOrder(1);
    return t;
  }
  // Base 4, alias X, natural order.
  CDbTable& MakeExtra(const Rows& rows) {
    MakeTable("X.DBF", {{"NAME", "C", 6, 0}}, rows);
    CDbTable& t = *GetTable(4);
    EXPECT_NE(t.Open(Path("X"), "X", true, false, 0), 0);
    return t;
  }
  // Base 3, alias TR, in order 2 (UP_NODE + N_PP), with its tree source.
  CDbTable& MakeTree() {
    const Rows rows{{"", "01", "T", "One", "000"},      {"", "02", "T", "Two", "001"},
                    {"", "03", "F", "Three", "002"},    {"01", "0101", "F", "A", "000"},
                    {"01", "0102", "T", "B", "001"},    {"01", "0103", "F", "C", "002"},
                    {"0102", "B1", "F", "B1", "000"},   {"0102", "B2", "F", "B2", "001"},
                    {"0102", "B3", "F", "B3", "002"},   {"02", "0201", "F", "D", "000"}};
    const std::string dbf = MakeTable("TR.DBF",
                                      {{"UP_NODE", "C", 4, 0}, {"NODE", "C", 4, 0},
                                       {"ROOT", "L", 1, 0}, {"N_NAME", "C", 10, 0},
                                       {"N_PP", "C", 3, 0}},
                                      rows);
    MakeIndex(dbf, "TR.NTX", "NODE");
    MakeIndex(dbf, "TR_.NTX", "UP_NODE+N_PP");
    CDbTable& t = *GetTable(3);
    EXPECT_NE(t.Open(Path("TR"), "TR", true, false, 2), 0);
    t.SetOrder(2);
    t.m_pTreeSource = new CTreeSource(&t);
    EXPECT_TRUE(t.m_pTreeSource->BindFields());
    return t;
  }

  // A table window of the list over base, with named columns; its rows are
  // records and its description is loaded.
  CTblWnd& ListWindow(int number, int base, const std::vector<std::pair<const char*, char>>& columns,
                      const char* key = "") {
    if (app_.m_windows.size() <= static_cast<std::size_t>(number))
      app_.m_windows.resize(static_cast<std::size_t>(number) + 1, nullptr);
    auto* w = new CTblWnd(number, 2);
    delete app_.m_windows[static_cast<std::size_t>(number)];
    app_.m_windows[static_cast<std::size_t>(number)] = w;
    Describe(*w, base, columns, key);
    return *w;
  }
  void Describe(CTblWnd& w, int base, const std::vector<std::pair<const char*, char>>& columns,
                const char* key = "") {
    w.m_loaded = true;
    w.m_pTable = GetTable(base);
    for (const auto& [name, type] : columns) {
      CColumn c;
      c.Fill(&w, name, name, type, type == 'N' ? 8 : 6, type == 'N' ? 2 : 0, "", "", "", "", "", -1);
      c.m_width = 10;
      c.m_ordinal = static_cast<std::uint8_t>(w.m_columns.size());
      w.m_columns.push_back(std::move(c));
    }
    if (*key) {
      EXPECT_TRUE(EvalCompile(key, w.m_keyCode)) << key;
    }
  }
  // The tree window over base 3 as the fixture's window, loaded at the top.
  CTblWnd& TreeWindow(bool withView = true) {
    MakeTree();
    window_ = std::make_unique<CTblWnd>(50, 2);
    CTblWnd& w = *window_;
    Describe(w, 3, {{"NODE", 'C'}, {"N_NAME", 'C'}});
    w.m_rowsAreRecords = true;
    w.m_tree = true;
    auto* behaviour = new CountingView;
    behaviour->m_pOwner = &w;
    w.m_pViewHandler.reset(behaviour);
    if (withView) w.SetGridView(&view_);
    w.m_startKey = CValue("    ");
    EXPECT_TRUE(w.Reload(&w.m_startKey, false, false));
    return w;
  }

  // The field of column 0 of every row, in row order (the current row stays).
  std::vector<std::string> RowsOf(CTblWnd& w) {
    std::vector<std::string> out;
    CDbTable& t = *w.m_pTable;
    for (const CRowEntry& r : w.m_rows) {
      t.GoTo(r.m_recNo);
      out.emplace_back(plat::TrimRight(t.GetFieldStringByName(w.m_columns[0].m_name)));
    }
    w.SetCurrentRow(w.m_curRow);
    return out;
  }

  // Column 0 of the window the walk stands in, with In_Nxt and In_Dop as
  // marks, for every row the walk visits (at most limit steps).
  std::vector<std::string> Walk(CTblWnd& w, int limit = 100,
                                const std::function<void(int)>& atStep = nullptr) {
    std::vector<std::string> seen;
    bool on = w.Build(true);
    for (int step = 0; on && step < limit; ++step) {
      std::string text;
      w.GetCellText(text, 0, false, false);
      std::string mark = SysVarLogical(SysVar::In_Nxt) ? ">" : "";
      if (SysVarLogical(SysVar::In_Dop)) mark += "+";
      seen.push_back(mark + std::string(plat::TrimRight(text)));
      if (atStep) atStep(step);
      on = w.Build(false);
    }
    return seen;
  }
};

}  // namespace wndtest
