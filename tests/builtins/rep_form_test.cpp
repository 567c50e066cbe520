// Calculating report forms and the document-total built-ins over the
// worked example's two documents.
#include "tests/builtins/rep_form_fixture.h"

#include "core/Messages.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace bitest {
namespace {

using H = CRepFormHandler;

// R00101 stands before its lines in the tree but sums them, so its total is right only if the
// lines are done first. R00101003 refers to document 2, which makes the calculation fill R00201001
// as well.
TEST_F(RepFormTest, CalculatingADocumentFillsEveryNodeAfterItsChildren) {
  Build(WorkedExample());
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 1234567);
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 100.5);
  EXPECT_TRUE(ResLogical("R00101001", H::kResCalculated));
  EXPECT_FALSE(ResLogical("R00101001", H::kResError));
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 2469134);
  EXPECT_DOUBLE_EQ(ResNum("R00101003", 1), 500);
  EXPECT_DOUBLE_EQ(ResNum("R00201001", 1), 500);  // the other document, on the way
  EXPECT_TRUE(ResLogical("R00201001", H::kResCalculated));
  // SUMS(1,1,2) takes the section first and then the lines: 1234567 + 2469134 = 3703701. SUM has
  // the line first and the section second.
  EXPECT_DOUBLE_EQ(ResNum("R00101", 1), 3703701);
  EXPECT_EQ(ResText("R001T1", H::kResText), std::string("Итого"_w));
  EXPECT_TRUE(ResLogical("R001T1", H::kResIsText));
  EXPECT_DOUBLE_EQ(ResNum("R001T1", 1), 0);
  EXPECT_FALSE(HasRow("R001"));  // the walk goes below the root

  // The root key stays the document's, and the walk state is idle again.
  EXPECT_EQ(H().m_rootKey, "R001");
  EXPECT_EQ(H().Tree()->m_mode, 0);
  EXPECT_FALSE(H().Tree()->m_calculating);
  EXPECT_DOUBLE_EQ(Num("SUMS(1,1,2,3)"), 3704201);
  EXPECT_DOUBLE_EQ(Num("SUM2(1,1)"), 100.5);
  // The digit picks what is read from the line: 0 gives its name, 2 its second result. For a line
  // of the text document "*000" the answer is its text instead.
  EXPECT_EQ(Str("SUM0(1,1)"), std::string("Выручка"_w));
  EXPECT_EQ(Str("SUM2(1,1,\"*000\")"), std::string("Итого"_w));
}

TEST_F(RepFormTest, ASecondCalculationStartsFromEmptyResultsUnlessTheyAreKept) {
  Build(WorkedExample());
  ASSERT_TRUE(H().Calculate("R001", false, false));
  SetFormula("R00101001", 1, "7");
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 7);
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 14);

  // With m_keepResults set, a row already marked as calculated is not worked out again, so the new
  // formula has no effect on the value 7.
  H().m_keepResults = true;
  SetFormula("R00101001", 1, "9");
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 7);  // calculated already: kept
  // EvalNode works on the tree base's current record, so the base is moved to the node first; the
  // true argument makes it calculate although a result exists.
  ASSERT_TRUE(OnNode("R00101001"));
  EXPECT_TRUE(H().EvalNode(true));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 9);
}

TEST_F(RepFormTest, ASettingsObjectRoundsToItsDecimalsUnlessTheNodeSaysNot) {
  auto nodes = WorkedExample();
  Build(nodes);
  FakeSettings s;
  H().m_pSettings = &s;
  ASSERT_TRUE(H().Calculate("R001", false, false));
  // FakeSettings has 0 decimals, so 100.5 is stored as 101.
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 101);
  H().m_pSettings = nullptr;

  // Node 2 is R00101001. Build makes a new handler from the changed nodes, which is why the
  // settings pointer is given again below.
  nodes[2].notrnd = true;
  Build(nodes);
  H().m_pSettings = &s;
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 100.5);
  // The settings object is a local of the test, so the handler must let go of it before the test
  // body ends and TearDown runs.
  H().m_pSettings = nullptr;
}

