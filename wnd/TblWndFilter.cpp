// The base's filter as the user types it, the number of fixed columns and
// the editing of the window's columns in the column list (window 20).
#include <algorithm>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "platform/GridView.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kWindowColumnList = 20;
constexpr int kAccessViewOnly = 2;

// The one last filter text of the run, offered again by the next prompt.
std::string& LastFilterText() {
  static std::string text;
  return text;
}

}  // namespace

void CTblWnd::AskFilter(const char* text) {
  if (!m_rowsAreRecords || !m_pTable) return;
  std::string filter;
  if (text) {
    filter = text;
  } else {
    if (!g_pSystemApp) return;
    // The input window's search opens the column list of this window and
    // takes the chosen column's name.
    const std::string block =
        "|t,p,v|if(p=1,20,if(p=2," + plat::FormatNumber(m_number, 2, 0) + ",Last_S[3]))";
    CCodeArray search;
    EvalCompile(block, search);
    CValue value(LastFilterText());
    const std::string title("Фильтр"_w);
    if (!g_pSystemApp->InputValue(title.c_str(), &value, 'C', 255, 0, nullptr, nullptr, &search,
                                  false))
      return;
    const CValue& v = value.Deref();
    filter = std::string(plat::TrimRight(v.IsText() ? v.TextView() : std::string_view()));
    if (!filter.empty()) LastFilterText() = filter;
  }
  if (m_access == kAccessViewOnly && g_pEvaluator) {
    // A view-only user's filter may only read: compiled restricted, every run
    // of it refuses what changes bases or files or runs programs.
    CRestrictedMode restricted(*g_pEvaluator);
    m_pTable->SetFilter(filter);
  } else {
    m_pTable->SetFilter(filter);
  }
  Reload(nullptr, false, false);
}

void CTblWnd::AskFixedColumns(int count) {
  if (count < 0) {
    if (!g_pSystemApp) return;
    CValue value(ColumnToVisible(m_fixedColumns - 1));
    const std::string title("Число фиксированных столбцов"_w);
    if (!g_pSystemApp->InputValue(title.c_str(), &value, 'N', 2, 0, nullptr, nullptr, nullptr,
                                  false))
      return;
    count = value.Deref().GetInt();
  }
  const int b = VisibleToColumn(count);
  GoLineStart();
  for (CColumn& c : m_columns)
    if (c.m_fixed) c.m_changed = true;
  m_fixedColumns = 0;
  // b already counts only shown columns: the hidden ones among the first b
  // are fixed with them but do not count.
  const int j = std::max<int>(b + 1, m_firstEnterable);
  for (int k = 0; k < GetColumnCount(); ++k) {
    CColumn& c = m_columns[static_cast<std::size_t>(k)];
    c.m_fixed = c.m_leading || k < j;
    c.m_changed = true;
    if (c.m_fixed) ++m_fixedColumns;
  }
  m_layoutChanged = true;
  if (m_pGrid) m_pGrid->SendViewCommand(plat::kCmdGridRelayout);
}

bool CTblWnd::EditColumns() {
  if (m_number == kWindowColumnList || !g_pSystemApp) return false;
  CWndBase* list = g_pSystemApp->GetWindow(kWindowColumnList);
  if (!list) return false;
  list->m_startKey = CValue(static_cast<int>(m_number));
  // Modal: whether it changed anything is read once it has closed.
  if (!g_pSystemApp->OpenWindow(kWindowColumnList, this, true) || !list->m_modified) return false;
  m_layoutChanged = true;
  Reload(nullptr, false, false);
  return true;
}
