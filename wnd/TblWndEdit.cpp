// Editing a cell of a table window and the store bracket around a column's
// store.
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/FrameHost.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"

namespace {

// "Корректировка запрещена"
constexpr int kMsgReadOnly = 500;
// "РЕЖИМ КОРРЕКТИРОВКИ: <Enter> закончить, <Esc> отменить."
constexpr int kMsgEditing = 739;
// "<F10> - Поиск"
constexpr int kMsgSearchKey = 760;
// The window that asks the user for one value closes when its edit ends.
constexpr int kInputWindow = 19;

}  // namespace

using namespace plat::literals;

// The type letter of a column's cells: column 1 of a window typed by a
// field-format base takes the letter of the base's current record.
static char CellType(CTblWnd& w, int column) {
  const CColumn& c = w.m_columns[static_cast<std::size_t>(column)];
  if (w.m_typedColumn1 && column == 1 && w.m_pTable)
    if (auto* fmt = dynamic_cast<CFieldFmtHandler*>(w.m_pTable->m_pHandler)) {
      char type = c.m_type;
      fmt->GetFieldFormat(&type, nullptr, nullptr);
      return type;
    }
  return c.m_type;
}

bool CTblWnd::IsCellEditable() {
  return m_curCol >= 0 && m_curCol < GetColumnCount() &&
         m_columns[static_cast<std::size_t>(m_curCol)].m_editable;
}

void CTblWnd::EditValue(bool clear) {
  if (m_statusMode == kStatusMoving && !clear) {
    RenumberRows();
    return;
  }
  if (m_rows.empty() || m_curCol < 0 || m_curCol >= GetColumnCount()) return;
  SetCurrentRow(m_curRow);
  CViewHandler* view = View();
  if (view && !view->CanEdit(clear)) return;
  CColumn& col = m_columns[static_cast<std::size_t>(m_curCol)];
  const char type = CellType(*this, m_curCol);
  if (!((type == 'M' && !clear) || (!m_readOnly && col.m_editable))) {
    ShowMessage(nullptr, kMsgReadOnly);
    return;
  }
  if (type == 'M') {
    if (clear) {
      if (AskYesNo(std::string("Удалить текст?"_w), 0, true)) {
        CValue empty("");
        col.StoreValue(&empty, true, true);
      }
    } else if (g_pSystemApp) {
      g_pSystemApp->EditText(this, col.m_heading.c_str(), m_readOnly);
    }
    return;
  }
  bool direct = clear || col.m_setOnly || type == 'L';
  SetSysVarLogical(SysVar::OnlySet, false);
  CValue value;
  col.GetValue(&value);
  if (SysVarLogical(SysVar::OnlySet)) direct = true;
  if (!direct) {
    const bool opened = m_pGrid && (col.m_hasCodeList ? m_pGrid->EditWithCombo()
                                                      : m_pGrid->EditWithEdit());
    m_editing = opened;
    if (!opened) return;
    m_savedStatusMode = m_statusMode;
    m_statusMode = kStatusEditing;
    std::string text = plat::LoadString(kMsgEditing);
    if (col.m_pSearchCode) text += " " + plat::LoadString(kMsgSearchKey);
    plat::FrameHost().SetStatusText(text);
    return;
  }
  if (clear)
    value.Blank();
  else if (value.Deref().TypeLetter() == 'L')
    value.Not();
  SetColumnValue(m_curCol, value, clear, true);
  if (view) view->OnEndEdit();
}

void CTblWnd::EndEdit() {
  if (!m_editing || m_endEditGuard) return;
  m_endEditGuard = true;
  if (m_pGrid && !m_pGrid->IsEditorClosing()) m_pGrid->CancelEdit();
  m_statusMode = m_savedStatusMode;
  m_editing = false;
  if (CViewHandler* view = View()) view->OnEndEdit();
  std::string status;
  GetStatusText(status);
  plat::FrameHost().SetStatusText(status);
  m_endEditGuard = false;
  // Last: the input window's frame closes, and the window with it.
  if (m_number == kInputWindow && m_frame) plat::FrameHost().CloseFrame(m_frame);
}

bool CTblWnd::SetColumnValue(int column, const CValue& value, bool clearing, bool validate) {
  if (column < 0 || column >= GetColumnCount() || m_rows.empty()) return false;
  SetCurrentRow(m_curRow);
  const bool outer = !m_storeRunning;
  if (outer) {
    UpdateTotals(3);
    m_storeRunning = true;
    m_blockCount = 0;
    m_storeNoFollowUp = false;
  }
  CColumn& col = m_columns[static_cast<std::size_t>(column)];
  const bool ok = col.StoreValue(&value, clearing, validate);
  if (ok) {
    m_modified = true;
    if (outer && !m_storeNoFollowUp) {
      // The after-write code may store into other columns: the totals take
      // the difference once, after it.
      col.RunPost();
      UpdateTotals(4, true);
      if (RowFitsScope(true))
        ReorderCurrentRows();
      else
        DropCurrentRows();
    }
    if (m_pGrid) {
      m_statusUpdate = true;
      m_pGrid->InvalidateCurrentRow();
      m_pGrid->SendViewCommand(plat::kCmdGridRedrawRows);
    }
  }
  // The bracket closes whatever the store gave, so that the next store is
  // an outer one again.
  if (outer) {
    m_storeRunning = false;
    m_blockCount = 0;
  }
  return ok;
}

bool CTblWnd::SetColumnText(int column, const std::string& text, bool clearing, bool validate) {
  if (column < 0 || column >= GetColumnCount()) return false;
  const char type = CellType(*this, column);
  // A column whose value a view behaviour or a code gives ('U') or that has
  // none of its own ('X') has no type to convert to: what was typed goes in
  // as text, and the code that stores it reads the text.
  CValue value;
  if (type == 'U' || type == 'X')
    value.SetText(text);
  else
    value.SetTyped(text.c_str(), type);
  return SetColumnValue(column, value, clearing, validate);
}

void CTblWnd::PasteText(const std::string& text) {
  if (m_editing && m_pGrid) {
    m_pGrid->EditorPaste(text);
  } else if (!m_readOnly && IsCellEditable()) {
    SetColumnText(m_curCol, text, false, true);
  } else {
    ShowMessage(nullptr, kMsgReadOnly);
  }
}