// The results are calculated once, with panel 0, and stay in units in the base. The panel scales
// only what is read: with panel 1, 1234567 becomes 1234.567 and is rounded to 1235.
TEST_F(RepFormTest, ShownLinesFollowTheValuePanel) {
  Build(WorkedExample());
  FakeSettings s;
  H().m_pSettings = &s;
  ASSERT_TRUE(H().Calculate("R001", false, false));
  struct Case {
    int panel;
    double value;
  } cases[] = {{0, 1234567}, {1, 1235}, {2, 1}, {3, 1}};
  for (const Case& c : cases) {
    s.panel = c.panel;
    CValue v = Eval("STRDOC(1,1)");
    EXPECT_DOUBLE_EQ(v.Deref().GetNumber(), c.value) << c.panel;
    EXPECT_EQ(v.Deref().Decimals(), 0) << c.panel;
    // References outside an evaluation are scaled the same way.
    EXPECT_DOUBLE_EQ(Num("SUM(1,1)"), c.value) << c.panel;
  }
  s.panel = 0;
  // Unlike SUM, STRDOC answers 0 for a line it cannot find and raises no error.
  EXPECT_DOUBLE_EQ(Num("STRDOC(9,1)"), 0);  // no such line
  EXPECT_DOUBLE_EQ(Num("STRDOC(1,0)"), 0);  // section "  "
  s.textReport = true;
  s.code = "*000";
  EXPECT_EQ(Str("STRDOC(1,1)"), std::string("Итого"_w));
  s.textReport = false;
  s.code = "R001";
  // STRDOC reads the report on show; with its window closed, or with no settings object at all, it
  // gives 0.
  s.open = false;
  EXPECT_DOUBLE_EQ(Num("STRDOC(1,1)"), 0);
  H().m_pSettings = nullptr;
  EXPECT_DOUBLE_EQ(Num("STRDOC(1,1)"), 0);
}

TEST_F(RepFormTest, ReferencesInsideAnEvaluationKeepUnits) {
  Build(WorkedExample());
  FakeSettings s;
  H().m_pSettings = &s;
  ASSERT_TRUE(H().Calculate("R001", false, false));
  // The panel changes after the calculation, so only the single evaluation below could pick it up.
  // Were SUM(1,1) scaled inside it, the formula SUM(1,1)*2 would give 1235 * 2 = 2470 and not
  // 2469134.
  s.panel = 1;
  ASSERT_TRUE(OnNode("R00101002"));
  EXPECT_TRUE(H().EvalNode(true));
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 2469134);
  H().m_pSettings = nullptr;
}

TEST_F(RepFormTest, SectionCodesOfTheTwoFamiliesDiffer) {
  // Section "00" exists only for SUM; "  " only for STRDOC.
  Build({{"", "R001", "001", true, "R001", "R001", "", "", "", ""},
         {"R001", "R00100", "001", true, "S0", "R001", "00", "000", "", ""},
         {"R00100", "R00100001", "001", false, "L", "R001", "00", "001", "11", ""},
         {"R001", "R001B", "002", true, "SB", "R001", "  ", "000", "", ""},
         {"R001B", "R001B001", "001", false, "L", "R001", "  ", "001", "22", ""}});
  FakeSettings s;
  ASSERT_TRUE(H().Calculate("R001", false, false));
  // A section of 0 is filled to "00" and finds 11, while a section left out finds the blank one
  // and 22. STRDOC takes 0 itself as the blank section.
  EXPECT_DOUBLE_EQ(Num("SUM(1,0)"), 11);
  EXPECT_DOUBLE_EQ(Num("SUM(1)"), 22);
  H().m_pSettings = &s;
  EXPECT_DOUBLE_EQ(Num("STRDOC(1,0)"), 22);
  H().m_pSettings = nullptr;
}

