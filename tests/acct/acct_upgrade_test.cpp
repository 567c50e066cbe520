// The accounting upgrade of a converted base: the roots of the plans, the
// numbering of the journal's postings, the total rows, the rows from the
// templates, the old formulas, group codes and waybill lines.
#include <gtest/gtest.h>

#include "app/UpgradeSystemTable.h"
#include "platform/Literal.h"
#include "tests/acct/acct_fixture.h"

using namespace accttest;
using namespace plat::literals;

namespace {

// Runs the accounting upgrade on small bases written to disk and compares their columns
// afterwards. A Case describes one base: its number and old version, fields, rows and index key, a
// template if the step needs one, and the values expected. Run writes the files, opens the base
// with its index, calls the application's hook and closes the base again; Check reads the file
// from disk, so it has to follow Run. The hook's result tells whether the accounting took the base
// or left it to the engine.
struct Case {
  const char* name;
  int base;
  double oldVersion;
  std::vector<TestField> fields;
  std::vector<Row> rows;
  const char* index;
  // False for a base or an old version that the accounting leaves to the engine.
  bool handled;
  const char* field;  // compared over the records in natural order
  std::vector<std::string> after;
  // Empty when one column is enough; Check then skips the second comparison.
  const char* second = "";
  std::vector<std::string> secondAfter = {};
  std::vector<TestField> templFields = {};  // a template TEMPL\<templ>.DBF when given
  std::vector<Row> templRows = {};
  const char* templ = "";
};

class AcctUpgradeTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    // Has to name the folder into which Run writes the template, since the hook looks for it
    // there.
    SetSysVarText(SysVar::Tmpl_Dir, "C:\\TEMPL\\");
  }
  // Writes the base and its template, runs the hook once per pass.
  bool Run(const Case& c, int passes = 1, bool readOnly = false) {
    MakeTable("C:\\OLD.DBF", c.fields, c.rows);
    // Made after the rows are in, so that the index covers all of them. Each run replaces the
    // files of the case before.
    MakeIndex("C:\\OLD.DBF", "C:\\OLD.NTX", c.index);
    if (*c.templ) MakeTable(std::string("C:\\TEMPL\\") + c.templ + ".DBF", c.templFields, c.templRows);
    bool handled = false;
    // Every pass opens the file anew, so a second one meets what the first has left. This shows
    // whether a step that adds rows would add them twice.
    for (int i = 0; i < passes; ++i) {
      CDbTable t;
      EXPECT_NE(t.Open("C:\\OLD", "OLD", false, readOnly, 1), 0);
      bool failed = false;
      // The new version is 12.2 throughout; only the old one varies between cases and decides
      // which steps are due.
      handled = app_->UpgradeTable(&t, c.base, 12.2, c.oldVersion, &failed);
      EXPECT_FALSE(failed);
      t.Close();
    }
    // The answer of the last pass.
    return handled;
  }
  void Check(const Case& c) {
    EXPECT_EQ(Column("C:\\OLD.DBF", c.field), c.after);
    if (*c.second) {
      EXPECT_EQ(Column("C:\\OLD.DBF", c.second), c.secondAfter);
    }
  }
};

constexpr std::string_view kTotal = "Итого"_w, kRootName = "Итого по плану"_w;
const std::vector<TestField> kChart = {{"N_UPCOUNT", "C", 5, 0}, {"N_COUNT", "C", 5, 0},
                                       {"TYPE_C", "N", 1, 0}, {"ROOT", "L", 1, 0},
                                       {"NAME_C", "C", 30, 0}};
const std::vector<TestField> kPlan = {{"UP_NODE", "C", 4, 0}, {"NODE", "C", 4, 0},
                                      {"TYPE_C", "N", 1, 0}, {"ROOT", "L", 1, 0}};
const std::vector<TestField> kJournal = {{"B_CODE", "C", 9, 0}, {"NPP", "C", 2, 0},
                                         {"ROOT", "L", 1, 0}, {"SUM_VALUE", "N", 10, 2}};
