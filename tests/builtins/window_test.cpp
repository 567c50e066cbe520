// The object built-ins on a window's flags, values, cells, rows and
// commands, called on CUR_W over a table window of ten rows.
#include <memory>

#include "tests/builtins/win_fixture.h"
#include "wnd/TextWnd.h"

using namespace bitest;

namespace {

// A view behaviour that records the column calls of SET and DISP.
class RecordingView : public CViewHandler {
 public:
  // Keeps what SET passed on and answers with a fixed text, so a test can check both directions of
  // the call.
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override {
    number = setNumber;
    value = *in;
    flag = clearing;
    out->SetText("set");
  }
  void GetDisplayValue(int displayNumber, CValue* out) override { *out = CValue(displayNumber * 2); }
  int number = -1;
  CValue value;
  // Starts as true, so that the false passed by SET can be told from a call that never came.
  bool flag = true;
};

}  // namespace

// Two errors are kept apart: 528 when there is no window at all, 529 when the value is not a table
// window. A text window therefore answers ID but not COLCOUNT.
TEST_F(WinBiTest, ObjectsWithoutTheirWindowGiveTheirMessages) {
  EXPECT_EQ(Error("CUR_W:ID()"), 528);  // a window value without a window
  CTextWnd text(60, 1);
  SetCurrent(&text);
  EXPECT_EQ(Error("CUR_W:COLCOUNT()"), 529);
  EXPECT_EQ(Error("CUR_W:FINDCOL('x')"), 529);
  EXPECT_DOUBLE_EQ(Num("CUR_W:ID()"), 60);
  // Something else before the arrow is never read as a window.
  int other = 0;
  CValue object;
  object.SetObject(&other);
  SetSysVar(SysVar::CUR_W, object);
  EXPECT_EQ(Error("CUR_W:ID()"), 528);
  EXPECT_EQ(Error("CUR_W:COLCOUNT()"), 529);
}

// Each setter yields the old value, and a second call without an argument shows what was stored.
// The cases share one window and run in order, so a later case may start from what an earlier one
// set.
TEST_F(WinBiTest, PropertiesGiveTheValueBeforeAndSetTheNewOne) {
  CTblWnd& w = TenRows();
  CWndBase caller(7, 2);
  struct Case {
    const char* first;   // the call that sets
    const char* before;  // its result
    const char* second;  // a read afterwards
    const char* after;
  };
  // NEXT keeps one byte, so 300 reads back as 300 - 256 = 44. A value of the wrong type, as in
  // REINIT(1), or a column out of range, as in COLPOS(99), changes nothing. SKEY(NIL) clears the
  // key while SKEY() only reads it. ACT, ID, TYPE, ISINIT, COLCOUNT and INSET ignore the argument.
  const Case cases[] = {
      {"MODIFY(.T.)", "F", "MODIFY()", "T"},
      {"SAFETY(.T.)", "F", "SAFETY()", "T"},
      {"LASTROW(4)", "0", "LASTROW()", "4"},
      {"LASTCOL(2)", "0", "LASTCOL()", "2"},
      {"NEXT(300)", "0", "NEXT()", "44"},
      {"REINIT(1)", "F", "REINIT()", "F"},
      {"REINIT(.T.)", "F", "REINIT()", "T"},
      {"IsNext(.T.)", "F", "IsNext()", "T"},
      {"RSearch(.T.)", "F", "RSearch()", "T"},
      {"IS_SOFT(.T.)", "F", "IS_SOFT()", "T"},
      {"SKEY('k')", "", "SKEY()", "k"},
      {"SKEY()", "k", "SKEY()", "k"},
      {"SKEY(NIL)", "k", "SKEY()", ""},
      {"CARGO(12)", "", "CARGO()", "12"},
      {"CURSOR(.T.)", "F", "CURSOR()", "T"},
      {"Is_Alfa(1)", "F", "Is_Alfa()", "F"},
      {"Is_Alfa(.T.)", "F", "Is_Alfa()", "T"},
      {"COLPOS(2)", "0", "COLPOS()", "2"},
      {"COLPOS(99)", "2", "COLPOS()", "2"},
      {"ACT(.F.)", "T", "ACT()", "T"},
      {"ID(3)", "50", "ID()", "50"},
      {"TYPE(3)", "2", "TYPE()", "2"},
      {"ISINIT(.F.)", "T", "ISINIT()", "T"},
      {"COLCOUNT(1)", "3", "COLCOUNT()", "3"},
      {"INSET(.T.)", "F", "INSET()", "F"},
      {"GETPARENT()", "0", "GETPARENT()", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(std::string("CUR_W:") + c.first).PlainText(false), c.before) << c.first;
    EXPECT_EQ(Eval(std::string("CUR_W:") + c.second).PlainText(false), c.after) << c.first;
  }
  w.m_pCaller = &caller;
  EXPECT_DOUBLE_EQ(Num("CUR_W:GETPARENT()"), 7);
  // The caller is a local object that ends before the fixture's window does, so the window must
  // not keep its address.
  w.m_pCaller = nullptr;
}

