// The register of bases: sizing, the two passes, the records skipped, the
// handlers by hook and by base number.
#include "app/FirmRegHandler.h"
#include "app/SystemApp.h"
#include "forms/BlankHandlers.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// An application whose hook claims the bases listed and records what the
// handler of base 3 finds of the other bases.
class HookApp : public CSystemApp {
 public:
  // Base numbers that the hook claims. Left empty, the hook claims nothing and the object merely
  // records the order of the calls.
  std::vector<int> claim;
  std::vector<int> asked;
  // Starts at -2 because FindTable gives -1 for an unknown alias, so a hook that was never asked
  // for base 3 can be told from one that asked and found nothing.
  int laterFound = -2;
  std::string laterAlias;
  bool CreateTableHandler(CDbTable* t) override {
    asked.push_back(t->GetTableNumber());
    if (t->GetTableNumber() == 3) {
      laterFound = FindTable("LATER");
      if (CDbTable* later = GetTable(20)) laterAlias = later->m_alias;
    }
    for (int n : claim)
      if (n == t->GetTableNumber()) {
        // The hook attaches the handler itself; returning true is what keeps the engine's own
        // choice for this base from applying.
        t->m_pHandler = new CTblHandler(t);
        return true;
      }
    return false;
  }
};

class BasesRegisterTest : public AppTest {
 protected:
  // The array is indexed by base number from 0, so its size is the highest loaded number plus one.
  int Size() const { return static_cast<int>(GetTableArray().size()); }
  static std::string Alias(int n) { return GetTable(n) ? GetTable(n)->m_alias : "<none>"; }
};

}  // namespace

// Bases 5 and 40 carry conditions that come out false, one a plain constant and one a comparison
// to evaluate. Base 20 has a condition that holds, so a filled BS_INC alone does not exclude a
// record.
TEST_F(BasesRegisterTest, SizesByTheLastApplyingRecordAndSkipsTheOthersInBothPasses) {
  Row off = Base("05", "OFF");
  off.push_back({"BS_INC", ".F."});
  Row lastOff = Base("40", "LASTOFF");
  lastOff.push_back({"BS_INC", "1 = 2"});
  Row on = Base("20", "LATER");
  on.push_back({"BS_INC", "Sys_Dir = 'C:'"});
  WriteBases({Base("01", "BASES"), Base("03", "THREE"), off, on, lastOff});
  HookApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  // 20 + 1 slots: base 40 has the highest number, but its condition is false, so it must not
  // stretch the array.
  EXPECT_EQ(Size(), 21);
  EXPECT_EQ(Alias(1), "BASES");
  // Base 5 lies below 20, so it has a table object, yet its skipped record left the alias empty.
  EXPECT_EQ(Alias(5), "");
  EXPECT_EQ(Alias(20), "LATER");
  // Handlers are asked for in record order, and the skipped bases 5 and 40 never reach the hook.
  EXPECT_EQ(app.asked, (std::vector<int>{1, 3, 20}));
  // All aliases were stored before the first handler was asked for.
  EXPECT_EQ(app.laterFound, 20);
  EXPECT_EQ(app.laterAlias, "LATER");
  EXPECT_EQ(g_CurBase, 0);
  for (auto& t : GetTableArray()) EXPECT_FALSE(t->IsOpen());
}

// Base 7 fills many optional fields and one broken expression; base 8 leaves them out, to show the
// defaults and that loading goes on past the error.
TEST_F(BasesRegisterTest, StoresEachRecordsSettingsAndCompilesItsExpressions) {
  Row r = Base("07", "SEVEN", "|n| Sys_Dir + 'SEVEN'", "2");
  r.insert(r.end(), {{"BS_PART", "4"},
                     {"BS_PROMPT", std::string("Семь"_w)},
                     {"BS_SHARED", "T"},
                     {"BS_VER", "12.2"},
                     {"BS_VALID", "1 +"},
                     {"BDEL", ".T."}});
  Row n = Base("08", "EIGHT", "|n| Sys_Dir + 'EIGHT'");
  WriteBases({r, n});
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  CDbTable* t = GetTable(7);
  EXPECT_EQ(t->m_part, 4);
  EXPECT_EQ(t->m_title, "Семь"_w);
  EXPECT_TRUE(t->m_shared);
  EXPECT_TRUE(t->m_sharedWanted);
  EXPECT_FALSE(GetTable(8)->m_shared);
  EXPECT_EQ(t->m_ownIndexCount, 2);
  EXPECT_DOUBLE_EQ(t->m_version, 12.2);
  EXPECT_EQ(t->GetFilePath(0), "C:\\SEVEN");
  // BDEL was given and compiled, while no append condition stands in the record, so that member
  // stays without code and without a message.
  EXPECT_TRUE(EvalHasCode(t->m_deleteCheck));
  EXPECT_FALSE(EvalHasCode(t->m_appendCheck));
  // The open condition did not compile: reported, and it keeps the failed
  // mark, so the base never opens; the next record still loaded.
  EXPECT_TRUE(EvalHasFailed(t->m_validCode));
  // One message for the one bad expression, "1 +"; a second would mean that a good field had
  // failed as well.
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(GetTable(8)->GetFilePath(0), "C:\\EIGHT");
}

// The neighbours 9 and 11 are there to catch a range test in place of an exact match on the
// number.
TEST_F(BasesRegisterTest, GivesTheNulCheckOnlyToBaseTen) {
  WriteBases({Base("09", "NINE"), Base("10", "TEN"), Base("11", "ELEVEN")});
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  EXPECT_FALSE(GetTable(9)->m_nulCheck);
  EXPECT_TRUE(GetTable(10)->m_nulCheck);
  EXPECT_FALSE(GetTable(11)->m_nulCheck);
}

