// The bases filled from the DOS version's files over the example
// organisation of 2004: the common files or those of the year, the
// variables merged with literal values only, and the report.
#include <gtest/gtest.h>

#include <algorithm>

#include "acct/AcctSettings.h"
#include "acct/DosImport.h"
#include "core/Files.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/StringTable.h"
#include "tests/acct/example_fixture.h"

using namespace accttest;

namespace {

// Puts small DBF tables into a DOS folder under Net_Dir, runs ImportDosBases over them and
// compares the program's bases with what was written. WriteCommon and WriteYear lay out the
// sources and must come before Run, which queues the user's choice and starts the import. Answer 2
// goes with the common files and 1 with those of the year. Field and VarValue then read the bases
// back, and Messages gives the report of the last Run.
class DosImportTest : public ExampleOrgTest {
 protected:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    dos_ = SysVarText(SysVar::Net_Dir) + "DOS\\";
    SetAcctSetting(AcctSetting::DOS_DIR, CValue(dos_));
  }
  void WriteCommon(const std::string& chartName = "COUNTS") {
    // Three cases for the merge: Ch_Kas has a literal value and is taken, DOS_ONLY is unknown to
    // the base and is not added, and DIR_TMP holds a function call, so the base keeps its own
    // value.
    MakeTable(dos_ + "FVARS.DBF", {{"VAR_NAME", "C", 20, 0}, {"VAR_VALUE", "C", 250, 0}},
              {{{"VAR_NAME", "Ch_Kas"}, {"VAR_VALUE", "'50.1'"}},
               {{"VAR_NAME", "DOS_ONLY"}, {"VAR_VALUE", "1"}},
               {{"VAR_NAME", "DIR_TMP"}, {"VAR_VALUE", "FERASE('X')"}}});
    MakeIndex(dos_ + "FVARS.DBF", dos_ + "FVARS.NTX", "VAR_NAME");
    MakeTable(dos_ + "BANKS.DBF", {{"B_CODE", "C", 9, 0}, {"B_NAME", "C", 80, 0}},
              {{{"B_CODE", "044525225"}, {"B_NAME", "Bank"}}});
    MakeTable(dos_ + chartName + ".DBF",
              {{"N_UPCOUNT", "C", 5, 0}, {"N_COUNT", "C", 5, 0}, {"NAME_C", "C", 60, 0}},
              {{{"N_UPCOUNT", "**"}, {"N_COUNT", "50"}, {"NAME_C", "Cash"}}});
  }
  void WriteYear() {
    // The source has no U_CODE field and its NPP is left blank, so the import has to supply both.
    // Three postings share 103100001 and one has 103110002, which shows the numbering starting
    // again at a new operation.
    MakeTable(dos_ + "2004\\TALM.DBF",
              {{"B_CODE", "C", 9, 0}, {"NPP", "C", 2, 0}, {"ROOT", "L", 1, 0}, {"D_COUNT", "C", 5, 0},
               {"C_COUNT", "C", 5, 0}, {"SUM_VALUE", "N", 15, 2}},
              {{{"B_CODE", "103100001"}, {"ROOT", "T"}, {"D_COUNT", "50"}, {"C_COUNT", "51"}, {"SUM_VALUE", "10"}},
               {{"B_CODE", "103100001"}, {"D_COUNT", "50"}, {"C_COUNT", "62"}, {"SUM_VALUE", "20"}},
               {{"B_CODE", "103100001"}, {"D_COUNT", "50"}, {"C_COUNT", "62"}, {"SUM_VALUE", "30"}},
               {{"B_CODE", "103110002"}, {"ROOT", "T"}, {"D_COUNT", "51"}, {"C_COUNT", "50"}, {"SUM_VALUE", "5"}}});
  }
  // One field of a base over its records in order 1, trimmed.
  std::vector<std::string> Field(int base, const char* name) {
    std::vector<std::string> out;
    CTableUseScope s(base, 1);
    // A base that can't be opened gives the same empty list as a base without records, so a test
    // that expects no change should first make sure the list isn't empty.
    if (!s.Open(false)) return out;
    CDbTable& t = *GetTable(base);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      out.push_back(plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(name))));
    return out;
  }
  std::string VarValue(const std::string& name) {
    CTableUseScope s(14, 1);
    if (!s.Open(false)) return "<closed>";
    CDbTable& t = *GetTable(14);
    // The two markers keep a base that didn't open apart from a name that isn't there; neither can
    // be mistaken for an empty value.
    if (!t.Seek(name, false, tbl::kSeekExact)) return "<none>";
    // The raw field keeps its trailing blanks. A caller comparing a short value has to cut it
    // first, as with the seven characters of Ch_Kas: six of the literal and one blank.
    return t.GetFieldRawByName("VAR_VALUE");
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(plat::AnsiToUtf8(m.text));
    return out;
  }
  void Run(int answer) {
    // Messages of an earlier run are dropped, so Messages() speaks of this run alone. The recorded
    // choices are not cleared. The answer has to be queued before the import asks for it.
    ui_->messages.clear();
    ui_->choiceAnswers.push_back(answer);
    ImportDosBases();
  }
  std::string dos_;
};

