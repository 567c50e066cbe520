// The run-time menus built from fixture bases 4 and 5: the bar, shared
// sub-menus, the command and popup lists, failures, cycles and rebuilds.
#include "app/MenuHandler.h"
#include "app/SystemApp.h"
#include "core/Format.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// A menu row: number, level, caption, and optional conditions and help flag.
struct M {
  // Also fixes the slot: menu 1 is built in slot 0, menu 7 in slot 6.
  int id;
  // Level 1 puts the menu on the bar; level 0 builds it for use as a sub-menu only.
  int level;
  std::string name;
  // An empty condition keeps the menu; .F. in either one leaves it out.
  std::string inc = "", rInc = "", help = "T";
};
// An item row: menu key, position, command or sub-menu number, text.
struct I {
  // Must equal MenuKey of the menu's number, so "01" and not "1"; otherwise the item belongs to no
  // menu.
  std::string menu;
  int npp;
  // The tests use numbers from 33000 up for commands and small ones for sub-menus.
  int id;
  std::string text;
  // A part of T adds a separator after the item. The text in post is compiled into the command's
  // m_beforeCode.
  std::string part = "F", rInc = "", post = "", prompt = "";
};

class MenusTest : public AppTest {
 protected:
  // withHelp adds M_HLP.
  void Write(const std::vector<M>& menus, const std::vector<I>& items, bool withHelp = true) {
    Row m4 = Base("04", "MENU", "|n| Sys_Dir + 'MENU'");
    Row m5 = Base("05", "MENUITEM", "|n| Sys_Dir + 'MENUITEM'", "2");
    WriteBases({Base("01", "BASES"), m4, m5});
    std::vector<TestField> mf{{"M_INC", "C", 40, 0}, {"M_ID", "C", 3, 0}, {"M_LEVEL", "N", 1, 0},
                              {"M_NAME", "C", 20, 0}, {"R_INC", "C", 40, 0}};
    // Without help the field is missing from the file altogether, not just empty, so the row below
    // must not name it either.
    if (withHelp) mf.push_back({"M_HLP", "L", 1, 0});
    std::vector<Row> mr;
    for (const M& m : menus) {
      Row r{{"M_INC", m.inc}, {"M_ID", MenuKey(m.id)}, {"M_LEVEL", std::to_string(m.level)},
            {"M_NAME", m.name}, {"R_INC", m.rInc}};
      if (withHelp) r.push_back({"M_HLP", m.help});
      mr.push_back(r);
    }
    MakeTable("C:\\MENU.DBF", mf, mr);
    MakeIndex("C:\\MENU.DBF", "C:\\MENU.NTX", "M_ID");
    std::vector<Row> ir;
    // The position is text in the index, so it is padded to three digits: 002 sorts before 010,
    // while a bare 2 would come after 10.
    for (const I& i : items)
      ir.push_back({{"M_ID", i.menu}, {"M_NPP", FormatZeroPadded(static_cast<std::uint32_t>(i.npp), 3, '0')}, {"S_ID", std::to_string(i.id)},
                    {"S_NAME", i.text}, {"M_PART", i.part}, {"R_INC", i.rInc},
                    {"S_ALLOW", "T"}, {"S_BPOST", i.post}, {"S_PROMPT", i.prompt}});
    MakeTable("C:\\MENUITEM.DBF",
              {{"M_ID", "C", 3, 0}, {"M_NPP", "C", 3, 0}, {"M_INC", "C", 40, 0}, {"S_ID", "N", 5, 0},
               {"S_NAME", "C", 30, 0}, {"M_PART", "L", 1, 0}, {"S_ALLOW", "L", 1, 0},
               {"TAB_ALLOW", "L", 1, 0}, {"S_BPOST", "C", 40, 0}, {"S_PROMPT", "C", 40, 0},
               {"R_INC", "C", 40, 0}},
              ir);
    MakeIndex("C:\\MENUITEM.DBF", "C:\\MENUITEM.NTX", "M_ID");
    MakeIndex("C:\\MENUITEM.DBF", "C:\\MENUITEM_.NTX", "M_ID+M_NPP");
  }
  // The menus are built only if the register has loaded, since bases 4 and 5 are found through it.
  bool Build() { return app_.LoadBasesRegister() && app_.CreateMainMenu(); }
  // "caption=slot" for each drop-down of the bar.
  std::vector<std::string> Bar() const {
    // The slot is shown beside the caption because it does not follow from the place on the bar: a
    // menu left out leaves a gap in the numbers.
    std::vector<std::string> out;
    for (const plat::MenuItem& i : app_.m_mainMenu.Items())
      out.push_back(i.text + "=" + std::to_string(i.slot));
    return out;
  }
  int CountOf(int id) const {
    // Counts entries and not just presence, so a command listed twice by mistake is noticed.
    int n = 0;
    for (const CMenuCmd& c : app_.m_commands) n += c.HasId(id);
    return n;
  }
  // The texts of the cycle messages shown.
  std::vector<std::string> CycleMessages() {
    // The messages differ in the menu numbers they name, so they are recognised by their first
    // five characters.
    const std::string head = plat::LoadString(kMsgMenuCycle).substr(0, 5);
    std::vector<std::string> out;
    for (const auto& m : ui_->messages)
      if (m.text.rfind(head, 0) == 0) out.push_back(m.text);
    return out;
  }

