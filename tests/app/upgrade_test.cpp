// The engine's upgrade step over a converted file's records: variables made
// unique in upper case, old form sizes multiplied, form cells made white,
// counter codes upper-cased; the application's own step first.
#include "app/SystemApp.h"
#include "app/UpgradeSystemTable.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {

// Plays the application's part in an upgrade. Claim and fail are independent, so a test can report
// a failure with or without taking the table over. The failed flag is only ever set here, never
// cleared.
class ClaimingApp : public CSystemApp {
 public:
  bool claim = false;
  bool fail = false;
  int asked = 0;
  bool UpgradeTable(CDbTable*, int, double, double, bool* failed) override {
    ++asked;
    if (fail) *failed = true;
    return claim;
  }
};

// The last two members have defaults, so a row that compares a single field can end after its
// expected texts.
struct Case {
  const char* name;
  int base;
  double oldVersion;
  std::vector<TestField> fields;
  std::vector<Row> rows;
  const char* index;  // "" for none
  bool ok;
  const char* field;  // the field whose texts are compared, in file order
  std::vector<std::string> after;
  const char* second = "";  // a second field compared
  std::vector<std::string> secondAfter = {};
};

class UpgradeTest : public AppTest {
 protected:
  // Builds TEMP from the case, upgrades it from the case's old version to 12.2 and returns the
  // result. The expected values in the case are not looked at here; comparing them is left to the
  // test.
  bool Run(const Case& c) {
    MakeTable("C:\\TEMP.DBF", c.fields, c.rows);
    // An empty index text means that no NTX file is made and the table is opened without one.
    const bool indexed = *c.index != 0;
    if (indexed) MakeIndex("C:\\TEMP.DBF", "C:\\TEMP.NTX", c.index);
    CDbTable t;
    EXPECT_NE(t.Open("C:\\TEMP", "TEMP", false, false, indexed ? 1 : 0), 0);
    const bool ok = UpgradeSystemTable(&t, c.base, 12.2, c.oldVersion);
    // Closed before returning, because the callers read the columns from the file afterwards.
    t.Close();
    return ok;
  }
  // UpgradeSystemTable is not given this object, yet its hook is called: creating the application
  // is enough for the upgrade to find it.
  ClaimingApp app_;
};

const std::vector<TestField> kVars = {{"VAR_NAME", "C", 10, 0}, {"VAR_VALUE", "C", 20, 0},
                                      {"VAR_TIME", "L", 1, 0}};
const std::vector<TestField> kHeads = {{"CODE", "C", 4, 0}, {"WIDTH", "N", 6, 0},
                                       {"HEIGHT", "N", 6, 0}};
const std::vector<TestField> kCells = {{"CODE", "C", 4, 0}, {"N_PP", "C", 6, 0},
                                       {"SIZE", "N", 5, 0}, {"BKCLR", "N", 8, 0}};

}  // namespace