TEST_F(DosImportTest, TheCommonFilesFillTheChartAndMergeTheVariablesLiteralsOnly) {
  WriteCommon();
  WriteYear();
  const std::string tmpBefore = VarValue("DIR_TMP");
  const int journalBefore = static_cast<int>(Field(30, "B_CODE").size());
  // Set to a known state so that the check after the run shows the import doesn't leave the flag
  // switched on.
  SetSysVarLogical(SysVar::IsMono, false);
  Run(2);
  EXPECT_FALSE(SysVarLogical(SysVar::IsMono));
  // The DOS value untrimmed; a base-only variable and a code value kept.
  EXPECT_EQ(VarValue("Ch_Kas").substr(0, 7), "'50.1' ");
  EXPECT_EQ(VarValue("DOS_ONLY"), "<none>");
  EXPECT_EQ(VarValue("DIR_TMP"), tmpBefore);
  // The chart: the DOS account and the root of the upgrade with version 0.
  EXPECT_EQ(Field(25, "N_COUNT"), (std::vector<std::string>{"**", "50"}));
  EXPECT_EQ(Field(29, "B_NAME"), std::vector<std::string>{"Bank"});
  // The journal is a file of the year: untouched.
  EXPECT_EQ(static_cast<int>(Field(30, "B_CODE").size()), journalBefore);
  // One message reports the whole run, naming both the variable not taken and the chart. The fatal
  // check on the size guards the indexing below.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("DIR_TMP"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("COUNTS"), std::string::npos) << Messages()[0];
}

TEST_F(DosImportTest, TheFilesOfTheYearFillTheJournalNumberedWithinOperations) {
  // The common files are present too, so the variables and the chart stay as they were because of
  // answer 1 and not for want of sources.
  WriteCommon();
  WriteYear();
  const std::string chartBefore = Field(25, "N_COUNT").front();
  Run(1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Базы успешно заменены."});
  EXPECT_EQ(Field(30, "B_CODE"),
            (std::vector<std::string>{"103100001", "103100001", "103100001", "103110002"}));
  // The first posting of an operation has an empty NPP and the following ones count from 01:
  // 103100001 gives "", "01", "02", and 103110002 begins again with "".
  EXPECT_EQ(Field(30, "NPP"), (std::vector<std::string>{"", "01", "02", ""}));
  // The code of the user logged in by the fixture, as the DOS table has none.
  EXPECT_EQ(Field(30, "U_CODE"), (std::vector<std::string>{"00", "00", "00", "00"}));
  EXPECT_EQ(VarValue("DOS_ONLY"), "<none>");
  EXPECT_EQ(Field(25, "N_COUNT").front(), chartBefore);
}

TEST_F(DosImportTest, TheOrganisationsComeFromTheSecondNameWhenTheFirstIsMissing) {
  MakeTable(dos_ + "CUSTOM.DBF", {{"CODE", "C", 5, 0}, {"C_NAME", "C", 60, 0}},
            {{{"CODE", "77"}, {"C_NAME", "Partner"}}});
  // CUSTOM.DBF is the sole source here, yet the run ends with the plain success message: common
  // files that are absent are not reported.
  Run(2);
  const std::vector<std::string> names = Field(27, "C_NAME");
  // The organisation's own row may come back with its opening; the DOS
  // counterparty is there.
  EXPECT_NE(std::find(names.begin(), names.end(), "Partner"), names.end());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Базы успешно заменены."});
}

TEST_F(DosImportTest, ABaseHeldSharedIsLeftAsItIsAndNamed) {
  WriteYear();
  const std::vector<std::string> before = Field(30, "B_CODE");
  // Without this, a base that was empty or failed to open would pass the comparison after the run.
  ASSERT_FALSE(before.empty());
  {
    SetSysVarLogical(SysVar::IsMono, false);
    // The base stays in shared use while the import runs, which keeps it from being replaced. The
    // block ends the use before Field opens the base again.
    CTableUseScope held(30, 1);
    ASSERT_TRUE(held.Open(false));
    Run(1);
  }
  EXPECT_EQ(Field(30, "B_CODE"), before);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("TALM: база занята"), std::string::npos) << Messages()[0];
  EXPECT_FALSE(SysVarLogical(SysVar::IsMono));
}

TEST_F(DosImportTest, NoFileNamesTheFolderAndNoFolderDoesNothing) {
  Run(2);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Файлы DOS-версии не найдены в папке " +
                                                 plat::AnsiToUtf8(dos_)});
  // With the folder setting empty the import ends silently, unlike the run above, where the folder
  // is set but holds no files and is named in the message.
  SetAcctSetting(AcctSetting::DOS_DIR, CValue(std::string()));
  Run(1);
  EXPECT_TRUE(Messages().empty());
  // Run doesn't clear the choices, so one from the first run may still be recorded here.
  EXPECT_TRUE(ui_->choices.empty() || ui_->choices.size() == 1u);
}

TEST(DosLiteralTest, OnlyLiteralsPass) {
  // Text literals may be joined by "+", but numbers may not: 'a'+"b" passes and 1+1 fails. A quote
  // of the other kind may stand inside a text, an empty value counts as a literal, and an unclosed
  // quote or a bare name does not.
  const std::pair<const char*, bool> cases[] = {
      {"'50.1'", true}, {"\"a'b\"", true}, {"12.5", true}, {"-3", true}, {".T.", true},
      {"{15.03.2004}", true}, {"'a'+\"b\"", true}, {"", true},
      {"FERASE('X')", false}, {"'a'+X()", false}, {"1+1", false}, {"'open", false}, {"A", false}};
  for (auto [text, literal] : cases) EXPECT_EQ(IsDosLiteral(text), literal) << text;
}

}  // namespace
