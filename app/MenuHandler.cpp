/*
 * Builds the run-time menus from two tables, the popups and their items. BuildMenus sizes the
 * slots, walks the included popup rows and has CMenuItemHandler fill the slots. Build calls itself
 * for items that open another popup and collects an entry for items that run a command. Popup k
 * lives in slot k - 1, and a filled slot is not built again. Both handlers need their fields
 * bound, and the item table has to be open with its handler attached.
 */
#include "app/MenuHandler.h"

#include <algorithm>

#include "core/Evaluator.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kFirstCommand = 33000;

bool BothHold(const CDbTable& t, int inc, int rInc) {
  return EvalCondition(t.GetFieldString(inc)) && EvalCondition(t.GetFieldString(rInc));
}

}  // namespace

// Popup numbers are sought and compared as text of two digits, so popup 5 has the key 05.
std::string MenuKey(int number) {
  return FormatZeroPadded(static_cast<std::uint32_t>(number), 2, '0');
}

void CMenuHandler::BindFields() {
  m_incField = BindField("M_INC");
  m_idField = BindField("M_ID");
  m_levelField = BindField("M_LEVEL");
  m_nameField = BindField("M_NAME");
  m_rIncField = BindField("R_INC");
  m_helpField = BindField("M_HLP");
}

bool CMenuHandler::IsIncluded() const { return BothHold(*m_pTable, m_incField, m_rIncField); }

bool CMenuHandler::BuildMenus(plat::MenuSlots& subMenus, plat::Menu& mainMenu,
                              std::vector<CMenuCmd>& commands) {
  CDbTable* items = GetTable(CMenuItemHandler::kBase);
  if (!m_pTable || !m_pTable->IsOpen() || !items || !items->IsOpen()) return false;
  auto* itemHandler = dynamic_cast<CMenuItemHandler*>(items->m_pHandler);
  if (!itemHandler) return false;
  CDbTable& t = *m_pTable;

  t.GoBottom();
  while (!IsIncluded() && !t.IsBof()) t.Skip(-1);
  // The last included row sets the number of slots: M_ID 12 there gives 12, and an included row
  // with a higher number is passed over below.
  const int last = t.IsEof() ? 0 : t.GetFieldInt(m_idField);
  subMenus.Resize(static_cast<std::size_t>(std::max(last, 0)));

  t.GoTop();
  for (; !t.IsEof(); t.Skip(1)) {
    if (!IsIncluded()) continue;
    const int k = t.GetFieldInt(m_idField);
    // A row without a slot builds nothing.
    if (k < 1 || static_cast<std::size_t>(k) > subMenus.Count()) continue;
    const long record = t.GetRecNo();
    const bool built = itemHandler->BuildPopup(subMenus, k, commands);
    // The level, the name and the next Skip depend on this row, and building may have moved the
    // table.
    t.GoTo(record);
    // A popup of level 0 stays out of the main menu but keeps its slot, where items can open it as
    // a sub-menu.
    if (built && t.GetFieldInt(m_levelField) != 0)
      mainMenu.AppendSubMenu(k - 1, t.GetFieldString(m_nameField));
  }
  return true;
}

void CMenuItemHandler::BindFields() {
  m_incField = BindField("M_INC");
  m_idField = BindField("M_ID");
  m_commandField = BindField("S_ID");
  m_nameField = BindField("S_NAME");
  m_separatorField = BindField("M_PART");
  m_allowPanelField = BindField("S_ALLOW");
  m_allowTableField = BindField("TAB_ALLOW");
  m_allowTextField = BindField("TXT_ALLOW");
  m_allowEditingField = BindField("GET_ALLOW");
  m_allowReadOnlyField = BindField("SAF_ALLOW");
  m_dispField = BindField("S_BDISP");
  m_beforeField = BindField("S_BPOST");
  m_afterField = BindField("S_BNEXT");
  m_promptField = BindField("S_PROMPT");
  m_allowFormField = BindField("BLK_ALLOW");
  m_allowCodeField = BindField("S_BALLOW");
  m_orderField = BindField("M_NPP");
  m_delField = BindField("S_BDEL");
  m_rIncField = BindField("R_INC");
}

