// The open bases through formulas: moves, seeks, fields, scans, locks and
// the bases that formulas take into use.
#include <filesystem>

#include "db/TableUseScope.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;
using dbtest::Turns;

namespace {
// A value as the tables below write it: logicals as ++ and --.
std::string Shown(const CValue& v) {
  // Deref comes first, so a reference is shown by the value behind it. Other types go through
  // PlainText, which is why numeric results are compared as text such as "2".
  if (v.Deref().Type() == VT_LOGICAL) return v.Deref().GetLogical() ? "++" : "--";
  return v.PlainText();
}
}  // namespace

TEST_F(BiTest, WorkAreaEdgeCases) {
  Sample();
  struct Case {
    const char* text;
    std::string want;  // the value's display text
  } cases[] = {
      {"ISFIELD('NAME')", "++"},
      {"ISFIELD('NONE')", "--"},
      {"FIELDPOS('NAME')", "0"},
      {"FIELDPOS('AMT')", "1"},
      {"FIELDPOS('NONE')", "-1"},
      {"FIELDPOS('T->AMT')", "1"},
      {"GOTO(2), GOTO(0)", "2"},
      {"GOTO(2), GOTO(), RECNO()", "2"},
      {"GOTO(3), SKIP()", "--"},
      {"GOTO(3), SKIP(), EOF()", "++"},
      {"GOTO(2), GOTOP()", "2"},
      {"GOTO(2), GOTOP(), RECNO()", "1"},
      {"FIELDGET(0)", "alpha"},
      {"FIELDGET(7)", ""},
      {"ALIAS()", "T"},
      {"ALIAS(1)", "T"},
      {"DBSELECT('T')", "1"},
      {"DBSELECT('NOBASE')", "-1"},
      {"DBSELECT()", "1"},
      {"INDEXORD()", "0"},
      {"DELETED()", "--"},
      {"LEN(GETREC())", "3"},
      {"SEEK()", "--"},
  };
  // The rows share one table and run in order, so a position left by one row is where the next
  // begins. FIELDGET(0) gives alpha because the row before it ended with GOTOP() on record 1. The
  // value of a comma list is its last item: GOTO(2), GOTOP() gives 2, the record that was left,
  // and a RECNO() added after it gives 1.
  for (const Case& c : cases) EXPECT_EQ(Shown(Eval(c.text)), c.want) << c.text;
}

TEST_F(BiTest, WithoutABaseEachGivesItsNeutralResult) {
  g_CurBase = 5;  // no table open under it
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"EOF()", "++"},  {"RECNO()", "0"},      {"SKIP()", "--"},       {"SEEK('a')", "--"},
      {"GOTO(3)", "0"}, {"FIELDPOS('A')", "-1"}, {"ISFIELD('A')", "--"}, {"INDEXKEY()", ""},
      {"SUM_BASE('1')", "0"}, {"APPEND()", "--"}, {"UNLOCK()", "--"},   {"DBSELECT()", "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(Eval(c.text)), c.want) << c.text;
  // The type is checked here because a comparison of display text would not say whether the result
  // is the empty value or a string.
  EXPECT_EQ(Eval("FIELDGET(0)").Type(), VT_EMPTY);
  // Unlike the calls above, ADD_WIDX has no neutral result without a table: it fails with error
  // 520.
  EXPECT_EQ(Error("ADD_WIDX('NAME')"), 520);
}

TEST_F(BiTest, AnAliasPrefixSwitchesTheBaseForOneCall) {
  Sample();
  MakeTable("U.DBF", {{"CODE", "C", 4, 0}}, {{"u1"}, {"u2"}});
  Base(2, "U.DBF", "U")->GoTo(2);
  EXPECT_DOUBLE_EQ(Num("U->RECNO()"), 2);
  // The prefix holds for the one call after it. U stands on record 2 and the current base on
  // record 1, so the sum is 2 + 1; a prefix that lasted through the expression would give 4.
  EXPECT_DOUBLE_EQ(Num("U->RECNO() + RECNO()"), 3);
  EXPECT_EQ(Str("U->FIELDGET(0) + FIELDGET(0)"), "u2  alpha     ");
}