TEST_F(BasesRegisterTest, TheEngineChoosesHandlersByBaseNumberUnlessTheHookClaims) {
  WriteBases({Base("08", "USERS"), Base("09", "FIRMS"), Base("12", "VARS"), Base("15", "BLANKS"),
              Base("16", "ITEMS"), Base("30", "ACCT")});
  {
    // A plain application claims nothing, so this load shows the engine's own choice: 9, 15 and 16
    // get their special handlers, 12 and 30 get none.
    CSystemApp app;
    ASSERT_TRUE(app.LoadBasesRegister());
    EXPECT_NE(dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler), nullptr);
    EXPECT_EQ(GetTable(9)->m_pHandler->m_pTable, GetTable(9));
    EXPECT_NE(dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler), nullptr);
    EXPECT_EQ(GetTable(15)->m_pHandler->m_pTable, GetTable(15));
    EXPECT_NE(dynamic_cast<CBlankItemHandler*>(GetTable(16)->m_pHandler), nullptr);
    EXPECT_EQ(GetTable(16)->m_pHandler->m_pTable, GetTable(16));
    EXPECT_EQ(GetTable(12)->m_pHandler, nullptr);
    EXPECT_EQ(GetTable(30)->m_pHandler, nullptr);
  }
  HookApp app;
  // Base 9 has an engine handler to displace and base 30 has none, so both effects of a claim are
  // seen. Base 15 is not claimed and must still get the engine's handler.
  app.claim = {9, 30};
  ASSERT_TRUE(app.LoadBasesRegister());
  CTblHandler* h = GetTable(9)->m_pHandler;
  ASSERT_NE(h, nullptr);
  // Non-null but not a CFirmRegHandler: the hook's plain CTblHandler stands in its place.
  EXPECT_EQ(dynamic_cast<CFirmRegHandler*>(h), nullptr);
  EXPECT_NE(GetTable(30)->m_pHandler, nullptr);
  EXPECT_NE(dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler), nullptr);
}

TEST_F(BasesRegisterTest, ALaterRecordOfTheSameBaseWins) {
  WriteBases({Base("09", "FIRST", "|n| 'C:\\A'"), Base("09", "SECOND", "|n| 'C:\\B'")});
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  EXPECT_EQ(Alias(9), "SECOND");
  // The path expression is replaced along with the alias, so nothing of the first record's path is
  // left behind.
  EXPECT_EQ(GetTable(9)->GetFilePath(0), "C:\\B");
  EXPECT_NE(dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler), nullptr);
  // The hook is asked again for the later record; what the earlier one
  // attached is freed (the leak check of the sanitizer build sees it).
  HookApp hook;
  hook.claim = {9};
  ASSERT_TRUE(hook.LoadBasesRegister());
  EXPECT_EQ(hook.asked, (std::vector<int>{9, 9}));
  EXPECT_EQ(dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler), nullptr);
}

// The bad numbers stand before the good one, so a record that is refused must not end the pass
// either.
TEST_F(BasesRegisterTest, NumbersOutOfRangeOrNotNumbersAreSkipped) {
  WriteBases({Base("-1", "MINUS"), Base("0", "ZERO"), Base("300", "BIG"), Base("AB", "TEXT"),
              Base("50", "LAST")});
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  // 50 + 1: base 300 is refused before it can count towards the size.
  EXPECT_EQ(Size(), 51);
  EXPECT_EQ(Alias(0), "");
  EXPECT_EQ(Alias(50), "LAST");
  EXPECT_EQ(FindTable("MINUS"), -1);
  EXPECT_EQ(FindTable("BIG"), -1);
  EXPECT_EQ(FindTable("TEXT"), -1);
}

TEST_F(BasesRegisterTest, AMissingRegisterGives541AndFalse) {
  CSystemApp app;
  EXPECT_FALSE(app.LoadBasesRegister());
  ASSERT_EQ(ui_->messages.size(), 1u);
  // rfind with position 0 makes this a test of how the text begins; what follows the template's
  // text in the message is left open.
  EXPECT_EQ(ui_->messages[0].text.rfind(plat::LoadTemplate(541, {""}), 0), 0u)
      << ui_->messages[0].text;
  // Even after the failed load, slots 0 and 1 exist and base 1 keeps the alias BASES.
  EXPECT_EQ(Size(), 2);
  EXPECT_EQ(Alias(1), "BASES");
}

// Table pointers are handed out raw, so a reset under an open base would leave its users with a
// dead object. The reset must refuse, and so must a new load of the register.
TEST_F(BasesRegisterTest, TheRegistryIsNotResetWhileABaseIsOpen) {
  WriteBases({Base("01", "BASES", "|n| Sys_Dir + 'BASES'")});
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  CDbTable* t = GetTable(1);
  ASSERT_NE(t->Open("C:\\BASES", "BASES", false, true, 0), 0);
  EXPECT_FALSE(ResetTables(0));
  // The same address, not just the same alias: the refused reset did not rebuild the object.
  EXPECT_EQ(GetTable(1), t);
  EXPECT_FALSE(app.LoadBasesRegister());
  // Closing the table lifts the refusal, which shows that the open state was the cause.
  t->Close();
  EXPECT_TRUE(ResetTables(0));
}
