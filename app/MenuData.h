#pragma once
// The run-time menus as plain data: the command entries of the menu items
// that run commands, the popups with the command ids of their items, and the
// item states that a window binds while it is shown. The application keeps
// the command list and the popup list; windows look entries up by number.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CodeArray.h"
#include "platform/Menu.h"

// One command entry.
class CMenuCmd {
 public:
  CMenuCmd() = default;
  CMenuCmd(const CMenuCmd& other) { Assign(other); }
  CMenuCmd& operator=(const CMenuCmd& other) { return Assign(other); }
  virtual ~CMenuCmd() = default;

  CMenuCmd& Assign(const CMenuCmd& other);
  bool HasId(int id) const { return m_id == id; }

  CCodeArray m_dispCode;   // S_BDISP
  CCodeArray m_beforeCode; // S_BPOST
  CCodeArray m_afterCode;  // S_BNEXT
  CCodeArray m_allowCode;  // S_BALLOW
  CCodeArray m_delCode;    // S_BDEL
  std::string m_prompt;    // S_PROMPT
  int m_id = 0;            // S_ID
  // Shown windows whose item states name this command.
  std::int16_t m_boundWindows = 0;
  // The window number and the enabling of the latest window that bound it.
  std::uint8_t m_ownerWindow = 0;
  std::uint8_t m_windowAllow = 0;
  std::uint8_t m_allowPanel = 1;     // S_ALLOW
  std::uint8_t m_allowTable = 0;     // TAB_ALLOW
  std::uint8_t m_allowText = 0;      // TXT_ALLOW
  std::uint8_t m_allowEditing = 0;   // GET_ALLOW
  std::uint8_t m_allowReadOnly = 0;  // SAF_ALLOW
  std::uint8_t m_allowForm = 0;      // BLK_ALLOW
  std::uint8_t m_enabled = 0;        // as the frame's last menu update found it
};

// One popup of the popup list.
class CPopupEntry {
 public:
  CPopupEntry() = default;
  CPopupEntry(const CPopupEntry&) = default;
  CPopupEntry& operator=(const CPopupEntry&) = default;
  virtual ~CPopupEntry() = default;

  bool HasId(int number) const { return m_number == number; }

  // The command id of every item in menu order, -1 for an item that opens a
  // sub-menu; separators are not listed.
  std::vector<int> m_itemIds;
  plat::Menu* m_pMenu = nullptr;  // in the sub-menu slots; not owned
  int m_number = -1;
  std::uint8_t m_help = 1;  // M_HLP
};

// One item state of a window.
class CMenuPos {
 public:
  CMenuPos() = default;
  CMenuPos(int id, bool allow) : m_id(id), m_allow(allow ? 1 : 0) {}
  CMenuPos(const CMenuPos&) = default;
  CMenuPos& operator=(const CMenuPos&) = default;
  virtual ~CMenuPos() = default;

  int m_id = 0;
  std::uint8_t m_savedOwner = 0;
  std::uint8_t m_allow = 0;
  std::uint8_t m_savedAllow = 0;
};

// The command list and the popup list, kept by the application object.
class CMenuLists {
 public:
  // Null when no popup or command has the number.
  CPopupEntry* FindPopup(int number);
  CMenuCmd* FindCommand(int id);

  std::vector<CMenuCmd> m_commands;
  std::vector<CPopupEntry> m_popups;
};