// The older layout also has a mark and a sum for each side.
const std::vector<TestField> kOldJournal = {{"B_CODE", "C", 9, 0}, {"NPP", "C", 2, 0},
                                            {"ROOT", "L", 1, 0}, {"SUM_VALUE", "N", 10, 2},
                                            {"D_SUM", "C", 1, 0}, {"R_SUM", "C", 1, 0},
                                            {"SUM_D", "N", 10, 2}, {"SUM_R", "N", 10, 2}};
// Two operations. The first has a root row and three postings without numbers, which become 01, 02
// and 03 while the root stays blank. The second already has 07 and keeps it.
const std::vector<Row> kOperations = {
    {{"B_CODE", "103040006"}, {"ROOT", "T"}, {"SUM_VALUE", "10"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "20"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "30"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "40"}},
    {{"B_CODE", "103050007"}, {"ROOT", "T"}, {"NPP", "07"}, {"SUM_VALUE", "50"}}};
// The same operations with side marks. An X in D_SUM sends the row's SUM_VALUE of 10 to SUM_D, an
// X in R_SUM sends the 20 to SUM_R, and rows without a mark get neither.
const std::vector<Row> kOldOperations = {
    {{"B_CODE", "103040006"}, {"ROOT", "T"}, {"SUM_VALUE", "10"}, {"D_SUM", "X"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "20"}, {"R_SUM", "X"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "30"}},
    {{"B_CODE", "103040006"}, {"SUM_VALUE", "40"}},
    {{"B_CODE", "103050007"}, {"ROOT", "T"}, {"NPP", "07"}, {"SUM_VALUE", "50"}}};
const std::vector<TestField> kRest = {{"N_COUNT", "C", 5, 0}, {"MONTH", "C", 2, 0},
                                      {"SUM", "N", 10, 2}};
const std::vector<TestField> kGroups = {{"UP_NODE", "C", 5, 0}, {"NODE", "C", 5, 0}};
// From 11.04, 123 becomes B123, 0000 becomes 00000, and codes that begin with a star or a hash
// become five of that sign. From 11.10 only B0000 still changes, to 00000. A12 stays as it is in
// both.
const std::vector<Row> kOldGroups = {{{"UP_NODE", "0000"}, {"NODE", "123"}},
                                     {{"UP_NODE", "*12"}, {"NODE", "#1"}},
                                     {{"UP_NODE", "A12"}, {"NODE", "B0000"}}};
const std::vector<TestField> kLines = {
    {"T_CODE", "C", 6, 0}, {"T_QUANT", "N", 10, 3}, {"T_SUM", "N", 12, 2}, {"T_SUM2", "N", 12, 2},
    {"T_NDS", "N", 5, 2},  {"T_NDS2", "N", 5, 2},   {"T_NP", "N", 5, 2},   {"T_NP2", "N", 5, 2},
    {"T_SNDS", "N", 12, 2}, {"T_SNDS2", "N", 12, 2}, {"T_SNP", "N", 12, 2}, {"T_SNP2", "N", 12, 2},
    {"T_PRICE", "N", 12, 2}, {"T_PRICE2", "N", 12, 2}};
// The first line gives a price of 1200 / 10 = 120. The second has a quantity of 0, for which the
// price has to come out as 0 instead of a division. Code 12 gets a B in front, while A7 already
// has a letter and stays.
const std::vector<Row> kOldLines = {
    {{"T_CODE", "12"}, {"T_QUANT", "10"}, {"T_SUM", "1200"}, {"T_NDS", "20"}, {"T_SNDS", "200"}},
    {{"T_CODE", "A7"}, {"T_QUANT", "0"}, {"T_SUM", "50"}}};
const std::vector<TestField> kKinds = {{"TYPE", "C", 1, 0}, {"D_TYPE", "C", 3, 0},
                                       {"D_NAME", "C", 20, 0}, {"PRICE", "N", 10, 2},
                                       {"NDS1", "N", 5, 2}, {"NDS2", "N", 5, 2}};
const std::vector<Row> kKindRows = {{{"TYPE", "1"}, {"D_TYPE", "11"}, {"D_NAME", "own"}, {"PRICE", "1"}}};
// Kind 11 is in the base already: from 11.04 it takes the template's price of 5 but keeps its own
// name, and from 11.05 it keeps its price too. Kind 12 is missing and is added in both cases.
const std::vector<Row> kKindTempl = {
    {{"TYPE", "1"}, {"D_TYPE", "11"}, {"D_NAME", "templ"}, {"PRICE", "5"}, {"NDS1", "20"}, {"NDS2", "10"}},
    {{"TYPE", "1"}, {"D_TYPE", "12"}, {"D_NAME", "new"}}};

}  // namespace

