/*
 * Builds menus as item lists and manages the slots that sub-menu items refer to by number, so an
 * item may be appended before its slot holds a menu.
 */
#include "platform/Menu.h"

namespace plat {

void Menu::AppendCommand(int command, std::string_view text) {
  items_.push_back({MenuItem::Kind::kCommand, command, -1, std::string(text)});
}

void Menu::AppendSeparator() { items_.push_back({MenuItem::Kind::kSeparator, 0, -1, {}}); }

void Menu::AppendSubMenu(int slot, std::string_view text) {
  items_.push_back({MenuItem::Kind::kSubMenu, 0, slot, std::string(text)});
}

int Menu::ItemId(std::size_t pos) const {
  if (pos >= items_.size()) return 0;
  switch (items_[pos].kind) {
    case MenuItem::Kind::kCommand: return items_[pos].command;
    case MenuItem::Kind::kSubMenu: return -1;
    case MenuItem::Kind::kSeparator: break;
  }
  return 0;
}

bool Menu::RemoveAt(std::size_t pos) {
  if (pos >= items_.size()) return false;
  // Later items move down by one, which shifts their positions.
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
  return true;
}

Menu* MenuSlots::Create(std::size_t slot) {
  if (slot >= slots_.size()) return nullptr;
  // Frees the slot's former menu, so pointers to it become invalid.
  slots_[slot] = std::make_unique<Menu>();
  return slots_[slot].get();
}

}  // namespace plat