TEST_F(UpgradeTest, EachSystemBaseGetsItsStep) {
  // Sizes grow tenfold below 12.0 only: a width of 100 becomes 1000, while 999 in a field three
  // wide would need four digits, so the step fails and 999 stays. Cells stop growing at code A,
  // the first without a star. White, 16777215, goes only into an empty BKCLR: the cell that holds
  // 255 keeps it, and so does the one with N_PP 12 its blank.
  const Case cases[] = {
      {"variables: one upper-case name with the later value", 14, 12.0, kVars,
       {{{"VAR_NAME", "ABC"}, {"VAR_VALUE", "1"}}, {{"VAR_NAME", "x"}, {"VAR_VALUE", "2"}},
        {{"VAR_NAME", "abc"}, {"VAR_VALUE", "3"}}},
       "VAR_NAME", true, "VAR_NAME", {"ABC", "X"}, "VAR_VALUE", {"3", "2"}},
      {"variables: a timed first one keeps its value below 12.1", 14, 12.0, kVars,
       {{{"VAR_NAME", "ABC"}, {"VAR_VALUE", "1"}, {"VAR_TIME", "T"}},
        {{"VAR_NAME", "abc"}, {"VAR_VALUE", "3"}}},
       "VAR_NAME", true, "VAR_NAME", {"ABC"}, "VAR_VALUE", {"1"}},
      {"variables: not from 12.1 on", 14, 12.1, kVars,
       {{{"VAR_NAME", "ABC"}, {"VAR_VALUE", "1"}, {"VAR_TIME", "T"}},
        {{"VAR_NAME", "abc"}, {"VAR_VALUE", "3"}}},
       "VAR_NAME", true, "VAR_NAME", {"ABC"}, "VAR_VALUE", {"3"}},
      {"form headers of code * grow tenfold below 12.0", 15, 11.0, kHeads,
       {{{"CODE", "*A"}, {"WIDTH", "100"}, {"HEIGHT", "5"}}, {{"CODE", "B"}, {"WIDTH", "100"}}},
       "", true, "WIDTH", {"1000", "100"}, "HEIGHT", {"50", ""}},
      {"form headers from 12.0 on stay", 15, 12.0, kHeads,
       {{{"CODE", "*A"}, {"WIDTH", "100"}}}, "", true, "WIDTH", {"100"}},
      {"a size that no longer fits fails", 15, 11.0, {{"CODE", "C", 4, 0}, {"WIDTH", "N", 3, 0}},
       {{{"CODE", "*A"}, {"WIDTH", "999"}}}, "", false, "WIDTH", {"999"}},
      {"form cells up to the first code without *", 16, 11.0, kCells,
       {{{"CODE", "*1"}, {"N_PP", "0102"}, {"SIZE", "5"}},
        {{"CODE", "*2"}, {"N_PP", "12"}, {"SIZE", "5"}},
        {{"CODE", "A"}, {"N_PP", "0102"}, {"SIZE", "5"}}},
       "CODE", true, "SIZE", {"50", "50", "5"}, "BKCLR", {"16777215", "", ""}},
      {"form cells from 12.0 only turn white", 16, 12.1, kCells,
       {{{"CODE", "*1"}, {"N_PP", "0102"}, {"SIZE", "5"}, {"BKCLR", "255"}},
        {{"CODE", "*2"}, {"N_PP", "0102"}, {"SIZE", "5"}}},
       "CODE", true, "SIZE", {"5", "5"}, "BKCLR", {"255", "16777215"}},
      {"counter codes are upper-cased", 17, 12.2, {{"D_CODE", "C", 10, 0}},
       {{{"D_CODE", "inv"}}, {{"D_CODE", "Bk_"}}}, "", true, "D_CODE", {"INV", "BK_"}},
      {"other bases are left alone", 18, 0, {{"CODE", "C", 6, 0}}, {{{"CODE", "a"}}}, "", true,
       "CODE", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c), c.ok);
    EXPECT_EQ(Column("C:\\TEMP.DBF", c.field), c.after);
    // An empty second name means that the case compares one field only.
    if (*c.second) {
      EXPECT_EQ(Column("C:\\TEMP.DBF", c.second), c.secondAfter);
    }
  }
}

TEST_F(UpgradeTest, TheApplicationsStepComesFirstAndMayTakeItAll) {
  const Case counters = {"", 17, 12.2, {{"D_CODE", "C", 10, 0}}, {{{"D_CODE", "inv"}}}, "", true,
                         "D_CODE", {}};
  // Once the application takes the table, the engine leaves "inv" alone; otherwise it goes on to
  // "INV". The application is asked exactly once either way.
  for (bool claim : {true, false}) {
    SCOPED_TRACE(claim);
    app_.claim = claim;
    app_.asked = 0;
    EXPECT_TRUE(Run(counters));
    EXPECT_EQ(app_.asked, 1);
    EXPECT_EQ(Column("C:\\TEMP.DBF", "D_CODE"), std::vector<std::string>{claim ? "inv" : "INV"});
  }
}

TEST_F(UpgradeTest, AFailureTheApplicationReportsFailsTheFile) {
  const Case counters = {"", 17, 12.2, {{"D_CODE", "C", 10, 0}}, {{{"D_CODE", "inv"}}}, "", true,
                         "D_CODE", {}};
  app_.fail = true;
  // With claim off the engine's own step would succeed on this table, as the test above shows, so
  // the false result comes from the application's report alone.
  for (bool claim : {true, false}) {
    SCOPED_TRACE(claim);
    app_.claim = claim;
    EXPECT_FALSE(Run(counters));
  }
}
