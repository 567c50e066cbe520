// Enter and Delete on the current cell of a form: joining and splitting
// rows at a row end, removing a cell, and editing a cell's formula, text or
// picture.
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "forms/BlankViewPort.h"
#include "forms/BlankWnd.h"
#include "forms/RowParamDlg.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"

using namespace plat::literals;

namespace {

constexpr int kMsgReadOnly = 500;     // "Корректировка запрещена"
constexpr int kMsgNotAPicture = 2344; // "%s": the file

}  // namespace

void CBlankWnd::EditValue(bool clear) {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return;
  }
  if (m_statusMode == kStatusMoving) {
    if (!clear) MoveRows();
    return;
  }
  CBlankRow* row = GetRow(-1);
  CBlankCell* cell = row ? row->GetCell(m_curCol) : nullptr;
  if (!cell) return;
  const bool lastRow = m_curRow + 1 >= static_cast<int>(m_rows.size());
  if (cell->IsRowEnd()) {
    if (clear) {
      if (lastRow) return;
      if (row->RealCellCount() == 0) {
        DeleteCurrentRow(nullptr, nullptr);
      } else {
        // The next row's cells join this row; past the cell limit nothing changes.
        const std::vector<CBlankCell> cells = m_rows[static_cast<std::size_t>(m_curRow) + 1].m_cells;
        if (!row->AppendCells(cells)) return;
        m_rows.erase(m_rows.begin() + m_curRow + 1);
        m_modified = true;
      }
    } else {
      const int height = row->m_height;
      if (!InsertRows(false, true, false, 1)) return;
      m_rows[static_cast<std::size_t>(m_curRow) + 1].m_height = static_cast<std::int16_t>(height);
      MoveDown();
    }
    if (m_pView) m_pView->UpdateScrollSizes();
    Refresh(true, false);
    return;
  }
  if (clear) {
    row->RemoveCell(m_curCol);
    if (m_pView) m_pView->UpdateScrollSizes();
    Refresh(true, false);
    return;
  }
  CSystemApp* app = g_pSystemApp;
  switch (cell->m_kind) {
    case kCellResult: {
      if (!app) return;
      CValue value{std::string_view(cell->m_formula)};
      const std::string title("Формула Ячейки"_w);
      if (!app->InputValue(title.c_str(), &value, 'C', BlankFormulaLength(), 0, nullptr, nullptr,
                           nullptr, false))
        return;
      std::string formula = value.Deref().String();
      while (!formula.empty() && formula.back() == ' ') formula.pop_back();
      // The window may have changed the form's rows meanwhile: the cell is found again.
      row = GetRow(-1);
      cell = row ? row->GetCell(m_curCol) : nullptr;
      if (!cell) return;
      if (formula != cell->m_formula) {
        cell->m_formula = formula;
        cell->m_textChanged = 1;
        m_modified = true;
      }
      cell->Evaluate();
      break;
    }
    case kCellPicture: {
      const std::string filter("Файлы рисунков BMP (*.bmp) |*.bmp|"_w);
      const std::string current = cell->m_formula;
      const std::string path =
          AskOpenFileName("BMP", filter.c_str(), current.empty() ? nullptr : current.c_str(), false);
      if (path.empty() || plat::EqualNoCaseAnsi(path, current)) return;
      // The picture the cell shows goes only when the new one has loaded.
      CDib picture;
      if (!picture.Load(path)) {
        ShowMessage(plat::LoadTemplate(kMsgNotAPicture, {path}));
        return;
      }
      cell->m_picture = std::move(picture);
      cell->m_formula = path;
      cell->m_textChanged = 1;
      m_modified = true;
      break;
    }
    default:
      if (app) app->EditText(this, std::string("Ячейка"_w).c_str(), m_readOnly);
      break;
  }
  Refresh(true, false);
}
