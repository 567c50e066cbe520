// Formulas and their result cache, formula nodes that own formulas, and the
// list of base 21 whose rows own rows of base 22.
#include "app/FmlHandler.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// The functions registered with the evaluator are plain functions without an object, so they reach
// the handler of the running test through this pointer, which SetUp renews.
CFmlHandler* g_formulas = nullptr;
int g_runs = 0;
// Not reset in SetUp, unlike g_runs; the test that reads it sets it to 0 before each case.
int g_recalcs = 0;

// RUNS() counts its runs and gives 6; RECALC(key) computes another formula;
// CURCODE() gives the current code; ADATE() 15 March 2004.
int Runs(CEvaluator&, CArgList&, CValue& r) {
  ++g_runs;
  r = CValue(6);
  return 0;
}
// Enters the handler again while it is still evaluating the calling formula. Whether the key was
// found is ignored: an unknown key passes on the error mark as an ordinary result, and the
// function returns 0 either way. A call without an argument looks for the empty key.
int Recalc(CEvaluator&, CArgList& a, CValue& r) {
  ++g_recalcs;
  CValue result;
  g_formulas->Recompute(&result, a.GetSize() > 0 ? a[0]->Deref().String() : "");
  r = result;
  return 0;
}
int ADate(CEvaluator&, CArgList&, CValue& r) {
  r.SetDate(2004, 3, 15);
  return 0;
}
int CurCode(CEvaluator&, CArgList&, CValue& r) {
  r = CValue(g_formulas->m_currentCode);
  return 0;
}

class FmlTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Row formulas = Base("18", "FML", "|n| Sys_Dir + 'FML'");
    // Formulas() opens the file of base 18 a second time while a test still holds it through its
    // scope, so the base is registered as shared.
    formulas.push_back({"BS_SHARED", "T"});
    WriteBases({Base("13", "NODES", "|n| Sys_Dir + 'NODES'", "2"), formulas,
                Base("19", "FMLRES", "|n| Sys_Dir + 'FMLRES'"),
                Base("21", "DOP", "|n| Sys_Dir + 'DOP'"),
                Base("22", "FKKM", "|n| Sys_Dir + 'FKKM'")});
    ASSERT_TRUE(app_.LoadBasesRegister());
    formulas_ = dynamic_cast<CFmlHandler*>(GetTable(18)->m_pHandler);
    ASSERT_NE(formulas_, nullptr);
    g_formulas = formulas_;
    g_runs = 0;
    evaluator_->RegisterFunction("RUNS", Runs);
    evaluator_->RegisterFunction("RECALC", Recalc);
    evaluator_->RegisterFunction("CURCODE", CurCode);
    evaluator_->RegisterFunction("ADATE", ADate);
    // Each test starts with an empty cache file; the formulas, and the nodes where needed, are
    // written by the test itself.
    WriteCache();
  }
  // Rows of base 18: CODE, SCODE, FML.
  void WriteFormulas(const std::vector<std::array<std::string, 3>>& rows) {
    std::vector<Row> r;
    for (const auto& [code, scode, fml] : rows)
      r.push_back({{"CODE", code}, {"SCODE", scode}, {"FML", fml}});
    MakeTable("C:\\FML.DBF", {{"CODE", "C", 6, 0}, {"SCODE", "C", 4, 0}, {"FML", "C", 254, 0}}, r);
    // The key joins two fields of fixed width, 6 and 4 characters. Code A with subcode 1 therefore
    // has the key 'A     1', an A with five blanks and then the 1, which is the form the tests
    // pass to Recompute.
    MakeIndex("C:\\FML.DBF", "C:\\FML.NTX", "CODE+SCODE");
  }
  // Making the table anew also drops the results of an earlier case. That matters where cases
  // reuse the key A/1, since a result left there would be returned instead of being computed.
  void WriteCache() {
    MakeTable("C:\\FMLRES.DBF",
              {{"CODE", "C", 6, 0}, {"SCODE", "C", 4, 0}, {"TYPE", "C", 1, 0}, {"RES", "C", 254, 0}},
              {});
    MakeIndex("C:\\FMLRES.DBF", "C:\\FMLRES.NTX", "CODE+SCODE");
  }
  // Rows of base 13: NODE and whether it is a group.
  void WriteNodes(const std::vector<std::pair<std::string, bool>>& nodes) {
    std::vector<Row> r;
    for (const auto& [node, group] : nodes) r.push_back({{"NODE", node}, {"ROOT", group ? "T" : "F"}});
    MakeTable("C:\\NODES.DBF",
              {{"UP_NODE", "C", 6, 0}, {"NODE", "C", 6, 0}, {"ROOT", "L", 1, 0},
               {"N_NAME", "C", 60, 0}, {"N_PP", "C", 4, 0}, {"ROWS", "N", 4, 0}},
              r);
    MakeIndex("C:\\NODES.DBF", "C:\\NODES.NTX", "NODE");
    // The second index lists the nodes of one parent by N_PP; the tests seek by the first, which
    // holds NODE alone.
    MakeIndex("C:\\NODES.DBF", "C:\\NODES_.NTX", "UP_NODE+N_PP");
  }
  // The cache row of a formula: its type letter and text (the cache is open
  // for this station only).
  static std::pair<std::string, std::string> Cached(const std::string& code,
                                                    const std::string& scode) {
    // Walks the table that the scope has open, so the base's current row is lost: it stands at the
    // end afterwards. "none" cannot be mistaken for a type, as types are single letters.
    CDbTable& t = *GetTable(19);
    std::pair<std::string, std::string> out{"none", ""};
    for (t.GoTop(); !t.IsEof(); t.Skip())
      if (t.GetFieldString(0) == code && t.GetFieldString(1) == scode)
        out = {t.GetFieldString(2), t.GetFieldString(3)};
    return out;
  }
  // "CODE/SCODE" of every live formula, in file order.
  std::vector<std::string> Formulas() {
    std::vector<std::string> out;
    // A table object of its own leaves the current row of base 18 where it was, so the check can
    // run in the middle of a test.
    CDbTable t;
    EXPECT_NE(t.Open("C:\\FML.DBF", "CHECK", false, true, 0), 0);
    // Deleted records stay in the file and are still met on the way, hence the IsDeleted test.
    for (t.GoTop(); !t.IsEof(); t.Skip())
      if (!t.IsDeleted()) out.push_back(t.GetFieldString(0) + "/" + t.GetFieldString(1));
    t.Close();
    return out;
  }

  CSystemApp app_;
  CFmlHandler* formulas_ = nullptr;
};

}  // namespace