bool CMenuItemHandler::BuildPopup(plat::MenuSlots& subMenus, int number,
                                  std::vector<CMenuCmd>& commands) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  m_building.clear();
  return Build(subMenus, number, commands);
}

bool CMenuItemHandler::Build(plat::MenuSlots& subMenus, int number,
                             std::vector<CMenuCmd>& commands) {
  if (number < 1 || static_cast<std::size_t>(number) > subMenus.Count()) return false;
  const std::size_t slot = static_cast<std::size_t>(number - 1);
  // Filled already, perhaps as another popup's sub-menu; going on would add its commands to the
  // list a second time.
  if (subMenus.At(slot)) return true;
  CDbTable& t = *m_pTable;
  const std::string key = MenuKey(number);
  if (!t.Seek(key)) return false;
  plat::Menu* menu = subMenus.Create(slot);
  if (!menu) return false;
  m_building.push_back(number);
  bool ok = true;
  for (; ok && !t.IsEof() && t.GetFieldString(m_idField) == key; t.Skip(1)) {
    if (!BothHold(t, m_incField, m_rIncField)) continue;
    const unsigned s = static_cast<unsigned>(t.GetFieldInt(m_commandField));
    const std::string text = t.GetFieldString(m_nameField);
    // S_ID decides the kind of item: 33005 is a command, 7 opens the popup in slot 6.
    if (s >= kFirstCommand) {
      menu->AppendCommand(static_cast<int>(s), text);
    } else {
      const int sub = static_cast<int>(s);
      // m_building holds the popups from the outermost down to this one. If 3 opens 5 and 5 opens
      // 3, it holds 3, 5 and the inner 3 is caught. The check has to precede Build, which would
      // find the slot of 3 filled and report success.
      if (std::find(m_building.begin(), m_building.end(), sub) != m_building.end()) {
        ShowMessage(plat::LoadTemplate(kMsgMenuCycle, {number, sub}));
        ok = false;
        break;
      }
      // The nested call seeks and skips in this same table, so the row is restored before its
      // separator flag is read and the loop moves on.
      const long record = t.GetRecNo();
      const bool built = Build(subMenus, sub, commands);
      t.GoTo(record);
      if (!built) {
        ok = false;
        break;
      }
      menu->AppendSubMenu(sub - 1, text);
    }
    if (t.GetLogical(m_separatorField)) menu->AppendSeparator();
    if (s >= kFirstCommand) AddCommand(s, commands);
  }
  // Failures leave the loop by break and pass here too, so the list again ends with the caller's
  // popup.
  m_building.pop_back();
  return ok;
}

void CMenuItemHandler::AddCommand(unsigned id, std::vector<CMenuCmd>& commands) const {
  const CDbTable& t = *m_pTable;
  CMenuCmd c;
  c.m_id = static_cast<int>(id);
  c.m_allowPanel = t.GetLogical(m_allowPanelField) ? 1 : 0;
  // No window has bound the new entry yet, so its window state starts as the panel's.
  c.m_windowAllow = c.m_allowPanel;
  c.m_allowTable = t.GetLogical(m_allowTableField) ? 1 : 0;
  c.m_allowText = t.GetLogical(m_allowTextField) ? 1 : 0;
  c.m_allowEditing = t.GetLogical(m_allowEditingField) ? 1 : 0;
  c.m_allowReadOnly = t.GetLogical(m_allowReadOnlyField) ? 1 : 0;
  c.m_allowForm = t.GetLogical(m_allowFormField) ? 1 : 0;
  const std::pair<int, CCodeArray*> blocks[] = {{m_dispField, &c.m_dispCode},
                                                {m_beforeField, &c.m_beforeCode},
                                                {m_afterField, &c.m_afterCode},
                                                {m_allowCodeField, &c.m_allowCode},
                                                {m_delField, &c.m_delCode}};
  for (const auto& [field, code] : blocks) {
    const std::string text = t.GetFieldString(field);
    if (!text.empty()) EvalCompileBlock(text, *code);
  }
  c.m_prompt = t.GetFieldString(m_promptField);
  commands.push_back(std::move(c));
}