TEST_F(WinBiTest, ColumnValuesAreReadAndStoredThroughTheColumn) {
  CTblWnd& w = TenRows();
  // Rows count from 0, so row 2 is the record "03"; its code comes back with the blanks that fill
  // the field.
  w.SetCurrentRow(2);
  EXPECT_EQ(Str("CUR_W:COLVALUE(0)"), "03  ");
  EXPECT_DOUBLE_EQ(Num("CUR_W:COLVALUE(1)"), 3);
  EXPECT_DOUBLE_EQ(Num("CUR_W:COLVALUE(1, NIL)"), 3);  // the empty value still reads
  EXPECT_TRUE(Logical("CUR_W:COLVALUE(1, 5)"));
  EXPECT_DOUBLE_EQ(w.m_pTable->GetFieldDouble(1), 5);
  // A refusing validation keeps the field.
  w.m_columns[1].m_pValidCode = CompileColumnBlock("|w, v| .F.");
  EXPECT_FALSE(Logical("CUR_W:COLVALUE(1, 7)"));
  // The refused 7 was not stored: the field still holds the 5 written before the validation was
  // set.
  EXPECT_DOUBLE_EQ(w.m_pTable->GetFieldDouble(1), 5);
  // The display text of a column past the last is the last column's.
  EXPECT_EQ(Str("CUR_W:DISPVALUE(99)"), Str("CUR_W:DISPVALUE(2)"));
  EXPECT_EQ(Str("TRIM(CUR_W:DISPVALUE(99))"), "n03");
}

TEST_F(WinBiTest, SetAndDispReachTheViewBehaviour) {
  CTblWnd& w = TenRows();
  // The window owns the handler from the reset on. The plain pointer only serves to read what was
  // recorded, and must not be used once the handler is reset again below.
  auto* view = new RecordingView;
  view->m_pOwner = &w;
  w.m_pViewHandler.reset(view);
  EXPECT_EQ(Str("CUR_W:SET(1, 7)"), "set");
  EXPECT_EQ(view->number, 1);
  EXPECT_DOUBLE_EQ(view->value.GetNumber(), 7);
  EXPECT_FALSE(view->flag);
  EXPECT_EQ(Error("CUR_W:SET(1)"), 524);
  EXPECT_DOUBLE_EQ(Num("CUR_W:DISP(4)"), 8);
  EXPECT_EQ(Error("CUR_W:DISP('x')"), 524);
  w.m_pViewHandler.reset();
  // With no view behaviour to answer it, the very call that worked above becomes error 524.
  EXPECT_EQ(Error("CUR_W:SET(1, 7)"), 524);
}

TEST_F(WinBiTest, KeyFilterReloadsFromItsKeyAndColumnsFlagsFollowTheirColumn) {
  CTblWnd& w = TenRows();
  EXPECT_TRUE(Eval("CUR_W:KEYFILTER('02')").IsEmpty());
  EXPECT_EQ(RowCodes(), (wndtest::Strings{"02"}));
  EXPECT_EQ(Str("CUR_W:KEYFILTER()"), "02");
  EXPECT_EQ(w.GetRowCount(), 1);
  EXPECT_FALSE(Logical("CUR_W:COLSAFETY(1, .T.)"));
  // The column keeps the opposite flag: safety on means not editable. The call itself gave false,
  // the state before it.
  EXPECT_FALSE(w.m_columns[1].m_editable);
  EXPECT_TRUE(Logical("CUR_W:COLSAFETY(1)"));
  EXPECT_FALSE(Logical("CUR_W:COLSAFETY(99)"));  // the current column, 0
}

