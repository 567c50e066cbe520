// The variables bases: loading sets variables from their texts, marks the
// texts that fail, fills the period's variables; saving writes literals that
// load back to the same values.
#include "app/Period.h"
#include "app/SystemApp.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// Rows may leave fields out: a row without V_WRITE or VAR_TIME counts as unmarked. The width of
// VAR_VALUE limits what can be saved, since a literal must fit 40 characters with its quotes.
const std::vector<TestField> kVarFields{{"VAR_NAME", "C", 10, 0},
                                        {"VAR_VALUE", "C", 40, 0},
                                        {"VAR_TIME", "L", 1, 0},
                                        {"V_WRITE", "L", 1, 0}};

// The stand-in of the date built-in: CTOD("YYYYMMDD") gives that date.
int CtodStandIn(CEvaluator&, CArgList& args, CValue& result) {
  // A missing or non-text argument ends with error 524 before the result is touched.
  if (args.empty() || !args[0]->Deref().IsText()) return 524;
  result.Clear();
  result.SetTyped(args[0]->Deref().TextData(), 'D', 8);
  return 0;
}

// Puts two bases in the register, 12 for VARS and 14 for FVARS. Each test then writes the files it
// needs, so a base can also be registered without a file.
class VariablesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Shared, as the delivered bases are.
    Row vars = Base("12", "VARS", "|n| IF(n = 0, Sys_Dir, Tmpl_Dir) + 'VARS'");
    // The path expression gives the working file for n = 0 and the template in Tmpl_Dir for any
    // other n.
    Row firmVars = Base("14", "FVARS", "|n| IF(n = 0, Net_Dir, Tmpl_Dir) + 'FVARS'");
    vars.push_back({"BS_SHARED", "T"});
    firmVars.push_back({"BS_SHARED", "T"});
    WriteBases({vars, firmVars});
    // The register is read from the rows just written, so this has to follow WriteBases.
    ASSERT_TRUE(app_.LoadBasesRegister());
  }
  // The path comes without an extension, as both the table and its index are named from it. The
  // index on VAR_NAME gives the name order of loading, while the rows stay in the file in the
  // order given.
  void WriteVars(const std::string& path, const std::vector<Row>& rows,
                 const std::vector<TestField>& fields = kVarFields) {
    MakeTable(path + ".DBF", fields, rows);
    MakeIndex(path + ".DBF", path + ".NTX", "VAR_NAME");
  }
  // Evaluates the name as a formula, so a test sees the variable as formulas do. A failure is
  // recorded with the name and the test goes on.
  static CValue Value(const std::string& name) {
    CValue v;
    EXPECT_TRUE(EvalText(name, &v)) << name;
    return v;
  }

  CSystemApp app_;
};

}  // namespace