TEST_F(AcctUpgradeTest, EachAccountingBaseGetsItsStep) {
  const std::string total(kTotal), rootName(kRootName);
  const std::vector<Row> root = {{{"N_UPCOUNT", "##"}, {"N_COUNT", "**"}, {"NAME_C", rootName}}};
  // Steps are tried on both sides of their version limit: a journal of 11.03 is numbered and one
  // of 11.04 is left alone. Values that no step wrote read back as the test put them in, such as
  // "1" or "5", while those written by the hook have the decimals of the field, such as "5.00".
  const Case cases[] = {
      {"a chart without its root gets one", 25, 12.2, kChart, {{{"N_COUNT", "50"}, {"TYPE_C", "1"}}},
       "N_COUNT", true, "N_COUNT", {"50", "**"}, "TYPE_C", {"1", "3"}},
      {"a chart's root keeps its name and gets its fields again", 25, 12.2, kChart, root, "N_COUNT",
       true, "NAME_C", {rootName}, "TYPE_C", {"3"}},
      {"the analytic plan gets its root", 26, 0, kPlan, {{{"NODE", "0001"}, {"UP_NODE", "0000"}}},
       "NODE", true, "NODE", {"0001", "****"}, "UP_NODE", {"0000", "####"}},
      {"journal of 11.03: numbered", 30, 11.03, kJournal, {kOperations[0], kOperations[1], kOperations[2],
       kOperations[3], kOperations[4]}, "B_CODE+NPP", true, "NPP", {"", "01", "02", "03", "07"}},
      {"journal of 0: numbered", 30, 0, kJournal, {kOperations[0], kOperations[1], kOperations[2],
       kOperations[3], kOperations[4]}, "B_CODE+NPP", true, "NPP", {"", "01", "02", "03", "07"}},
      {"journal of 11.02: side sums", 30, 11.02, kOldJournal, kOldOperations, "B_CODE+NPP", true,
       "SUM_D", {"10.00", "", "", "", ""}, "SUM_R", {"", "20.00", "", "", ""}},
      {"journal of 11.02: numbered", 30, 11.02, kOldJournal, kOldOperations, "B_CODE+NPP", true,
       "NPP", {"", "01", "02", "03", "07"}},
      {"journal of 11.04: nothing", 30, 11.04, kJournal, {kOperations[0], kOperations[1]},
       "B_CODE+NPP", true, "NPP", {"", ""}},
      {"total rows get their new key", 35, 12.2, kRest,
       {{{"N_COUNT", total}, {"MONTH", "03"}, {"SUM", "5"}}, {{"N_COUNT", "50"}, {"MONTH", "03"}},
        {{"N_COUNT", total}, {"MONTH", "04"}, {"SUM", "7"}}},
       "N_COUNT+MONTH", true, "N_COUNT", {"ITOGO", "50", "ITOGO"}, "SUM", {"5", "", "7"}},
      {"group codes of 11.04", 60, 11.04, kGroups, kOldGroups, "NODE", true, "UP_NODE",
       {"00000", "*****", "A12"}, "NODE", {"B123", "#####", "00000"}},
      {"group codes of 11.10: the root only", 60, 11.10, kGroups, kOldGroups, "NODE", true, "UP_NODE",
       {"0000", "*12", "A12"}, "NODE", {"123", "#1", "00000"}},
      {"group codes of 12.0: nothing", 60, 12.0, kGroups, kOldGroups, "NODE", true, "NODE",
       {"123", "#1", "B0000"}},
      {"catalogue codes of 11.04", 61, 11.04, {{"NODE", "C", 5, 0}, {"T_CODE", "C", 5, 0}},
       {{{"NODE", "B0000"}, {"T_CODE", "17"}}}, "NODE", true, "NODE", {"00000"}, "T_CODE", {"B17"}},
      {"waybill lines of 11.04", 62, 11.04, kLines, kOldLines, "T_CODE", true, "T_CODE", {"B12", "A7"},
       "T_PRICE", {"120.00", "0.00"}},
      {"waybill lines: the second sums", 62, 11.04, kLines, kOldLines, "T_CODE", true, "T_SUM2",
       {"1200.00", "50.00"}, "T_SNDS2", {"200.00", "0.00"}},
      {"waybill lines of 11.05 are the engine's", 62, 11.05, kLines, kOldLines, "T_CODE", false,
       "T_CODE", {"12", "A7"}},
      {"kinds of 11.04: prices of a row present, the missing row", 52, 11.04, kKinds, kKindRows,
       "TYPE+D_TYPE", true, "PRICE", {"5.00", "0.00"}, "D_NAME", {"own", "new"}, kKinds, kKindTempl, "TOP"},
      {"kinds of 11.05: no prices", 52, 11.05, kKinds, kKindRows, "TYPE+D_TYPE", true, "PRICE",
       {"1", "0.00"}, "D_NAME", {"own", "new"}, kKinds, kKindTempl, "TOP"},
      {"another base is the engine's", 18, 0, {{"CODE", "C", 6, 0}}, {{{"CODE", "a"}}}, "CODE", false,
       "CODE", {"a"}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure, since all of them share these few lines.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c), c.handled);
    Check(c);
  }
}

