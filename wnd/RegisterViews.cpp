/*
 * Supplies what the dictionary editor windows do when they are entered, shown or closed. Entering
 * a row of the windows register picks the inner window to open and, for the properties form,
 * leaves its heading and form number in system variables. Showing an editor tells the table window
 * which field holds the row order, and closing one passes on changes only if its owner was
 * modified. The handlers share the base tables fetched by number and the owner window.
 */
#include "wnd/RegisterViews.h"

#include <string>

#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/FrameHost.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/PanelView.h"
#include "wnd/TblWnd.h"
#include "wnd/WndRegHandler.h"

using namespace plat::literals;

namespace {

constexpr int kWindowsBase = 6;
constexpr int kColumnsBase = 7;
constexpr int kMenuItemsBase = 5;
constexpr int kWindowItems = 9;
constexpr int kWindowColumns = 11;

}  // namespace

bool CWndListView::CanGoIn() {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return false;
  CValue v;
  // The value starts as a logical false, so a cursor outside the columns or on a column that is
  // not of type 'L' ends up in the properties branch below.
  v.SetLogical(false);
  const int column = table->m_curCol;
  if (column >= 0 && column < table->GetColumnCount() &&
      table->m_columns[static_cast<std::size_t>(column)].m_type == 'L')
    table->GetColumnValue(v, -1);
  const CValue& d = v.Deref();
  if (d.Type() == VT_LOGICAL && d.GetLogical()) {
    table->m_innerWindow = kWindowColumns;
    return true;
  }
  table->m_innerWindow = kWindowItems;
  std::string head("ОКНО "_w);
  if (CDbTable* windows = GetTable(kWindowsBase))
    head += plat::Trim(windows->GetFieldStringByName("W_HEAD"));
  SetSysVarText(SysVar::F_HEAD, head);
  SetSysVar(SysVar::N_FORM, CValue(static_cast<int>(table->m_number)));
  return true;
}

void CWndListView::OnClose() {
  if (!m_pOwner || !m_pOwner->m_modified || !g_pSystemApp) return;
  // Only a flag is raised here, and the panel acts on it later; without a panel view nothing is
  // noted.
  CWndBase* panel = g_pSystemApp->GetWindow(1);
  if (auto* view = panel ? dynamic_cast<CPanelView*>(panel->View()) : nullptr)
    view->m_reloadRequest = true;
}

bool CColEditView::CanShow(int) {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* windows = GetTable(kWindowsBase);
  CDbTable* columns = GetTable(kColumnsBase);
  if (!table || !windows || !columns || !columns->IsOpen()) return false;
  const std::string key(plat::Trim(windows->GetFieldStringByName("W_ID")));
  // Set before the early returns, so the order field is known for windows that already have
  // columns too.
  table->m_orderField = static_cast<std::int16_t>(columns->FieldIndex("T_NPP"));
  // A deleted window is shown as it is and gets no starting column.
  if (columns->Seek(key) || windows->IsDeleted()) return true;
  if (!columns->Append(false, true, nullptr, nullptr)) return false;
  columns->SetFieldText(columns->FieldIndex("T_ID"), key);
  columns->SetFieldText(columns->FieldIndex("CM_TYPE"), "X");
  for (const auto& [name, n] : {std::pair{"T_INC", 1}, {"CM_FIX", 1}, {"CM_LEFT", 1},
                                {"CM_LEN", 2}, {"CM_WIDTH", 42}})
    columns->SetFieldInt(columns->FieldIndex(name), n);
  // A failed commit keeps the editor from being shown.
  return columns->Commit();
}

bool CMenuEditView::CanShow(int mode) {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* items = GetTable(kMenuItemsBase);
  if (mode == 0 && table && items)
    table->m_orderField = static_cast<std::int16_t>(items->FieldIndex("M_NPP"));
  return true;
}

void CMenuEditView::OnClose() {
  if (!m_pOwner || !m_pOwner->m_modified || !g_pSystemApp) return;
  g_pSystemApp->RebuildMenus();
  plat::FrameHost().SetMainMenu(g_pSystemApp->m_mainMenu, g_pSystemApp->m_subMenus);
}