TEST_F(RepFormTest, ReferenceCodesAreFilledButNeverCut) {
  Build(WorkedExample());
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(Num("SUM(1.00, 1)"), 1234567);
  EXPECT_DOUBLE_EQ(Num("SUM(\" 1 \", \"1\")"), 1234567);
  EXPECT_DOUBLE_EQ(Num("SUM(\"001\", \"01\", \"R001\")"), 1234567);
  EXPECT_EQ(Error("SUM(1, 1, \"R0011\")"), 790);
  EXPECT_EQ(Error("SUM(1001, 1)"), 792);
  EXPECT_EQ(Error("SUM(1, 101)"), 791);
}

struct ErrorCase {
  const char* formula;
  int error;
  int field;  // of base 45, or -1 for none
  const char* recorded;
};

TEST_F(RepFormTest, UnresolvedReferencesFailTheFormulaAndAreRecorded) {
  const ErrorCase cases[] = {
      {"SUM(5,3)", 791, CNodeTextHandler::PART, "03"},
      {"SUM(9,1)", 792, CNodeTextHandler::STRING, "009"},
      {"SUM(1,1,\"R117\")", 790, CNodeTextHandler::DOC, "R117"},
      {"SUMS(1,1,9,2)", 792, CNodeTextHandler::STRING, "009"},
      {"SUMS(1)", 524, -1, ""},
      {"CALCDOC(7)", 790, CNodeTextHandler::DOC, "R007"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.formula);
    auto nodes = WorkedExample();
    // Node 3 is R00101002, the second line of the section.
    nodes[3].fml = c.formula;
    Build(nodes);
    ASSERT_TRUE(H().Calculate("R001", true, false));
    EXPECT_TRUE(ResLogical("R00101002", H::kResError));
    EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 0);
    EXPECT_DOUBLE_EQ(ResNum("R00101003", 1), 500);  // the calculation went on
    CDbTable* refs = Refs();
    // SUMS(1) names a section but no line. The node is marked with an error, yet there is no code
    // to record, so base 45 stays empty.
    if (c.field < 0) {
      EXPECT_EQ(refs->GetRecCount(), 0);
      continue;
    }
    // One row only, although the section's SUMS(1,1,2) reads the failed line too: the failure is
    // recorded where it arises and not again at the nodes that use it.
    ASSERT_EQ(refs->GetRecCount(), 1);
    refs->GoTop();
    auto* names = dynamic_cast<CNodeTextHandler*>(refs->m_pHandler);
    ASSERT_NE(names, nullptr);
    // Raw fields keep their trailing blanks. The document code fills its four characters, but the
    // node code has to be padded to 16 before it is compared.
    EXPECT_EQ(refs->GetFieldRaw(names->FieldNumber(CNodeTextHandler::UP_NODE)), "R001");
    std::string key = "R00101002";
    key.resize(16, ' ');
    EXPECT_EQ(refs->GetFieldRaw(names->FieldNumber(CNodeTextHandler::NODE)), key);
    EXPECT_EQ(std::string(plat::Trim(refs->GetFieldRaw(names->FieldNumber(
                  static_cast<CNodeTextHandler::Field>(c.field))))),
              c.recorded);
    EXPECT_TRUE(H().m_secondWritten);
  }
}

TEST_F(RepFormTest, AFailedReferenceNamesItsCodesInTheDetail) {
  Build(WorkedExample());
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_EQ(Error("SUM(5,3)"), 791);
  // The call leaves the document out, and the detail names R001, the one just calculated. Only the
  // end of the detail is compared, so text in front of it does not matter; the size check keeps
  // the subtraction below from wrapping round.
  const std::string tail = std::string(" Строка 005 Раздел 03 Документ R001"_w) + "\n SUM";
  ASSERT_GE(Ev().m_detail.size(), tail.size());
  EXPECT_EQ(Ev().m_detail.substr(Ev().m_detail.size() - tail.size()), tail);
  // CALCDOC takes a document only, so its detail must not speak of a line.
  EXPECT_EQ(Error("CALCDOC(7)"), 790);
  EXPECT_EQ(Ev().m_detail.find("Строка"_w), std::string::npos);
}

