// The application's run-time menus: built from bases 4 and 5 into the main
// menu, the sub-menu slots and the command list, then indexed into the popup
// list; rebuilt after the menu bases change; destroyed slot by slot.
#include <set>
#include <utility>

#include "app/MenuHandler.h"
#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"

namespace {

// Goes depth first, destroying the menus a slot opens before the slot itself. The visited set ends
// cycles: if slot 0 opens slot 1 and slot 1 opens slot 0, the second visit to 0 returns at once,
// then 1 and 0 are destroyed.
void DestroySlot(plat::MenuSlots& slots, std::vector<CMenuCmd>& commands, std::size_t slot,
                 std::set<std::size_t>& visited) {
  const plat::Menu* menu = slots.At(slot);
  if (!menu || !visited.insert(slot).second) return;
  for (const plat::MenuItem& item : menu->Items()) {
    if (item.kind == plat::MenuItem::Kind::kSubMenu && item.slot >= 0) {
      DestroySlot(slots, commands, static_cast<std::size_t>(item.slot), visited);
    } else if (item.kind == plat::MenuItem::Kind::kCommand) {
      for (auto it = commands.begin(); it != commands.end(); ++it)
        if (it->HasId(item.command)) {
          // Each item takes one entry out of the list; the loop must stop here, since the erase
          // invalidates the iterator.
          commands.erase(it);
          break;
        }
    }
  }
  slots.Destroy(slot);
}

}  // namespace

bool CSystemApp::CreateMainMenu() {
  m_mainMenu = plat::Menu();
  return LoadMenus(m_mainMenu);
}

bool CSystemApp::LoadMenus(plat::Menu& menu) {
  // The scope has to last until the end of the method, because IndexPopupMenus still seeks in the
  // menus table.
  CTableUseScope scope(CMenuHandler::kBase, 1);
  scope.Add(CMenuItemHandler::kBase, 2, true);
  if (!scope.Open(false, false, false)) return false;
  CDbTable* menus = GetTable(CMenuHandler::kBase);
  auto* handler = menus ? dynamic_cast<CMenuHandler*>(menus->m_pHandler) : nullptr;
  if (!handler || !handler->BuildMenus(m_subMenus, menu, m_commands)) return false;
  IndexPopupMenus(handler);
  return true;
}

void CSystemApp::RebuildMenus() {
  // Destroying the slots erases their commands, so the counts are kept by id and put back after
  // the load; a command that is gone from the bases loses its count.
  std::vector<std::pair<int, std::int16_t>> bound;
  for (const CMenuCmd& c : m_commands)
    if (c.m_boundWindows > 0) bound.emplace_back(c.m_id, c.m_boundWindows);
  const std::size_t slots = m_subMenus.Count();
  // A slot already destroyed through a menu that opens it is found empty and passed over.
  for (std::size_t i = 0; i < slots; ++i) DestroySubMenu(static_cast<int>(i));
  for (std::size_t n = m_mainMenu.Count(); n > 0; --n) m_mainMenu.RemoveAt(0);
  m_popups.clear();
  LoadMenus(m_mainMenu);
  for (const auto& [id, count] : bound)
    if (CMenuCmd* c = FindCommand(id)) c->m_boundWindows = count;
}

// A negative slot stands for no menu and counts as done. The walk can empty several slots, so
// afterwards all popup entries are compared with their slots, not just the one asked for.
bool CSystemApp::DestroySubMenu(int slot) {
  if (slot < 0) return true;
  std::set<std::size_t> visited;
  DestroySlot(m_subMenus, m_commands, static_cast<std::size_t>(slot), visited);
  // No popup entry keeps pointing at a destroyed menu.
  for (std::size_t i = 0; i < m_popups.size(); ++i)
    if (m_popups[i].m_pMenu != m_subMenus.At(i)) m_popups[i].m_pMenu = nullptr;
  return true;
}

// Entry i describes slot i, whose menu number is i + 1: slot 0 holds menu 1. An empty slot keeps a
// blank entry, so that both lists share their indexes, as DestroySubMenu needs.
void CSystemApp::IndexPopupMenus(CMenuHandler* handler) {
  std::vector<CPopupEntry>& popups = m_popups;
  popups.assign(m_subMenus.Count(), CPopupEntry());
  CDbTable* table = handler ? handler->m_pTable : nullptr;
  for (std::size_t i = 0; i < popups.size(); ++i) {
    plat::Menu* menu = m_subMenus.At(i);
    if (!menu) continue;
    CPopupEntry& entry = popups[i];
    const int number = static_cast<int>(i) + 1;
    entry.m_number = number;
    entry.m_pMenu = menu;
    if (table && handler->m_helpField >= 0 && table->Seek(MenuKey(number)))
      entry.m_help = table->GetLogical(handler->m_helpField) ? 1 : 0;
    // Items with id 0 are left out; MapPopupHelpId searches the collected ids to find the popup
    // that a command belongs to.
    for (std::size_t pos = 0; pos < menu->Count(); ++pos)
      if (const int id = menu->ItemId(pos); id != 0) entry.m_itemIds.push_back(id);
  }
}

// The answer is also -1 when the second item of the bar is a plain command.
int CSystemApp::WindowMenuSlot() const {
  const auto& items = m_mainMenu.Items();
  return items.size() > 1 && items[1].kind == plat::MenuItem::Kind::kSubMenu ? items[1].slot : -1;
}
