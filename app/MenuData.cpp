/*
 * Copies command entries and finds popups and commands by a linear search over the lists.
 */
#include "app/MenuData.h"

// The copy constructor and operator= both come here, so a member added to CMenuCmd has to be added
// to this list too.
CMenuCmd& CMenuCmd::Assign(const CMenuCmd& other) {
  if (this == &other) return *this;
  m_dispCode = other.m_dispCode;
  m_beforeCode = other.m_beforeCode;
  m_afterCode = other.m_afterCode;
  m_allowCode = other.m_allowCode;
  m_delCode = other.m_delCode;
  m_prompt = other.m_prompt;
  m_id = other.m_id;
  m_boundWindows = other.m_boundWindows;
  m_ownerWindow = other.m_ownerWindow;
  m_windowAllow = other.m_windowAllow;
  m_allowPanel = other.m_allowPanel;
  m_allowTable = other.m_allowTable;
  m_allowText = other.m_allowText;
  m_allowEditing = other.m_allowEditing;
  m_allowReadOnly = other.m_allowReadOnly;
  m_allowForm = other.m_allowForm;
  m_enabled = other.m_enabled;
  return *this;
}

// The pointer leads into m_popups and stops being valid when the vector reallocates.
CPopupEntry* CMenuLists::FindPopup(int number) {
  for (CPopupEntry& p : m_popups)
    if (p.HasId(number)) return &p;
  return nullptr;
}

CMenuCmd* CMenuLists::FindCommand(int id) {
  for (CMenuCmd& c : m_commands)
    if (c.HasId(id)) return &c;
  return nullptr;
}