TEST_F(AcctUpgradeTest, TemplateRowsComeInOnceByFieldName) {
  // The template has a field the base lacks, in front: nothing may shift.
  const std::vector<TestField> base = {{"CODE", "C", 4, 0}, {"NAME", "C", 10, 0}, {"SUM", "N", 6, 0}};
  const std::vector<TestField> templ = {{"EXTRA", "C", 3, 0}, {"CODE", "C", 4, 0},
                                        {"NAME", "C", 10, 0}, {"SUM", "N", 6, 0}};
  const std::vector<Row> rows = {{{"CODE", "B"}, {"NAME", "own"}}};
  // Code B exists in the base, so its template row is passed over, and the blank SUM of the own
  // row stays blank. A and C are appended behind it, which gives B, A, C in natural order.
  const std::vector<Row> templRows = {{{"EXTRA", "xyz"}, {"CODE", "A"}, {"NAME", "first"}, {"SUM", "1"}},
                                      {{"EXTRA", "xyz"}, {"CODE", "B"}, {"NAME", "second"}, {"SUM", "2"}},
                                      {{"EXTRA", "xyz"}, {"CODE", "C"}, {"NAME", "third"}, {"SUM", "3"}}};
  const std::pair<int, const char*> bases[] = {{41, "RLC"}, {44, "RREG"}, {49, "T_PP"}};
  // The template file goes with the base number: 41 takes its rows from RLC, 44 from RREG and 49
  // from T_PP.
  for (auto [number, file] : bases) {
    SCOPED_TRACE(number);
    Case c{"", number, 12.2, base, rows, "CODE", true, "CODE", {"B", "A", "C"}, "NAME",
           {"own", "first", "third"}, templ, templRows, file};
    // The second pass finds all three codes present and has to add nothing.
    EXPECT_TRUE(Run(c, 2));
    Check(c);
    EXPECT_EQ(Column("C:\\OLD.DBF", "SUM"), (std::vector<std::string>{"", "1", "3"}));
  }
  // Keyed by two fields: the key field and the one after it.
  const std::vector<TestField> docs = {{"F_TP", "C", 2, 0}, {"F_NPP", "C", 2, 0}, {"NAME", "C", 10, 0}};
  // All rows share F_TP 01, so comparing that field alone would take every template row as
  // present. With F_NPP added only 0102 matches, and 0101 and 0103 come in.
  Case c{"", 32, 12.2, docs, {{{"F_TP", "01"}, {"F_NPP", "02"}, {"NAME", "own"}}}, "F_TP+F_NPP", true,
         "NAME", {"own", "a", "c"}, "F_NPP", {"02", "01", "03"}, docs,
         {{{"F_TP", "01"}, {"F_NPP", "01"}, {"NAME", "a"}}, {{"F_TP", "01"}, {"F_NPP", "02"}, {"NAME", "b"}},
          {{"F_TP", "01"}, {"F_NPP", "03"}, {"NAME", "c"}}},
         "FDOCS"};
  EXPECT_TRUE(Run(c, 2));
  Check(c);
}