TEST_F(BiTest, UseTakesBasesInPairsAndASecondUseGivesTheFirstBack) {
  MakeTable("B30.DBF", {{"CODE", "C", 4, 0}}, {{"c"}, {"a"}, {"b"}});
  MakeIndex(Path("B30.DBF"), "B30.NTX", "CODE");
  MakeTable("B35.DBF", {{"CODE", "C", 4, 0}}, {{"x"}});
  CDbTable* b30 = Base(30, "B30.DBF", "B30", false);
  // AddIndex is not called for this table. Order 1, which USE selects below, rests on this count
  // of own indexes and on the B30.NTX file built beside the table.
  b30->m_ownIndexCount = 1;
  Base(35, "B35.DBF", "B35", false);
  // Arguments are read in pairs of base and order. 30 with 1 makes a pair, while the trailing 35
  // has no order and is left closed. The base that was taken also becomes the current one.
  ASSERT_TRUE(Logical("USE(30, 1, 35)"));
  EXPECT_TRUE(b30->IsOpen());
  EXPECT_EQ(b30->GetOrder(), 1);
  EXPECT_FALSE(GetTable(35)->IsOpen());
  EXPECT_EQ(g_CurBase, 30);
  // Moved by a formula, then given back by the next USE.
  EXPECT_TRUE(Logical("GOTO(3), SETORDER(0), .T."));
  // Taking 35 first gives back 30, which was closed before the formula took it and so is closed
  // again, although the formula had moved it and changed its order.
  ASSERT_TRUE(Logical("USE(35, 0)"));
  EXPECT_FALSE(b30->IsOpen());
  EXPECT_TRUE(GetTable(35)->IsOpen());
  Eval("UNUSE()");
  EXPECT_FALSE(GetTable(35)->IsOpen());
  ASSERT_TRUE(Logical("USE(35, 0)"));
  // ReleaseTables gives back what a formula took, just as UNUSE() does. The USE before it is
  // repeated so that there is a table to give back.
  EXPECT_TRUE(Ev().ReleaseTables());
  EXPECT_FALSE(GetTable(35)->IsOpen());
  // A single argument makes no pair, which is an argument error. An unknown base number in a full
  // pair, as below, just gives false.
  EXPECT_EQ(Error("USE(30)"), 524);
  EXPECT_FALSE(Logical("USE(39, 0)"));  // no table under the number
}

TEST_F(BiTest, ASecondUseRestoresABaseThatWasOpenBefore) {
  MakeTable("B30.DBF", {{"CODE", "C", 4, 0}}, {{"c"}, {"a"}, {"b"}});
  MakeIndex(Path("B30.DBF"), "B30.NTX", "CODE");
  CDbTable* b30 = Base(30, "B30.DBF", "B30", false);
  b30->m_ownIndexCount = 1;
  // The table is already open outside any formula, at order 0 and then on record 2. That is the
  // state UNUSE() has to bring back, without closing the table.
  CTableUseScope held(30, 0);
  ASSERT_TRUE(held.Open());
  b30->GoTo(2);
  ASSERT_TRUE(Logical("USE(30, 1)"));
  EXPECT_EQ(b30->GetOrder(), 1);
  g_CurBase = 30;
  Eval("GOTO(3)");
  // The second USE has to restore the first before it saves the state again. Otherwise it would
  // save order 1 and record 3, left by the formulas, and the checks for order 0 and record 2 would
  // fail.
  ASSERT_TRUE(Logical("USE(30, 1)"));
  Eval("UNUSE()");
  EXPECT_EQ(b30->GetOrder(), 0);
  EXPECT_EQ(b30->GetRecNo(), 2);
}

TEST_F(BiTest, UseAsksForAMissingFileAndUseCrtCreatesIt) {
  std::filesystem::create_directories(dir_ / "TEMPL");
  MakeTable("TEMPL\\M.DBF", {{"CODE", "C", 4, 0}}, {{"t"}});
  Base(31, "M.DBF", "M", false);
  // One answer is queued, for the question USE asks. USECRT then creates the file without asking,
  // so the message count stays at 1.
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(Logical("USE(31, 0)"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(kMsgCreateMissing, {"M", "T:\\M.DBF"}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "M.DBF"));
  EXPECT_TRUE(Logical("USECRT(31, 0)"));
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "M.DBF"));
}