  CSystemApp app_;
};

using Ids = std::vector<int>;
using Texts = std::vector<std::string>;

}  // namespace

TEST_F(MenusTest, BuildsTheBarSharedSubMenusOnceAndTheLists) {
  Write({{1, 1, "File"},
         {2, 1, "Windows", "", "", "F"},
         {3, 0, "Shared"},
         {4, 1, "Off by R_INC", "", ".F."},
         {5, 1, "Off by M_INC", ".F."},
         {6, 0, "Context"}},
        {{"01", 1, 33001, "Open", "T", "", "", "Opens"},
         {"01", 2, 3, "More"},
         {"01", 3, 33002, "Bad block", "F", "", "(("},
         {"01", 4, 33003, "Left out", "F", ".F."},
         {"02", 1, 33010, "Tile", "F", "", "1 + 1"},
         {"02", 2, 3, "More too"},
         {"03", 1, 33020, "Shared one"},
         {"03", 2, 33021, "Shared two"},
         {"04", 1, 33030, "Hidden"},
         {"05", 1, 33031, "Hidden"},
         {"06", 1, 33001, "Open again", "F", "", "", "Second"}});
  // The build succeeds in spite of the item block that does not compile.
  ASSERT_TRUE(Build());
  EXPECT_EQ(Bar(), (Texts{"File=0", "Windows=1"}));
  EXPECT_EQ(app_.WindowMenuSlot(), 1);
  // One slot for each number up to the highest, 6; the excluded menus 4 and 5 keep theirs.
  ASSERT_EQ(app_.m_subMenus.Count(), 6u);
  // Level 0 is built but kept off the bar; excluded rows build nothing.
  EXPECT_NE(app_.m_subMenus.At(2), nullptr);
  EXPECT_NE(app_.m_subMenus.At(5), nullptr);
  EXPECT_EQ(app_.FindPopup(4), nullptr);
  EXPECT_EQ(app_.FindPopup(5), nullptr);
  ASSERT_NE(app_.FindPopup(1), nullptr);
  // The separator after "Open" is not listed; the sub-menu item is -1.
  EXPECT_EQ(app_.FindPopup(1)->m_itemIds, (Ids{33001, -1, 33002}));
  // Open, its separator, More and Bad block; the item with R_INC .F. is not there.
  EXPECT_EQ(app_.m_subMenus.At(0)->Count(), 4u);
  // The popup entry points at the very menu in the slot, not at a copy.
  EXPECT_EQ(app_.FindPopup(1)->m_pMenu, app_.m_subMenus.At(0));
  EXPECT_EQ(app_.FindPopup(2)->m_help, 0);
  EXPECT_EQ(app_.FindPopup(3)->m_help, 1);
  // The shared menu's commands have one entry each; the same id in two
  // popups gives two, and the first is found.
  EXPECT_EQ(CountOf(33020), 1);
  EXPECT_EQ(CountOf(33021), 1);
  EXPECT_EQ(CountOf(33003), 0);
  EXPECT_EQ(CountOf(33001), 2);
  // Menu 6 lists the same command with the prompt Second; the entry made first, from menu 1,
  // answers.
  EXPECT_EQ(app_.FindCommand(33001)->m_prompt, "Opens");
  EXPECT_EQ(app_.FindCommand(33001)->m_windowAllow, 1);
  EXPECT_TRUE(EvalHasCode(app_.FindCommand(33010)->m_beforeCode));
  // A block that does not compile stays empty, is reported, and the build goes on.
  EXPECT_FALSE(EvalHasCode(app_.FindCommand(33002)->m_beforeCode));
  EXPECT_FALSE(ui_->messages.empty());
}

TEST_F(MenusTest, AFailedPopupStaysOffTheBarAndRowsWithoutASlotArePassedOver) {
  // Menu 0 would need a slot before the first, so it is skipped with its items. Menus 1 and 2 open
  // numbers without a slot, 0 and 9, the highest being 5. Menu 4 fails for want of items.
  Write({{0, 1, "Zero"},
         {1, 1, "Opens zero"},
         {2, 1, "Opens beyond"},
         {3, 1, "Good"},
         {4, 1, "No items"},
         {5, 0, "Last"}},
        {{"00", 1, 33000, "Zero item"},
         {"01", 1, 33001, "Kept"},
         {"01", 2, 0, "Zero"},
         {"02", 1, 9, "Beyond"},
         {"03", 1, 33003, "Good"},
         {"05", 1, 33005, "Last"}});
  // A popup that fails does not fail the whole build.
  ASSERT_TRUE(Build());
  EXPECT_EQ(Bar(), (Texts{"Good=2"}));
  // The failed popup keeps what was appended before the failure.
  ASSERT_NE(app_.m_subMenus.At(0), nullptr);
  EXPECT_EQ(app_.m_subMenus.At(0)->ItemId(0), 33001);
  EXPECT_EQ(CountOf(33001), 1);
  EXPECT_EQ(CountOf(33000), 0);
}