TEST_F(RepFormTest, RecordingFollowsTheProblemsOnlyAndUseSecondFlags) {
  Build(WorkedExample());
  ASSERT_TRUE(H().Calculate("R001", true, true));
  ASSERT_TRUE(OnNode("R00101002"));
  // Calculate has returned the walk to idle, so the scope puts the tree into calculating mode
  // again for the direct PutResult calls.
  CRepFormWalkScope walk(*H().Tree(), CRepFormTree::kModeCalculate);
  // The third argument of Calculate was true, so a result without an error (0) is not recorded and
  // one with error 791 is.
  EXPECT_FALSE(H().PutResult("40.01", 0));
  EXPECT_TRUE(H().PutResult("03", 791));
  EXPECT_EQ(Refs()->GetRecCount(), 1);
  // Clearing m_writeSecond stops the recording of errors as well: the answer is false and no row
  // is added.
  H().m_writeSecond = false;
  EXPECT_FALSE(H().PutResult("03", 791));
  EXPECT_EQ(Refs()->GetRecCount(), 1);
}

TEST_F(RepFormTest, ACircleOfReferencesEndsWithTheCircleMessage) {
  auto nodes = WorkedExample();
  nodes.push_back({"R001", "R00102", "002", true, "Section 2", "R001", "02", "000", "", ""});
  nodes.push_back({"R00102", "R00102001", "001", false, "A", "R001", "02", "001", "SUM(2,2)", ""});
  nodes.push_back({"R00102", "R00102002", "002", false, "B", "R001", "02", "002", "SUM(1,2)", ""});
  Build(nodes);
  ASSERT_TRUE(H().Calculate("R001", true, false));
  EXPECT_TRUE(ResLogical("R00102002", H::kResError));
  EXPECT_FALSE(ResLogical("R00102001", H::kResError));
  EXPECT_DOUBLE_EQ(ResNum("R00102001", 1), 0);
  ASSERT_EQ(Refs()->GetRecCount(), 1);
  Refs()->GoTop();
  EXPECT_EQ(std::string(plat::Trim(Refs()->GetFieldRawByName("N_COUNT"))),
            plat::LoadString(kMsgCircularReference));
  EXPECT_EQ(std::string(plat::Trim(Refs()->GetFieldRawByName("NODE"))), "R00102002");
}

TEST_F(RepFormTest, CalcDocOfADocumentBeingCalculatedFails) {
  for (int node : {1, 3}) {  // directly under R001, and a line deeper in it
    SCOPED_TRACE(node);
    auto nodes = WorkedExample();
    // CALCDOC(1) names R001, the document the walk is already in. It is refused and recorded once,
    // where calculating it would start the same walk again without end.
    nodes[static_cast<std::size_t>(node)].fml = "CALCDOC(1)";
    Build(nodes);
    ASSERT_TRUE(H().Calculate("R001", true, false));
    ASSERT_EQ(Refs()->GetRecCount(), 1);
    Refs()->GoTop();
    EXPECT_EQ(std::string(plat::Trim(Refs()->GetFieldRawByName("DOC"))), "R001");
  }
}

TEST_F(RepFormTest, CalcDocAndCalcCalculateWhatTheyName) {
  auto nodes = WorkedExample();
  // This replaces the only reference to document 2, so the value 500 in R00201001 can come from
  // CALCDOC alone.
  nodes[4].fml = "CALCDOC(2)";
  Build(nodes);
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00201001", 1), 500);
  EXPECT_FALSE(ResLogical("R00101003", H::kResError));
  EXPECT_EQ(H().m_rootKey, "R001");

  H().m_writeSecond = false;
  // With all rows gone, CALC has to work out everything it needs.
  ASSERT_TRUE(H().EmptyResults());
  EXPECT_DOUBLE_EQ(Num("CALC(0,1)"), 3703701);
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 2469134);
}