TEST_F(BiTest, SumBaseAddsAnExpressionOverTheRecords) {
  // The order on NAME is needed because the second argument of SUM_BASE is matched against the
  // start of the index key: 'b' selects beta with its AMT of 2, and 'zz' matches nothing.
  Sample("NAME");
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"SUM_BASE('AMT')", 9.5},
      {"SUM_BASE('AMT', 'b')", 2},
      {"SUM_BASE('AMT', 'zz')", 0},
      {"SUM_BASE('AMT', '')", 9.5},   // every key begins with ""
      {"SUM_BASE('AMT', NIL)", 9.5},  // the empty value: no key
      {"SUM_BASE(5)", 0},
      {"SUM_BASE('AADD(1)')", 0},  // the expression fails mid-scan
  };
  Ev().m_showErrors = false;
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Num(c.text), c.want) << c.text;
  // With a third argument the result is an array of that many slots, which the expression reaches
  // as v. Slot 0 adds up AMT to 9.5, slot 2 counts the 3 records, and the untouched slot 1 shows
  // that slots start at 0.
  CValue slots = Eval("SUM_BASE('v[0] += AMT, v[2] += 1', , 3)");
  ASSERT_EQ(slots.ArrayCount(), 3);
  EXPECT_DOUBLE_EQ(slots.ArrayItem(0)->GetNumber(), 9.5);
  EXPECT_DOUBLE_EQ(slots.ArrayItem(1)->GetNumber(), 0);
  EXPECT_DOUBLE_EQ(slots.ArrayItem(2)->GetNumber(), 3);

  MakeTable("E.DBF", {{"AMT", "N", 5, 0}}, {});
  Base(2, "E.DBF", "E");
  EXPECT_DOUBLE_EQ(Num("E->SUM_BASE('AMT')"), 0);
}

TEST_F(BiTest, FieldPutCutsALongTextAndTheNextMoveCommitsIt) {
  CDbTable* t = Sample();
  // The result is the text as stored, cut to the field's width of 10. A field number out of range
  // gives the empty value, but a missing value or a field name in place of the number is error
  // 524.
  EXPECT_EQ(Str("FIELDPUT(0, 'a very long name')"), "a very lon");
  EXPECT_EQ(Eval("FIELDPUT(9, 'x')").Type(), VT_EMPTY);
  EXPECT_EQ(Error("FIELDPUT(0)"), 524);
  EXPECT_EQ(Error("FIELDPUT('NAME', 'x')"), 524);
  Eval("SKIP()");
  // A second table object reads the record from the file, so it sees the new text only if SKIP()
  // has written out the changed record.
  CDbTable other;
  ASSERT_NE(other.Open(Path("T.DBF"), "T2", true, false, 0), 0);
  other.GoTo(1);
  EXPECT_EQ(other.GetFieldString(0), "a very lon");
  other.Close();
  (void)t;
}

TEST_F(BiTest, CodeNextWritesOnlyIntoAReference) {
  MakeTable("N.DBF", {{"NUM", "C", 4, 0}}, {{"0007"}, {"0003"}});
  MakeIndex(Path("N.DBF"), "N.NTX", "NUM");
  CDbTable* t = Base(1, "N.DBF", "N");
  ASSERT_TRUE(t->AddIndex(Path("N.NTX"), true));
  g_CurBase = 1;
  ASSERT_TRUE(Logical("PUBLICS('NEXTN')"));
  // The next code follows the highest key, not the last record: 0007 comes first in the file and
  // 0003 last, yet the result is 0008, with its leading zeros kept.
  EXPECT_TRUE(Logical("CODE_NEXT('NUM', .F., @NEXTN)"));
  EXPECT_EQ(Str("NEXTN"), "0008");
  EXPECT_TRUE(Logical("NEXTN := 'keep', CODE_NEXT('NUM', .F., NEXTN)"));
  EXPECT_EQ(Str("NEXTN"), "keep");
}

TEST_F(BiTest, ExpBaseScansFromAKeyAndSetRelRelatesBases) {
  CDbTable* t = Sample("NAME");
  ASSERT_TRUE(Logical("PUBLICS('SEEN')"));
  // The scan begins at the key 'g', so alpha and beta are passed over. The block has to end in .T.
  // for the scan to go on to the next record.
  EXPECT_TRUE(Logical("SEEN := '', EXP_BASE('SEEN := SEEN + TRIM(NAME), .T.', 'g')"));
  EXPECT_EQ(Str("SEEN"), "gamma");
  EXPECT_TRUE(Logical("SEEN := '', EXP_BASE('|a| SEEN := SEEN + a, .T.', , 1, '*')"));
  EXPECT_EQ(Str("SEEN"), "***");
  EXPECT_FALSE(Logical("EXP_BASE('.F.')"));  // the code stopped the scan
  EXPECT_FALSE(Logical("EXP_BASE('')"));
  EXPECT_FALSE(Logical("EXP_BASE()"));

  MakeTable("C.DBF", {{"NAME", "C", 10, 0}, {"NOTE", "C", 5, 0}}, {{"beta", "b!"}, {"alpha", "a!"}});
  MakeIndex(Path("C.DBF"), "C.NTX", "NAME");
  CDbTable* c = Base(2, "C.DBF", "C");
  ASSERT_TRUE(c->AddIndex(Path("C.NTX"), true));
  EXPECT_TRUE(Logical("SET_REL('NAME', 2)"));
  // Moving the parent seeks its NAME in the index of C. beta is record 2 here but record 1 in C,
  // so matching by record number would give a! instead.
  EXPECT_EQ(Str("GOTO(2), C->NOTE"), "b!   ");
  // Without a base number SET_REL removes the relation and gives false, the same result as for no
  // relation set.
  EXPECT_FALSE(Logical("SET_REL('NAME')"));
  EXPECT_TRUE(t->m_relations.empty());
  EXPECT_EQ(Error("SET_REL(1, 2)"), 524);
}