TEST_F(WinBiTest, KeysAndActionsArePostedToTheFrame) {
  CTblWnd& w = TenRows();
  Eval("CUR_W:DoKeys(16)");  // without a frame nothing is posted
  EXPECT_EQ(host_->PostedCount(), 0u);
  GiveFrame(w);
  // Whatever giving the frame recorded is dropped, so that only the posts of the formulas are
  // compared.
  host_->ClearRecords();
  Eval("CUR_W:DoKeys(16)");
  Eval("CUR_W:DoKeys(32790)");
  Eval("CUR_W:DoKeys('x')");
  Eval("CUR_W:OBJ_NEXT()");
  const std::string f = "50";
  // The number 16 is posted as 16 + 32770 = 32786, while 32790 goes out as it is. The last two
  // calls leave one post between them.
  EXPECT_EQ(host_->calls, (wndtest::Strings{"post " + f + " 32786", "post " + f + " 32790",
                                            "post " + f + " 32771"}));
}

TEST_F(WinBiTest, PositionsMoveTheCurrentRowAndCountTheRows) {
  CTblWnd& w = TenRows();
  w.SetCurrentRow(4);
  // PAN1 yields the position before the move, counted from 1, so row 4 gives 5 and the window goes
  // to row 0. Position 99 does not exist: the call reports 1 and the row stays.
  EXPECT_DOUBLE_EQ(Num("CUR_W:PAN1(1)"), 5);
  EXPECT_EQ(w.m_curRow, 0);
  EXPECT_DOUBLE_EQ(Num("CUR_W:PAN1(99)"), 1);
  EXPECT_EQ(w.m_curRow, 0);
  EXPECT_DOUBLE_EQ(Num("CUR_W:PAN2()"), 10);
}

TEST_F(WinBiTest, LoadTakesBasesIntoTheWindowsScopeAndUnloadGivesThemBack) {
  CTblWnd& w = TenRows();
  const std::string dbf = MakeTable("L.DBF", {{"X", "C", 2, 0}}, {{"a"}});
  MakeIndex(dbf, "L.NTX", "X");
  CDbTable& t = *GetTable(30);
  t.m_alias = "L";
  // LOAD is given just the number 30; the file to open comes from this code of the table.
  ASSERT_TRUE(EvalCompile("|n| 'T:\\L.DBF'", t.m_pathCode));
  EXPECT_TRUE(Logical("CUR_W:LOAD(30, 1)"));
  EXPECT_TRUE(t.IsOpen());
  ASSERT_EQ(w.m_scope.m_entries.size(), 1u);
  Eval("CUR_W:UNLOAD()");
  EXPECT_FALSE(t.IsOpen());
  EXPECT_TRUE(w.m_scope.m_entries.empty());
  EXPECT_EQ(Error("CUR_W:LOAD(30)"), 524);
  // The path code is taken out again, so that table 30 no longer points at a file of this test.
  t.m_pathCode.RemoveAll();
}