TEST_F(MenusTest, ACycleIsRefusedWithItsMessageOnBuildAndRebuild) {
  // Menu 1 opens itself. Menu 2 opens 3, which leads back to 2 while 2 is still being built; 3 is
  // refused, and 2 fails with it.
  Write({{1, 1, "Self"}, {2, 1, "Two"}, {3, 0, "Three"}, {4, 1, "Good"}},
        {{"01", 1, 1, "Itself"},
         {"02", 1, 3, "To three"},
         {"03", 1, 33030, "Three"},
         {"03", 2, 2, "Back to two"},
         {"04", 1, 3, "Three from four"}});
  ASSERT_TRUE(Build());
  // The first number is the menu that holds the offending item, the second the one it tries to
  // open.
  const std::string self = plat::LoadTemplate(kMsgMenuCycle, {1, 1});
  const std::string back = plat::LoadTemplate(kMsgMenuCycle, {3, 2});
  EXPECT_EQ(CycleMessages(), (Texts{self, back}));
  // Menu 4 reuses the (failed) menu 3 as it stands in its slot.
  EXPECT_EQ(Bar(), (Texts{"Good=3"}));
  const std::size_t commands = app_.m_commands.size();
  app_.RebuildMenus();
  // The rebuild meets both cycles again and reports them in the same order, after the two messages
  // already recorded.
  EXPECT_EQ(CycleMessages(), (Texts{self, back, self, back}));
  EXPECT_EQ(Bar(), (Texts{"Good=3"}));
  // An equal count shows that the old entries were dropped and not joined by a second set.
  EXPECT_EQ(app_.m_commands.size(), commands);
}

TEST_F(MenusTest, RebuildKeepsTheBoundWindowCounts) {
  Write({{1, 1, "File"}, {2, 1, "Windows"}, {3, 0, "Shared"}},
        {{"01", 1, 33001, "Open"},
         {"01", 2, 3, "More"},
         {"02", 1, 3, "More"},
         {"03", 1, 33020, "Shared"}});
  ASSERT_TRUE(Build());
  // Set by hand, as if windows had bound these commands; the menu bases do not hold such counts,
  // so the rebuild has to carry them over by command number.
  app_.FindCommand(33020)->m_boundWindows = 2;
  app_.FindCommand(33001)->m_boundWindows = 1;
  app_.RebuildMenus();
  EXPECT_EQ(Bar(), (Texts{"File=0", "Windows=1"}));
  // Two entries, although Shared hangs under both File and Windows.
  EXPECT_EQ(app_.m_commands.size(), 2u);
  EXPECT_EQ(app_.FindCommand(33020)->m_boundWindows, 2);
  EXPECT_EQ(app_.FindCommand(33001)->m_boundWindows, 1);
  // Destroying a popup takes its sub-menus and their commands with it.
  app_.DestroySubMenu(1);
  // The 1 passed is a slot, that of menu 2. Its sub-menu, menu 3, is gone from slot 2 even though
  // File opens it too.
  EXPECT_EQ(app_.m_subMenus.At(2), nullptr);
  EXPECT_EQ(app_.FindCommand(33020), nullptr);
  // The popup's entry stays in the list, with its menu pointer cleared.
  EXPECT_EQ(app_.FindPopup(3)->m_pMenu, nullptr);
  // Menu 1 was not destroyed, so its own command remains.
  EXPECT_NE(app_.FindCommand(33001), nullptr);
}

TEST_F(MenusTest, MenuKeysHaveAtLeastTwoDigitsAndHelpFlagsDefaultToTrue) {
  // The last argument leaves out M_HLP, so both help flags must come from the default, 1.
  Write({{7, 1, "Seven"}, {100, 1, "Hundred"}},
        {{"07", 1, 33007, "Seven"}, {"100", 1, 33100, "Hundred"}}, false);
  ASSERT_TRUE(Build());
  EXPECT_EQ(MenuKey(7), "07");
  EXPECT_EQ(MenuKey(100), "100");
  EXPECT_EQ(Bar(), (Texts{"Seven=6", "Hundred=99"}));
  // Two menus, but the slots run up to the highest number, 100; the unused ones between have no
  // popup entry.
  EXPECT_EQ(app_.m_subMenus.Count(), 100u);
  EXPECT_EQ(app_.FindPopup(7)->m_help, 1);
  EXPECT_EQ(app_.FindPopup(100)->m_help, 1);
  EXPECT_EQ(app_.FindPopup(8), nullptr);
}

TEST_F(MenusTest, MissingMenuBasesFailTheLoad) {
  // Base 5 is not registered. Loading the register does not mind; the menu build does, and it
  // leaves the bar empty.
  WriteBases({Base("01", "BASES"), Base("04", "MENU", "|n| Sys_Dir + 'MENU'")});
  EXPECT_TRUE(app_.LoadBasesRegister());
  EXPECT_FALSE(app_.CreateMainMenu());
  EXPECT_EQ(app_.m_mainMenu.Count(), 0u);
}