TEST_F(BiTest, SetFilterTellsWhetherAFilterIsOn) {
  Sample();
  Ev().m_showErrors = false;
  EXPECT_TRUE(Logical("SET_FILTER('AMT > 0')"));
  EXPECT_DOUBLE_EQ(Num("GOTOP(), SKIP(), RECNO()"), 2);
  EXPECT_FALSE(Logical("SET_FILTER()"));
  EXPECT_FALSE(Logical("SET_FILTER('(')"));
}

TEST_F(BiTest, ZapEmptiesAnExclusiveBaseOnly) {
  MakeTable("Z.DBF", {{"C", "C", 1, 0}}, {{"a"}, {"b"}});
  CDbTable* t = Base(1, "Z.DBF", "Z");
  g_CurBase = 1;
  // ZAP() gives the empty value whether or not it did anything, so the record count has to tell.
  // The table is then reopened with the shared flag off.
  EXPECT_EQ(Eval("ZAP()").Type(), VT_EMPTY);
  EXPECT_EQ(t->GetRecCount(), 2);  // shared: kept
  t->Close();
  ASSERT_NE(t->Open(Path("Z.DBF"), "Z", false, false, 0), 0);
  Eval("ZAP()");
  EXPECT_EQ(t->GetRecCount(), 0);
}

TEST_F(BiTest, RLockIsHeldAgainstASecondProcessUntilUnlock) {
  MakeTable("L.DBF", {{"C", "C", 1, 0}}, {{"a"}});
  Turns turns;
  // The two processes take turns through the pipes. The child tries the lock once while the parent
  // holds it and once after UNLOCK(). Its exit code is 0 if the first try failed and the second
  // succeeded, 1 if the table did not open, and 2 otherwise.
  pid_t pid = Fork([&] {
    CDbTable other;
    if (!other.Open(Path("L.DBF"), "L", true, false, 0)) return 1;
    other.GoTo(1);
    Turns::Wait(turns.toChild[0]);
    const bool whileHeld = other.Lock(true);  // the busy question is answered No
    Turns::Send(turns.toParent[1]);
    Turns::Wait(turns.toChild[0]);
    const bool afterUnlock = other.Lock(true);
    return !whileHeld && afterUnlock ? 0 : 2;
  });
  Base(1, "L.DBF", "L");
  g_CurBase = 1;
  Eval("GOTOP()");
  EXPECT_TRUE(Logical("RLOCK()"));
  Turns::Send(turns.toChild[1]);
  // The parent must not unlock before the child reports its first try, or that try could find the
  // record free.
  ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
  EXPECT_TRUE(Logical("UNLOCK()"));
  Turns::Send(turns.toChild[1]);
  EXPECT_EQ(Join(pid), 0);
}

TEST_F(BiTest, WorkIndexesOfTwoProcessesAreTwoFiles) {
  Sample();
  // Cleared before the fork, so that both processes start without a remembered work index and each
  // has to choose a file name itself.
  Ev().m_workIndexPath.clear();
  Turns turns;
  pid_t pid = Fork([&] {
    const bool ok = Logical("ADD_WIDX('NAME')");
    Turns::Send(turns.toParent[1]);
    // The child stays alive with its index in use until the parent has built its own and counted
    // both files.
    Turns::Wait(turns.toChild[0]);
    return ok ? 0 : 1;
  });
  ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
  EXPECT_TRUE(Logical("ADD_WIDX('AMT')"));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().starts_with("WTMP")) ++files;
  EXPECT_EQ(files, 2);
  Turns::Send(turns.toChild[1]);
  EXPECT_EQ(Join(pid), 0);
  // Without a key the same file opens again as the current order.
  EXPECT_TRUE(Logical("SETORDER(0), ADD_WIDX()"));
  EXPECT_EQ(Str("INDEXKEY(INDEXORD())"), "AMT");
  Ev().m_workIndexPath.clear();
}