TEST_F(AcctUpgradeTest, OldNumberFormulasCallTheTemplatesAndDeclRowsFollowTheYear) {
  const std::vector<TestField> forms = {{"UP_NODE", "C", 7, 0}, {"NODE", "C", 7, 0},
                                        {"DCODE", "C", 4, 0}, {"FML", "C", 40, 0}};
  // The first row holds the old number formula under the node that the template also has. The
  // second is a row with DCODE *006 whose node the template lacks.
  const std::vector<Row> rows = {{{"UP_NODE", "1002"}, {"NODE", "1002001"}, {"FML", "GETNUMBER(12)"}},
                                 {{"UP_NODE", "X"}, {"NODE", "2"}, {"DCODE", "*006"}, {"FML", "old"}}};
  const std::vector<Row> templ = {{{"UP_NODE", "1002"}, {"NODE", "1002001"}, {"FML", "NEW()"}},
                                  {{"UP_NODE", "X"}, {"NODE", "3"}, {"DCODE", "*006"}, {"FML", "new"}}};
  struct YearCase {
    double old;
    int year;
    std::vector<std::string> formulas;
  };
  // From 11.04 the first formula loses its call, keeps "12)" and gets the template's NEW() behind
  // a comma; from 12.1 it is left alone. In 2004 the *006 row with the formula "old" is gone and
  // only the template's is there, while in 2005 both stand.
  const YearCase years[] = {
      {11.04, 2004, {"12),NEW()", "new"}},
      {12.1, 2005, {"GETNUMBER(12)", "old", "new"}},
      {12.1, 2004, {"GETNUMBER(12)", "new"}},
  };
  for (const YearCase& y : years) {
    SCOPED_TRACE(y.year);
    SCOPED_TRACE(y.old);
    // The hook takes the year from the current period and not from an argument, so it is set
    // before the call.
    period_->m_year = y.year;
    // Written again for every year, because the hook changes the rows.
    MakeTable("C:\\OLD.DBF", forms, rows);
    MakeIndex("C:\\OLD.DBF", "C:\\OLD.NTX", "NODE");
    MakeIndex("C:\\OLD.DBF", "C:\\OLD_.NTX", "UP_NODE");
    // The three indexes, by node, parent and DCODE, have to exist before the base is opened with
    // three orders. Run makes only one, so this test does its own opening.
    MakeIndex("C:\\OLD.DBF", "C:\\OLD__.NTX", "DCODE");
    MakeTable("C:\\TEMPL\\RCLS.DBF", forms, templ);
    CDbTable t;
    ASSERT_NE(t.Open("C:\\OLD", "OLD", false, false, 3), 0);
    bool failed = false;
    EXPECT_TRUE(app_->UpgradeTable(&t, 42, 12.2, y.old, &failed));
    EXPECT_FALSE(failed);
    t.Close();
    // The missing template row "3" came in too, whatever the year.
    std::vector<std::string> formulas = Column("C:\\OLD.DBF", "FML");
    EXPECT_EQ(formulas, y.formulas);
  }
}

TEST_F(AcctUpgradeTest, ARefusedWriteFailsTheFileThroughTheEngineStep) {
  // The chart has no root, so the step is bound to append one and meets the refusal.
  MakeTable("C:\\OLD.DBF", kChart, {{{"N_COUNT", "50"}}});
  MakeIndex("C:\\OLD.DBF", "C:\\OLD.NTX", "N_COUNT");
  CDbTable t;
  ASSERT_NE(t.Open("C:\\OLD", "OLD", false, true, 1), 0);  // read-only: the append fails
  // Called through the engine's function to show that a failure reported by the accounting hook
  // comes back as false for the whole file.
  EXPECT_FALSE(UpgradeSystemTable(&t, 25, 12.2, 12.2));
  t.Close();
  // The file still holds its one account: the refused append left no half-written root.
  EXPECT_EQ(Column("C:\\OLD.DBF", "N_COUNT"), std::vector<std::string>{"50"});
}