TEST_F(VariablesTest, LoadingSetsMarksAndKeepsAsTheTextsSay) {
  // Registered before loading, so that the row named CTOD meets a name that already belongs to a
  // function.
  evaluator_->RegisterFunction("CTOD", &CtodStandIn);
  // Read in name order.
  WriteVars("C:\\VARS", {{{"VAR_NAME", "A1"}, {"VAR_VALUE", "2*3"}},
                         {{"VAR_NAME", "A2"}, {"VAR_VALUE", "'ABC'"}},
                         {{"VAR_NAME", "A3"}, {"VAR_VALUE", "1+"}},
                         {{"VAR_NAME", "A4"}, {"VAR_VALUE", "'after'"}},
                         {{"VAR_NAME", "A5"}, {"VAR_VALUE", "*'old mark'"}},
                         {{"VAR_NAME", "CTOD"}, {"VAR_VALUE", "5"}},
                         {{"VAR_NAME", ""}, {"VAR_VALUE", "'no name'"}},
                         {{"VAR_NAME", "Sys_Dir"}, {"VAR_VALUE", "NOSUCH +"}},
                         {{"VAR_NAME", "Tmpl_Dir"}, {"VAR_VALUE", "*'D:\\'"}}});
  ASSERT_TRUE(app_.LoadVariables(true));
  struct Case {
    const char* name;
    char type;
    const char* text;
  };
  // A failing text leaves a new name without a value, as A3, but an existing variable keeps its
  // old one, as Sys_Dir. A text that starts with * is not evaluated, so A5 stays undefined and
  // Tmpl_Dir is unchanged.
  const Case cases[] = {
      {"A1", 'N', "6"},         {"A2", 'C', "ABC"},       {"A3", 'U', ""},
      {"A4", 'C', "after"},     {"A5", 'U', ""},          {"Sys_Dir", 'C', "C:\\"},
      {"Tmpl_Dir", 'C', "C:\\TEMPL\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CValue v = Value(c.name);
    EXPECT_EQ(v.TypeLetter(), c.type);
    EXPECT_EQ(v.Text(), c.text);
  }
  // The function keeps its handler, and its name was reported.
  EXPECT_EQ(evaluator_->FindSymbol("CTOD")->value.Handler(), &CtodStandIn);
  // The two failures shown by the evaluator, and between them (in name
  // order) the function's name.
  ASSERT_EQ(ui_->messages.size(), 3u);
  EXPECT_EQ(ui_->messages[1].text, plat::LoadTemplate(550, {"CTOD"}));
  // Only the two texts that failed gain the mark. The function's row and the row without a name
  // are passed over unmarked.
  EXPECT_EQ(Column("C:\\VARS.DBF", "VAR_VALUE"),
            (std::vector<std::string>{"2*3", "'ABC'", "*1+", "'after'", "*'old mark'", "5",
                                      "'no name'", "*NOSUCH +", "*'D:\\'"}));

  // Loaded again: nothing reported, nothing marked twice.
  ui_->ClearRecords();
  // The texts marked by the first load are now skipped, so they neither fail nor gain a second *.
  ASSERT_TRUE(app_.LoadVariables(true));
  EXPECT_EQ(ui_->messages.size(), 1u);  // only the function's name again
  EXPECT_EQ(Column("C:\\VARS.DBF", "VAR_VALUE")[2], "*1+");
}

TEST_F(VariablesTest, PeriodListsAreReplacedWhenTheBaseHasVarTimeAndLeftWithout) {
  CPeriod period;
  period.m_varIndexes = {1};
  period.m_varTexts = {"old"};
  // Without the VAR_TIME field the base says nothing about the period, so the old lists must
  // survive the load.
  WriteVars("C:\\VARS", {}, {{"VAR_NAME", "C", 10, 0}, {"VAR_VALUE", "C", 40, 0}});
  ASSERT_TRUE(app_.LoadVariables(true));
  EXPECT_EQ(period.m_varTexts, std::vector<std::string>{"old"});

  // A base with other fields needs a fresh start: the tables are reset and the register is read
  // again before the file is rewritten.
  ResetTables(0);
  ASSERT_TRUE(app_.LoadBasesRegister());
  WriteVars("C:\\VARS", {{{"VAR_NAME", "P1"}, {"VAR_VALUE", "1+"}, {"VAR_TIME", "T"}},
                         {{"VAR_NAME", "P2"}, {"VAR_VALUE", "'x'"}},
                         {{"VAR_NAME", "P3"}, {"VAR_VALUE", "Y_DIR + 'A'"}, {"VAR_TIME", "T"}}});
  ASSERT_TRUE(app_.LoadVariables(true));
  // The two lists run in parallel. P1 is listed although its text fails, and its text is kept with
  // the mark; P2 has no VAR_TIME and is left out.
  EXPECT_EQ(period.m_varIndexes,
            (std::vector<int>{EvalFindVar("P1"), EvalFindVar("P3")}));
  EXPECT_EQ(period.m_varTexts, (std::vector<std::string>{"*1+", "Y_DIR + 'A'"}));

  ResetTables(0);
  ASSERT_TRUE(app_.LoadBasesRegister());
  WriteVars("C:\\VARS", {});
  ASSERT_TRUE(app_.LoadVariables(true));
  EXPECT_TRUE(period.m_varTexts.empty());  // an empty replacement too
}

TEST_F(VariablesTest, TheGlobalBaseIsNeverCreatedTheOrganisationsIsFromItsTemplate) {
  // No VARS file has been written, so loading the global base fails and must not leave a new file
  // behind.
  EXPECT_FALSE(app_.LoadVariables(true));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "VARS.DBF"));
  // Only the template exists. The load has to make the working file from it and then read F1 from
  // that copy.
  WriteVars("C:\\TEMPL\\FVARS", {{{"VAR_NAME", "F1"}, {"VAR_VALUE", "'firm'"}}});
  ui_->ClearRecords();
  ASSERT_TRUE(app_.LoadVariables(false));
  EXPECT_TRUE(ui_->messages.empty());  // without asking
  EXPECT_TRUE(std::filesystem::exists(dir_ / "WORK" / "FVARS.DBF"));
  EXPECT_EQ(Value("F1").Text(), "firm");
}

