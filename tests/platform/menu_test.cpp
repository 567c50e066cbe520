/*
 * Checks menus held in numbered slots: items are looked up by position, separators report id 0 and
 * submenu items -1, and a submenu item stores a slot number rather than a pointer to its menu.
 */
#include <gtest/gtest.h>

#include "platform/Menu.h"

TEST(Menu, ItemIdsAndSlotsOwningTheirMenus) {
  plat::MenuSlots slots;
  slots.Resize(2);
  plat::Menu* sub = slots.Create(1);
  ASSERT_NE(sub, nullptr);
  sub->AppendCommand(33001, "Two");
  plat::Menu* top = slots.Create(0);
  top->AppendCommand(33000, "One");
  top->AppendSeparator();
  top->AppendSubMenu(1, "More");
  EXPECT_EQ(top->ItemId(0), 33000);
  EXPECT_EQ(top->ItemId(1), 0);
  EXPECT_EQ(top->ItemId(2), -1);
  EXPECT_EQ(top->ItemId(3), 0);
  // Two slots give the indexes 0 and 1, so 2 is refused with null.
  EXPECT_EQ(slots.Create(2), nullptr);
  // Destroying a slot leaves the item that names it opening nothing.
  slots.Destroy(1);
  EXPECT_EQ(slots.At(1), nullptr);
  EXPECT_EQ(top->Items()[2].slot, 1);
  EXPECT_TRUE(top->RemoveAt(0));
  EXPECT_FALSE(top->RemoveAt(5));
  EXPECT_EQ(top->Count(), 2u);
  slots.Resize(0);
  EXPECT_EQ(slots.At(0), nullptr);
}