TEST_F(FmlTest, AResultIsCachedUnderItsTypeAndReadBackAsItWas) {
  CValue date;
  date.SetDate(2004, 3, 15);
  struct Case {
    const char* fml;
    const char* type;
    std::string text;
    CValue value;
  };
  // A number is cached with six decimals, a date as year, month and day (20040315), a logical as
  // T. A formula that cannot be compiled, such as 2*, caches the error mark as plain text of type
  // C, and an empty formula caches type U with no text.
  const Case cases[] = {
      {"2*3", "N", "6.000000", CValue(6)},
      {"2*", "C", std::string("#ОШИБКА"_w), CValue("#ОШИБКА"_w)},
      {"", "U", "", CValue()},
      {"ADATE()", "D", "20040315", date},
      {"'abc'", "C", "abc", CValue("abc")},
      {"1 = 1", "L", "T", CValue(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fml);
    ui_->ClearRecords();
    WriteFormulas({{"A", "1", c.fml}});
    WriteCache();
    // The scope lives for one pass: both files are made anew before it opens them, and it lets
    // them go before the next pass replaces them.
    CTableUseScope scope;
    scope.Add(18, 1);
    scope.Add(19, 1);
    ASSERT_TRUE(scope.Open(false));
    CValue computed, read;
    // GetValue takes no key but works on the current row of base 18, here its only one. With true
    // it computes a missing result and stores it; with false it just reads the cache.
    ASSERT_TRUE(formulas_->GetValue(true, &computed));
    EXPECT_EQ(Cached("A", "1"), std::make_pair(std::string(c.type), c.text));
    ASSERT_TRUE(formulas_->GetValue(false, &read));
    EXPECT_EQ(computed.TypeLetter(), c.value.TypeLetter());
    EXPECT_EQ(computed.Compare(c.value), 0);
    // The type has to survive as well as the value: the stored text T is a logical under L but a
    // string under C.
    EXPECT_EQ(read.TypeLetter(), c.value.TypeLetter());
    EXPECT_EQ(read.Compare(c.value), 0);
    // A formula's error is never shown.
    EXPECT_TRUE(ui_->messages.empty());
  }
}

TEST_F(FmlTest, AFormulaIsEvaluatedOnceUntilTheCacheIsEmptied) {
  WriteFormulas({{"A", "1", "RUNS()"}});
  CTableUseScope scope;
  scope.Add(18, 1);
  scope.Add(19, 1);
  ASSERT_TRUE(scope.Open(false));
  CValue v;
  ASSERT_TRUE(formulas_->GetValue(true, &v));
  ASSERT_TRUE(formulas_->GetValue(true, &v));
  // The second call found the row that the first had stored, so RUNS() was not entered again.
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(v.GetInt(), 6);
  // Emptying the cache is what makes the result stale; the formula itself has not changed.
  ASSERT_TRUE(GetTable(19)->Zap());
  ASSERT_TRUE(formulas_->GetValue(true, &v));
  EXPECT_EQ(g_runs, 2);
}

TEST_F(FmlTest, RecomputeFindsTheFormulaByItsKeyAndPutsEverythingBack) {
  WriteFormulas({{"A", "1", "2*3"}, {"B", "1", "CURCODE()"}, {"C", "1", "RECALC('A     1')+1"}});
  CTableUseScope scope;
  scope.Add(18, 1);
  scope.Add(19, 1);
  ASSERT_TRUE(scope.Open(false));
  // X is not a code in the table, so a current code left over from a computed formula would show
  // at once.
  formulas_->m_currentCode = "X";
  CDbTable& f = *GetTable(18);
  f.GoTop();
  // Recompute has to find its formula in this same table, so the caller's row is noted here and
  // compared after each call.
  const long record = f.GetRecNo();
  struct Case {
    const char* key;
    bool found;
    CValue want;
  };
  // B sees its own code while it runs, not the X set outside. C runs a second Recompute inside the
  // first: 2*3 gives 6, and adding 1 gives 7. A alone is no full key and Z does not exist; both
  // return false and still set the result to the error mark.
  const Case cases[] = {
      {"B     1", true, CValue("B")},
      {"C     1", true, CValue(7)},
      {"A", false, CValue("#ОШИБКА"_w)},
      {"Z     1", false, CValue("#ОШИБКА"_w)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CValue r;
    EXPECT_EQ(formulas_->Recompute(&r, c.key), c.found);
    EXPECT_EQ(r.Compare(c.want), 0) << r.PlainText();
    EXPECT_EQ(formulas_->m_currentCode, "X");
    EXPECT_EQ(f.GetRecNo(), record);
  }
}

TEST_F(FmlTest, AFormulaThatReachesItsOwnResultReadsTheErrorMark) {
  // Formula 1 calls itself; 2 and 3 call each other. None adds anything to what it gets, so the
  // mark comes back unchanged through every level.
  WriteFormulas({{"A", "1", "RECALC('A     1')"},
                 {"A", "2", "RECALC('A     3')"},
                 {"A", "3", "RECALC('A     2')"}});
  CTableUseScope scope;
  scope.Add(18, 1);
  scope.Add(19, 1);
  ASSERT_TRUE(scope.Open(false));
  // Directly, and through a cycle of two: each formula runs once.
  const std::pair<const char*, int> cases[] = {{"A     1", 1}, {"A     2", 2}};
  for (const auto& [key, recalcs] : cases) {
    SCOPED_TRACE(key);
    g_recalcs = 0;
    CValue r;
    // The call still returns true, because the formula was found; the cycle shows only in the
    // value.
    ASSERT_TRUE(formulas_->Recompute(&r, key));
    EXPECT_EQ(r.PlainText(), "#ОШИБКА"_w);
    EXPECT_EQ(g_recalcs, recalcs);
  }
}

TEST_F(FmlTest, WithoutTheCacheRecomputeEvaluatesAndAReadGivesNothing) {
  WriteFormulas({{"A", "1", "2*3"}});
  // Only the formulas are opened, so there is no cache to read from or to store in.
  CTableUseScope scope(18, 1);
  ASSERT_TRUE(scope.Open(false));
  CValue v;
  ASSERT_TRUE(formulas_->GetValue(true, &v));
  EXPECT_EQ(v.GetInt(), 6);
  ASSERT_TRUE(formulas_->GetValue(false, &v));
  // The read succeeds but clears v, which still held the 6 from the call before.
  EXPECT_EQ(v.Type(), VT_EMPTY);
  scope.Release();
  // With base 18 closed too there is no current formula, and even a computing call fails.
  EXPECT_FALSE(formulas_->GetValue(true, &v));
}

TEST_F(FmlTest, ACopiedLeafTakesCopiesOfItsFormulasAndAGroupNone) {
  struct Case {
    const char* name;
    const char* source;
    bool asValues;
    std::vector<std::string> added;
  };
  // Group 000002 has a formula of its own, so an empty list shows that it was passed over and not
  // merely absent. Formula 000010/1 belongs to no node; it must neither be copied nor affect the
  // new code.
  const Case cases[] = {
      {"a copied leaf", "000001", false, {"000003/1", "000003/2"}},
      {"a leaf's values", "000001", true, {"000003/1", "000003/2"}},
      {"a copied group", "000002", false, {}},
      {"a group's values", "000002", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteNodes({{"000001", false}, {"000002", true}});
    WriteFormulas({{"000001", "1", "1"}, {"000001", "2", "2"}, {"000002", "1", "3"},
                   {"000010", "1", "4"}});
    CTableUseScope scope;
    scope.Add(13, 1);
    scope.Add(18, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& nodes = *GetTable(13);
    ASSERT_TRUE(nodes.Seek(c.source));
    bool appended;
    // Two ways to the same new row: its values are handed over as an array taken from the source,
    // or the current row is copied directly.
    if (c.asValues) {
      CValue values;
      nodes.RecordArray(&values, 0, false, 0);
      appended = nodes.Append(false, false, nullptr, &values);
    } else {
      appended = nodes.Append(true, false, nullptr, nullptr);
    }
    ASSERT_TRUE(appended);
    // One more than the highest code in the nodes, 000002, replacing the code that came with the
    // copied values.
    EXPECT_EQ(nodes.GetFieldStringByName("NODE"), "000003");
    std::vector<std::string> want = {"000001/1", "000001/2", "000002/1", "000010/1"};
    // Formulas() reads in file order and new records go to the end, so the copies are expected
    // after the four old rows.
    want.insert(want.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Formulas(), want);
  }
}

TEST_F(FmlTest, DeletingALeafDeletesOnlyTheFormulasOfItsOwnCode) {
  struct Case {
    const char* name;
    bool formulasOpen;
    bool refuseFormulaDelete;
    bool deleted;
    std::vector<std::string> left;
  };
  // Codes 12 and 10 begin with the deleted code 1, so matching by prefix would take their rows as
  // well. In the two refused cases all four formulas remain: one that refuses also saves those
  // that would have agreed.
  const Case cases[] = {
      {"with its formulas", true, false, true, {"12/1", "10/1"}},
      {"the formulas closed", false, false, false, {"1/1", "12/1", "1/2", "10/1"}},
      {"a formula refuses", true, true, false, {"1/1", "12/1", "1/2", "10/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteNodes({{"1", false}, {"12", false}});
    WriteFormulas({{"1", "1", "1"}, {"12", "1", "2"}, {"1", "2", "3"}, {"10", "1", "4"}});
    CTableUseScope scope;
    scope.Add(13, 1);
    if (c.formulasOpen) scope.Add(18, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& formulas = *GetTable(18);
    // The check belongs to the table object in the register, which outlives the pass, so it is
    // cleared before and after each case.
    formulas.m_deleteCheck.RemoveAll();
    if (c.refuseFormulaDelete) {
      // A check that yields false refuses every deletion in base 18.
      ASSERT_TRUE(EvalCompile(".F.", formulas.m_deleteCheck));
    }
    CDbTable& nodes = *GetTable(13);
    // Padded to the full width of NODE, the key stands for node 1 and cannot match 12.
    ASSERT_TRUE(nodes.Seek("1     "));
    EXPECT_EQ(nodes.Delete(), c.deleted);
    EXPECT_EQ(Formulas(), c.left);
    formulas.m_deleteCheck.RemoveAll();
  }
}

TEST_F(FmlTest, ANewListRowGetsTheNextCodeAndACopyTakesItsRows) {
  struct Case {
    const char* name;
    int how;  // 0 plain, 1 a copy of the current row, 2 the values of a row
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {"a plain new row", 0, {}},
      {"a copied row", 1, {"0003/1", "0003/2"}},
      {"a row's values", 2, {"0003/1", "0003/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CODE is not the first field: the old code is taken from its position.
    MakeTable("C:\\DOP.DBF",
              {{"DOP", "C", 10, 0}, {"CODE", "C", 4, 0}, {"N_PP", "C", 4, 0}, {"NAME", "C", 40, 0},
               {"KEY", "C", 20, 0}, {"F_INC", "L", 1, 0}},
              {{{"DOP", "X"}, {"CODE", "0001"}}, {{"DOP", "Y"}, {"CODE", "0002"}}});
    MakeIndex("C:\\DOP.DBF", "C:\\DOP.NTX", "CODE");
    MakeTable("C:\\FKKM.DBF", {{"CODE", "C", 4, 0}, {"NPP", "C", 3, 0}, {"FML", "C", 100, 0}},
              {{{"CODE", "0001"}, {"NPP", "1"}},
               {{"CODE", "0001"}, {"NPP", "2"}},
               {{"CODE", "0002"}, {"NPP", "1"}}});
    MakeIndex("C:\\FKKM.DBF", "C:\\FKKM.NTX", "CODE+NPP");
    CTableUseScope scope;
    scope.Add(21, 1);
    scope.Add(22, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& list = *GetTable(21);
    ASSERT_TRUE(list.Seek("0001"));
    CValue values;
    // The array is taken while the list stands on 0001, so it carries the old code by which the
    // rows to copy are found.
    if (c.how == 2) list.RecordArray(&values, 0, false, 0);
    ASSERT_TRUE(list.Append(c.how == 1, false, nullptr, c.how == 2 ? &values : nullptr));
    // The highest code is 0002, so the new one is 0003, keeping its four digits; a copy does not
    // keep 0001.
    EXPECT_EQ(list.GetFieldStringByName("CODE"), "0003");
    // The source rows leave F_INC empty, so the true value is set by the append and not copied.
    EXPECT_TRUE(list.GetLogicalByName("F_INC"));
    // The bases are released before Column reads the file by its path.
    scope.Release();
    std::vector<std::string> rows;
    const auto codes = Column("C:\\FKKM.DBF", "CODE"), npps = Column("C:\\FKKM.DBF", "NPP");
    for (std::size_t i = 0; i < codes.size(); ++i) rows.push_back(codes[i] + "/" + npps[i]);
    std::vector<std::string> want = {"0001/1", "0001/2", "0002/1"};
    want.insert(want.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(rows, want);
  }
}
