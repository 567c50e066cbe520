// The object built-ins on a table window's rows, permissions, filter, row
// numbers, columns and base, and XVAL and KEYREPLACE.
#include "tests/builtins/win_fixture.h"
#include "wnd/TextWnd.h"

using namespace bitest;

// Each call returns the state before it. With a logical argument it also sets the new one, so
// App(.F.) still answers true and only the member shows the change.
TEST_F(WinBiTest, PermissionsAndFlagsGiveTheStateBeforeAndTakeOnlyALogical) {
  CTblWnd& w = TenRows();
  EXPECT_TRUE(Logical("CUR_W:App()"));
  EXPECT_TRUE(w.m_appendRows);
  EXPECT_TRUE(Logical("CUR_W:App(.F.)"));
  EXPECT_FALSE(w.m_appendRows);
  EXPECT_TRUE(Logical("CUR_W:DEL(.F.)"));
  EXPECT_FALSE(w.m_deleteRecords);
  EXPECT_FALSE(Logical("CUR_W:IsScroll(.T.)"));
  EXPECT_TRUE(w.m_panelSwitching);
  EXPECT_FALSE(Logical("CUR_W:INGETSUM()"));
  // The same rule with a number: the old count 0 is returned and 3 is stored.
  EXPECT_DOUBLE_EQ(Num("CUR_W:BLOCKCNT(3)"), 0);
  EXPECT_EQ(w.m_blockCount, 3);
  w.SetCurrentRow(4);
  Eval("CUR_W:Select()");
  EXPECT_TRUE(w.IsRowSelected(4));
  // Without a table window: the empty result, and 529 for the column family.
  CTextWnd text(60, 1);
  SetCurrent(&text);
  // The permission calls answer false without an error here, even when asked to set true.
  EXPECT_EQ(Eval("CUR_W:App()").Deref().Type(), VT_LOGICAL);
  EXPECT_FALSE(Logical("CUR_W:App(.T.)"));
  EXPECT_EQ(Error("CUR_W:App()"), 0);
  for (const char* call : {"FINDCOL('x')", "COLFOOT()", "COLNAME()", "COLIDX()", "BLOCKCNT()", "SETBASE()"})
    EXPECT_EQ(Error(std::string("CUR_W:") + call), 529) << call;
}

TEST_F(WinBiTest, ColumnsAreFoundAndTheirFootersAndNamesReadAndSet) {
  CTblWnd& w = TenRows();
  // Columns count from 0, so 1 is the second one and -1 means not found. A number in place of the
  // name is error 524.
  EXPECT_DOUBLE_EQ(Num("CUR_W:FINDCOL('AMT')"), 1);
  EXPECT_DOUBLE_EQ(Num("CUR_W:FINDCOL('nope')"), -1);
  EXPECT_EQ(Error("CUR_W:FINDCOL(1)"), 524);
  w.m_curCol = 2;
  w.m_columns[2].m_footer = "f";
  // 99 is no column, so the current one, 2, is used. The old footer is returned and the new one
  // stored.
  EXPECT_EQ(Str("CUR_W:COLFOOT(99, 'x')"), "f");
  EXPECT_EQ(w.m_columns[2].m_footer, "x");
  // The name of the column being computed, evaluated, or as written.
  w.m_colInWork = 0;
  w.m_columns[0].m_name = "'N' + '1'";
  EXPECT_EQ(Str("CUR_W:COLNAME()"), "N1");
  EXPECT_EQ(Str("CUR_W:COLNAME(0, 0)"), "'N' + '1'");
  EXPECT_DOUBLE_EQ(Num("CUR_W:COLIDX()"), 0);
}

TEST_F(WinBiTest, RowNumberFieldsFilterAndRefresh) {
  CTblWnd& w = TenRows();
  // The first name sets the order field and the second the key field, both kept as field indexes.
  EXPECT_TRUE(Logical("CUR_W:SetNpp('NAME', 'CODE')"));
  EXPECT_EQ(w.m_orderField, 2);
  EXPECT_EQ(w.m_keyField, 0);
  // An unknown name still counts as done and clears the order field to -1; only a call without
  // names answers false.
  EXPECT_TRUE(Logical("CUR_W:SetNpp('NOPE')"));
  EXPECT_EQ(w.m_orderField, -1);
  EXPECT_FALSE(Logical("CUR_W:SetNpp()"));
  EXPECT_TRUE(Logical("CUR_W:SetFilter('AMT > 5')"));
  EXPECT_TRUE(Logical("CUR_W:IsFilter()"));
  // Called without a text, it removes the filter and still answers true.
  EXPECT_TRUE(Logical("CUR_W:SetFilter()"));
  EXPECT_FALSE(Logical("CUR_W:IsFilter()"));
  view_.calls.clear();
  Eval("CUR_W:Refresh(3)");
  EXPECT_EQ(view_.calls, (wndtest::Strings{"rows-from 3"}));
  view_.calls.clear();
  Eval("CUR_W:Refresh()");
  ASSERT_EQ(view_.calls.size(), 2u);
  EXPECT_EQ(view_.calls[0], "rows-from 0");
  view_.calls.clear();
  Eval("CUR_W:RefreshCur()");
  EXPECT_EQ(view_.calls.size(), 1u);
  w.SetGridView(nullptr);
  Eval("CUR_W:Refresh()");  // without a view nothing happens
}

TEST_F(WinBiTest, SetBaseAttachesTheBaseOfANumberOrAlias) {
  CTblWnd& w = TenRows();
  CDbTable* base = w.m_pTable;
  GetTable(5)->m_alias = "JOURNAL";
  EXPECT_TRUE(Logical("CUR_W:SETBASE('JOURNAL')"));
  EXPECT_EQ(w.m_pTable, GetTable(5));
  // No argument detaches the base, which counts as success, unlike an unknown number or alias.
  EXPECT_TRUE(Logical("CUR_W:SETBASE()"));
  EXPECT_EQ(w.m_pTable, nullptr);
  EXPECT_FALSE(Logical("CUR_W:SETBASE(999)"));
  EXPECT_FALSE(Logical("CUR_W:SETBASE('NOSUCH')"));
  EXPECT_TRUE(Logical("CUR_W:SETBASE(1)"));
  EXPECT_EQ(w.m_pTable, base);
}

TEST_F(WinBiTest, KeyReplaceChangesTheRecordsOfTheKey) {
  CTblWnd& w = TenRows();
  CDbTable& t = *w.m_pTable;
  // KEYREPLACE works on the current base, not on the window's, so the test selects it first.
  g_CurBase = 1;
  // The key matches by its beginning: '0' covers the codes 01 to 09. Without the new value the
  // call fails.
  EXPECT_TRUE(Logical("KEYREPLACE('NAME', '0', 'x')"));
  EXPECT_FALSE(Logical("KEYREPLACE('NAME', '0')"));
  int changed = 0;
  // The field is padded to its width, so it is trimmed before comparing.
  for (t.GoTop(); !t.IsEof(); t.Skip(1))
    if (plat::TrimRight(t.GetFieldString(2)) == "x") ++changed;
  EXPECT_EQ(changed, 9);  // 01..09, not 10
  g_CurBase = 7;  // a base that is not open
  EXPECT_FALSE(Logical("KEYREPLACE('NAME', '0', 'y')"));
  // Puts the current base back after the failing call.
  g_CurBase = 1;
}
