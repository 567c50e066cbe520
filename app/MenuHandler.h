#pragma once
// The handlers of the menus base (4: one row a menu) and the menu items
// base (5: one row an item) and the building of the run-time menus from
// them. A menu number k lives in slot k-1 of the sub-menu array and is built
// once, however many items open it. A chain of sub-menus that leads back to
// a menu still being built is refused like a number out of range, so the
// slots never contain themselves. The command list gets one entry for each
// command item appended.
#include <cstdint>
#include <string>
#include <vector>

#include "app/MenuData.h"
#include "db/TblHandler.h"
#include "platform/Menu.h"

// Message naming the two menus of a refused sub-menu cycle.
inline constexpr int kMsgMenuCycle = 1500;

class CMenuHandler : public CTblHandler {
 public:
  static constexpr int kBase = 4;
  explicit CMenuHandler(CDbTable* table) : CTblHandler(table) {}
  void BindFields() override;

  // Builds every included menu into the slots (sized to the number of the
  // last included row) and puts those with a level on mainMenu. False when
  // base 4 or 5 is not open.
  bool BuildMenus(plat::MenuSlots& subMenus, plat::Menu& mainMenu,
                  std::vector<CMenuCmd>& commands);
  // Both conditions of the current row hold (empty ones hold).
  bool IsIncluded() const;

  int m_incField = -1;
  int m_idField = -1;
  int m_levelField = -1;
  int m_nameField = -1;
  int m_rIncField = -1;
  int m_helpField = -1;
};

class CMenuItemHandler : public CTblHandler {
 public:
  static constexpr int kBase = 5;
  explicit CMenuItemHandler(CDbTable* table) : CTblHandler(table) {}
  void BindFields() override;

  // Builds menu number into its slot with the menus it opens; true at once
  // when the slot holds a menu already. False when the number has no item
  // rows, an item opens 0, a number beyond the slots or a menu on the chain
  // being built, or a sub-menu failed; the items appended before stay.
  bool BuildPopup(plat::MenuSlots& subMenus, int number, std::vector<CMenuCmd>& commands);

  int m_incField = -1;
  int m_idField = -1;
  int m_commandField = -1;
  int m_nameField = -1;
  int m_separatorField = -1;
  int m_allowPanelField = -1;
  int m_allowTableField = -1;
  int m_allowTextField = -1;
  int m_allowEditingField = -1;
  int m_allowReadOnlyField = -1;
  int m_dispField = -1;
  int m_beforeField = -1;
  int m_afterField = -1;
  int m_promptField = -1;
  int m_allowFormField = -1;
  int m_allowCodeField = -1;
  int m_orderField = -1;
  int m_delField = -1;
  int m_rIncField = -1;

 private:
  bool Build(plat::MenuSlots& subMenus, int number, std::vector<CMenuCmd>& commands);
  void AddCommand(unsigned id, std::vector<CMenuCmd>& commands) const;

  std::vector<int> m_building;  // the chain of menus being built, outermost first
};

// The key of menu number in both bases: at least two digits ("07", "100").
std::string MenuKey(int number);
