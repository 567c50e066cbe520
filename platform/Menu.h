#pragma once
// Menus as plain data: what the program builds and the GUI renders into its
// menu bar. A menu is a list of items; an item runs a command, is a
// separator, or opens a sub-menu. A sub-menu item names a slot of the
// menu's MenuSlots and never owns what is there: the slots own their menus,
// one each, so a sub-menu shared by two items exists once, and destroying a
// slot leaves nothing pointing at a freed menu (an item naming an empty slot
// simply opens nothing).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct MenuItem {
  enum class Kind { kCommand, kSeparator, kSubMenu };
  Kind kind = Kind::kCommand;
  int command = 0;   // command items
  int slot = -1;     // sub-menu items
  std::string text;  // CP1251
};

class Menu {
 public:
  void AppendCommand(int command, std::string_view text);
  void AppendSeparator();
  void AppendSubMenu(int slot, std::string_view text);
  // The command of the item at pos, -1 for a sub-menu item, 0 for a
  // separator or a position past the end.
  int ItemId(std::size_t pos) const;
  // False when there is no item at pos.
  bool RemoveAt(std::size_t pos);
  std::size_t Count() const { return items_.size(); }
  const std::vector<MenuItem>& Items() const { return items_; }

 private:
  std::vector<MenuItem> items_;
};

// The sub-menus, one optional menu per slot.
class MenuSlots {
 public:
  std::size_t Count() const { return slots_.size(); }
  // Slots past count are destroyed; new ones hold no menu.
  void Resize(std::size_t count) { slots_.resize(count); }
  // Null for an empty slot or one out of range.
  Menu* At(std::size_t slot) { return slot < slots_.size() ? slots_[slot].get() : nullptr; }
  const Menu* At(std::size_t slot) const {
    return slot < slots_.size() ? slots_[slot].get() : nullptr;
  }
  // An empty menu in the slot, replacing what was there; null out of range.
  Menu* Create(std::size_t slot);
  void Destroy(std::size_t slot) {
    if (slot < slots_.size()) slots_[slot].reset();
  }

 private:
  std::vector<std::unique_ptr<Menu>> slots_;
};

}  // namespace plat