// The two flags differ in what remains. A node with RINC keeps a row marked as calculated with
// zeros in it; a node whose FSKIP formula is true gets no row, and neither do the nodes below it.
TEST_F(RepFormTest, ANodeLeftOutOrExcludedKeepsNoValues) {
  auto nodes = WorkedExample();
  nodes[2].rinc = true;
  nodes.push_back({"R001", "R00102", "002", true, "Skipped", "R001", "02", "000", "1", "", false,
                   false, ".T."});
  nodes.push_back({"R00102", "R00102001", "001", false, "L", "R001", "02", "001", "5", ""});
  Build(nodes);
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_TRUE(ResLogical("R00101001", H::kResCalculated));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 0);
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 0);
  EXPECT_FALSE(HasRow("R00102"));
  EXPECT_FALSE(HasRow("R00102001"));
}

TEST_F(RepFormTest, ASharedResultBaseIsNotCalculated) {
  Build(WorkedExample(), true);
  // Messages from building are dropped, so the one counted below comes from the refused
  // calculation.
  ui_->ClearRecords();
  EXPECT_FALSE(H().Calculate("R001", false, false));
  EXPECT_EQ(Res()->GetRecCount(), 0);
  ASSERT_EQ(ui_->messages.size(), 1u);
  // Without a result base there is nowhere to put values, and the calculation is refused too.
  H().m_resultBase = 0;
  EXPECT_FALSE(H().Calculate("R001", false, false));
}

TEST_F(RepFormTest, ATypedNumberFormulaGivesItsValue) {
  auto nodes = WorkedExample();
  // The way a typed number is kept in a formula field: the word, a comma and the value.
  nodes[2].fml2 = "GETNUMBER,125.00";
  Build(nodes);
  ASSERT_TRUE(H().Calculate("R001", false, false));
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 125);
  EXPECT_FALSE(ResLogical("R00101001", H::kResError));
  EXPECT_FALSE(Logical("PUBLICS('GETNUMBER')"));  // the system's own name
}

const char* const kDocTotals[] = {"SUM0",   "SUM",     "SUM2",    "SUM3",    "SUM4",   "SUM5",
                                  "CALC",   "SUMS",    "SUMS2",   "SUMS3",   "SUMS4",  "SUMS5",
                                  "STRDOC", "STRDOC2", "STRDOC3", "STRDOC4", "STRDOC5", "CALCDOC"};
// Argument lists put between the parentheses of each name above: none, empty ones, numbers too
// large for 32 bits or negative, and values of other types such as dates, arrays and code blocks.
const char* const kOddArgs[] = {"",
                                ",",
                                "1",
                                "999999999999",
                                "-5",
                                "'x'",
                                "CTOD('05.03.04')",
                                "ARRAY(1, 2)",
                                "READBLOCK('1')",
                                ", ",
                                "1, 999999999999, -5",
                                "'a', CTOD('05.03.04'), ARRAY(1), READBLOCK('2')"};

TEST_F(RepFormTest, OddArgumentsNeverCrash) {
  FakeSettings s;
  // The round without bases comes first, because nothing in the loop undoes Build. In that round
  // each call must end without an error; with bases, only the argument error 524 and the reference
  // errors 790 to 792 may appear.
  for (bool withBase : {false, true}) {
    if (withBase) {
      Build(WorkedExample());
      H().m_pSettings = &s;
      ASSERT_TRUE(H().Calculate("R001", true, false));
    }
    for (const char* name : kDocTotals)
      for (const char* args : kOddArgs) {
        const std::string call = std::string(name) + "(" + args + ")";
        const int e = Error(call);
        EXPECT_TRUE(e == 0 || e == 524 || (e >= 790 && e <= 792)) << call << " " << e;
        if (!withBase) {
          EXPECT_EQ(e, 0) << call;
        }
      }
    if (withBase) H().m_pSettings = nullptr;
  }
}

// The evaluation itself succeeds and the result stays empty, which a caller can tell from a total
// of 0.
TEST_F(RepFormTest, WithoutAReportFormBaseTheBuiltinsSetNoResult) {
  Sample();
  Ev().m_docBase = 1;  // a base without a report-form handler
  for (const char* name : kDocTotals) {
    CValue r;
    ASSERT_TRUE(Ev().EvalText(std::string(name) + "(1,1)", &r)) << name;
    EXPECT_EQ(r.Deref().Type(), VT_EMPTY) << name;
  }
}

}  // namespace
}  // namespace bitest