TEST_F(WinBiTest, ExpTableRunsItsCodeOverTheRowsAndPutsEverythingBack) {
  CTblWnd& w = TenRows();
  ASSERT_TRUE(Logical("PUBLICS('RUNS')"));
  struct Case {
    const char* code;
    std::vector<int> selected;
    std::vector<int> esc;  // keys waiting: Esc after the second row
    bool result;
    int runs;
  };
  // The selected rows 1, 4 and 8 hold the amounts 2, 5 and 9, so the sum of 16 proves that the
  // code saw each row's own record. A result other than true ends the loop after that run, and so
  // does a waiting Esc.
  const Case cases[] = {
      {"RUNS++, .T.", {}, {}, true, 10},
      {"RUNS++, .T.", {1, 4, 8}, {}, true, 3},
      {"RUNS := RUNS + AMT, .T.", {1, 4, 8}, {}, true, 2 + 5 + 9},  // the rows' own fields
      {"RUNS++", {}, {}, false, 1},  // a number is not true
      {"RUNS++, .T.", {}, {27}, false, 1},
  };
  for (const Case& c : cases) {
    w.UnselectAll();
    for (int row : c.selected) w.SelectRow(row);
    // Row 5 and base 7 are set before each run, so that a loop which failed to put either back
    // would show, also when it was stopped early.
    w.SetCurrentRow(5);
    g_CurBase = 7;
    const int base = g_CurBase;
    Eval("RUNS := 0");
    ui_->pendingKeys.assign(c.esc.begin(), c.esc.end());
    view_.calls.clear();
    EXPECT_EQ(Logical(std::string("CUR_W:EXP_TABLE('") + c.code + "')"), c.result) << c.code;
    EXPECT_DOUBLE_EQ(Num("RUNS"), c.runs) << c.code;
    EXPECT_EQ(w.m_curRow, 5);
    EXPECT_EQ(g_CurBase, base);
    EXPECT_FALSE(w.m_rowLoopRunning);
    EXPECT_EQ(view_.lockCount, 0);
  }
  // The rows were read again: a record added meanwhile shows.
  AppendElsewhere("11", "11");
  Eval("CUR_W:EXP_TABLE('.T.')");
  EXPECT_EQ(w.GetRowCount(), 11);
  EXPECT_EQ(Error("CUR_W:EXP_TABLE('1+')"), 519);
  EXPECT_EQ(Error("CUR_W:EXP_TABLE(5)"), 519);
  // No record has this key, so the window is empty and even code that is always true gives false.
  Eval("CUR_W:KEYFILTER('99')");
  EXPECT_FALSE(Logical("CUR_W:EXP_TABLE('.T.')"));
}

// RunRestricted leaves the restricted mode before it executes, so the restriction has to travel
// with the compiled code. Each refused call gives 560 and changes nothing, while the reading forms
// of SAFETY and COLVALUE still work.
TEST_F(WinBiTest, PermissionSettersAreRefusedInARestrictedRun) {
  CTblWnd& w = TenRows();
  ASSERT_TRUE(Logical("PUBLICS('RV')"));
  const char* refused[] = {"CUR_W:SAFETY(.T.)", "CUR_W:App(.F.)", "CUR_W:DEL(.F.)",
                           "CUR_W:COLSAFETY(1, .T.)", "CUR_W:COLVALUE(1, 5)",
                           "SYSVALUE(33034, CUR_W, .T.)", "CUR_W:TREE_ADD()"};
  for (const char* text : refused) EXPECT_EQ(RunRestricted(text), 560) << text;
  EXPECT_FALSE(w.m_readOnly);
  EXPECT_TRUE(w.m_appendRows);
  EXPECT_TRUE(w.m_deleteRecords);
  EXPECT_FALSE(w.m_movable);
  EXPECT_TRUE(w.m_columns[1].m_editable);
  EXPECT_DOUBLE_EQ(w.m_pTable->GetFieldDouble(1), 1);
  CValue r;
  EXPECT_EQ(RunRestricted("CUR_W:SAFETY()", &r), 0);
  EXPECT_EQ(RunRestricted("CUR_W:COLVALUE(1)", &r), 0);
  EXPECT_DOUBLE_EQ(r.GetNumber(), 1);
}

TEST_F(WinBiTest, APostedDeleteInAViewOnlyWindowIsRefusedAsItsKeyIs) {
  CTblWnd& w = TenRows();
  GiveFrame(w);
  w.m_readOnly = true;
  w.m_pViewHandler.reset();  // the action runs at once, with no post step
  // Posting the command is allowed even here. The refusal comes on delivery, when the window's own
  // read-only flag is looked at.
  EXPECT_EQ(RunRestricted("CUR_W:DoKeys(28)"), 0);
  EXPECT_EQ(host_->PostedCount(), 1u);
  host_->DeliverPosted();
  EXPECT_EQ(w.GetRowCount(), 10);
  w.m_readOnly = false;
  const bool ask = SysVarLogical(SysVar::Mess_Del);
  // The question before a delete is switched off, so the delivered command deletes without an
  // answer; the old setting is put back at the end.
  SetSysVarLogical(SysVar::Mess_Del, false);
  Eval("CUR_W:DoKeys(28)");
  host_->DeliverPosted();
  EXPECT_EQ(w.GetRowCount(), 9);  // the same command deletes where the window allows it
  SetSysVarLogical(SysVar::Mess_Del, ask);
}