TEST_F(VariablesTest, SavedLiteralsLoadBackToTheSameValues) {
  evaluator_->RegisterFunction("CTOD", &CtodStandIn);
  // With its two quotes this text makes a literal of 41 characters, one more than VAR_VALUE holds.
  const std::string tooLong(39, 'x');
  CValue date;
  date.SetDate(2004, 3, 5);
  CValue array;
  array.MakeArray(2);
  CValue number(12.5), negative(-3.25), whole(7);
  // The format decides how the literal is written: 12.5 with two decimals gives 12.50, while the
  // unformatted 7 stays 7.
  number.SetNumberFormat(0, 2);
  negative.SetNumberFormat(0, 2);
  struct Case {
    const char* name;
    CValue value;
    const char* literal;  // null: the record is left as it was
  };
  // The quote is the first of ', " and & that the text does not contain. S4 contains all three, so
  // it is split: &a'b"c& ends before the inner &, and '&d' is joined to it with +. A line feed, an
  // array and an empty value have no literal.
  const std::vector<Case> cases = {
      {"S1", CValue("ABC"), "'ABC'"},
      {"S2", CValue("O'Neil"), "\"O'Neil\""},
      {"S3", CValue("a'b\"c"), "&a'b\"c&"},
      {"S4", CValue("a'b\"c&d"), "&a'b\"c&+'&d'"},
      {"L1", CValue(true), ".T."},
      {"L2", CValue(false), ".F."},
      {"N1", number, "12.50"},
      {"N2", negative, "-3.25"},
      {"N3", whole, "7"},
      {"D1", date, "CTOD(\"20040305\")"},
      {"T1", CValue(std::string_view(tooLong)), nullptr},
      {"T2", CValue("line\nfeed"), nullptr},
      {"X1", array, nullptr},
      {"X2", CValue(), nullptr},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) {
    evaluator_->SetVar(c.name, &c.value);
    rows.push_back({{"VAR_NAME", c.name}, {"VAR_VALUE", "'before'"}, {"V_WRITE", "T"}});
  }
  // The variable changes but its row lacks V_WRITE, so saving must leave the stored text alone.
  rows.push_back({{"VAR_NAME", "ZZ"}, {"VAR_VALUE", "'unmarked'"}});
  evaluator_->SetVarText("ZZ", "changed");
  WriteVars("C:\\VARS", rows);
  ASSERT_TRUE(app_.SaveVariables());
  // Only the texts that cannot be written are reported; the array and the empty value are skipped
  // silently.
  EXPECT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(551, {"T1"}));
  EXPECT_EQ(ui_->messages[1].text, plat::LoadTemplate(551, {"T2"}));

  // The file holds the rows in natural order, as written.
  const std::vector<std::string> stored = Column("C:\\VARS.DBF", "VAR_VALUE");
  // The rows were added in the order of the cases, so one index serves both.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(stored[i], cases[i].literal ? cases[i].literal : "'before'");
  }
  EXPECT_EQ(stored.back(), "'unmarked'");

  // Wipes the values first, so that a match after loading can only come from the stored texts.
  for (const Case& c : cases) evaluator_->SetVarText(c.name, "reset");
  ui_->ClearRecords();
  ASSERT_TRUE(app_.LoadVariables(true));
  EXPECT_TRUE(ui_->messages.empty());
  for (const Case& c : cases) {
    // These rows still hold 'before', so their variables no longer have the value of the case.
    if (!c.literal) continue;
    SCOPED_TRACE(c.name);
    const CValue v = Value(c.name);
    EXPECT_TRUE(v.IsEqual(c.value)) << v.TypeLetter() << " " << CValue(v).Text();
  }
}

TEST_F(VariablesTest, AFullSymbolTableIsReportedOnce) {
  // Adds variables until the table refuses one with a negative index, which leaves no room for
  // NEW1 and NEW2.
  for (int i = 0; evaluator_->SetVarNumber("FILL" + std::to_string(i), i) >= 0; ++i) {
  }
  WriteVars("C:\\VARS", {{{"VAR_NAME", "NEW1"}, {"VAR_VALUE", "1"}},
                         {{"VAR_NAME", "NEW2"}, {"VAR_VALUE", "2"}},
                         {{"VAR_NAME", "Sys_Dir"}, {"VAR_VALUE", "'D:\\'"}}});
  ASSERT_TRUE(app_.LoadVariables(true));
  // Two names find no room, yet one message is shown for the whole load.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, Msg(533));
  EXPECT_EQ(SysVarText(SysVar::Sys_Dir), "D:\\");  // an existing one is still set
}
