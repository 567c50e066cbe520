/*
 * Reads the entries of base 11 into an array of panels and shows one of them as the rows of the
 * owner window. CanShow rebuilds the array, ShowPanel copies a panel into the window's values, and
 * SwitchPanel moves on to the next. FilterAction rewrites navigation so that it suits a panel, and
 * CanGoIn turns the current row's hidden columns into the inner window, a block to run and R_Work.
 */
#include "wnd/PanelView.h"

#include <string>

#include "app/Period.h"
#include "core/CodeArray.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPanelBase = 11;

// The window actions the panel replaces.
constexpr int kActGoIn = 1;
constexpr int kActUp = 5;
constexpr int kActDown = 6;
constexpr int kActHome = 7;
constexpr int kActEnd = 8;
constexpr int kActPageDown = 11;
constexpr int kActPageUp = 12;
constexpr int kActEnter = 17;

// Column indexes of an entry's hidden values.
constexpr int kColWindow = 2;
constexpr int kColWork = 3;
constexpr int kColBlock = 4;

CValue EntryRow(CDbTable& t, int name, int number, int work, int block) {
  CValue row;
  row.MakeArray(4);
  t.GetField(name, row.ArrayItem(0));
  t.GetField(number, row.ArrayItem(1));
  t.GetField(work, row.ArrayItem(2));
  CCodeArray code;
  // If the block is empty or does not compile, element 3 stays unset, and CanGoIn then finds no
  // code to run.
  if (EvalCompileBlock(plat::Trim(t.GetFieldString(block)), code) && EvalHasCode(code))
    row.ArrayItem(3)->SetCode(code);
  return row;
}

}  // namespace

CPanelView::CPanelView() : m_pPanelBase(GetTable(kPanelBase)) { m_panels.MakeArray(0); }

bool CPanelView::CanShow(int) {
  if (m_pOwner) m_pOwner->m_multiSelect = false;
  CTableUseScope scope(kPanelBase, 1);
  // Leaving here keeps the panels of an earlier showing, since the array is cleared only once the
  // base is open.
  if (!m_pPanelBase || !scope.Open(false, false)) return false;
  m_currentPanel = 0;
  m_panels.Clear();
  m_panels.MakeArray(0);
  CDbTable& t = *m_pPanelBase;
  const int reg = t.FieldIndex("P_REG"), inc = t.FieldIndex("P_INC"),
            rInc = t.FieldIndex("R_INC"), name = t.FieldIndex("P_NAME"),
            number = t.FieldIndex("P_NUM"), work = t.FieldIndex("P_WORK"),
            block = t.FieldIndex("P_SET");
  t.GoTop();
  std::string key, current;
  while (!t.IsEof()) {
    t.ReadFieldRaw(reg, &key, false);
    CValue panel;
    panel.MakeArray(0);
    // The first pass compares the group's first record with its own key, so at least one record is
    // consumed per group and the outer loop moves forward. Keys A, A, B give panel 0 with up to
    // two rows and panel 1 with up to one.
    for (;;) {
      if (t.IsEof()) break;
      t.ReadFieldRaw(reg, &current, false);
      if (current != key) break;
      // An entry needs both conditions to be true. A refused one is skipped but still belongs to
      // its group.
      if (EvalCondition(plat::Trim(t.GetFieldString(inc))) &&
          EvalCondition(plat::Trim(t.GetFieldString(rInc))))
        panel.ArrayAdd(EntryRow(t, name, number, work, block));
      t.Skip(1);
    }
    m_panels.ArrayAdd(panel);
  }
  ShowPanel(0);
  if (m_pOwner) m_pOwner->m_panelSwitching = PanelCount() > 1;
  return true;
}

// Changes the value array without redrawing; SwitchPanel therefore calls Reload afterwards.
void CPanelView::ShowPanel(int panel) {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return;
  // Without a panel the empty panels array itself: no rows.
  table->m_values.Clear();
  table->m_values.Assign(m_panels.At(panel));
}

int CPanelView::FilterAction(int action) {
  int replacement = action;
  const int rows = m_pOwner ? m_pOwner->GetRowCount() : 0;
  const int row = m_pOwner ? m_pOwner->m_curRow : 0;
  switch (action) {
    case kActEnter:
      if (rows > 0) replacement = kActGoIn;
      break;
    case kActUp:
      if (row == 0) replacement = kActPageDown;
      break;
    case kActDown:
      // With 5 rows, Down on row 4 becomes kActPageUp. With no rows the test is 0 == -1, so Down
      // passes unchanged.
      if (row == rows - 1) replacement = kActPageUp;
      break;
    case kActHome: replacement = kActPageUp; break;
    case kActEnd: replacement = kActPageDown; break;
    default: break;
  }
  // The period is offered what the user did, not the replacement.
  if (g_pPeriod && g_pPeriod->OnCommand(action, 1)) return 0;
  return replacement;
}

bool CPanelView::CanGoIn() {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return false;
  CValue number;
  table->GetColumnValue(number, kColWindow);
  if (number.Deref().IsEmpty()) return false;
  const int window = number.Deref().GetInt();
  // The number is stored in one byte below, where 256 would turn into 0, so values outside 1 to
  // 255 are refused before anything is changed.
  if (window <= 0 || window > 255) return false;
  table->m_innerWindow = static_cast<std::uint8_t>(window);
  CValue block;
  table->GetColumnValue(block, kColBlock);
  if (CCodeArray* code = block.Deref().CodePtr()) {
    // The block is run for its effects and its result is dropped.
    CValue ignored;
    EvalCode(*code, &ignored);
  }
  CValue work;
  table->GetColumnValue(work, kColWork);
  // Set after the block has run, so the entry's own value wins over one the block may have put in
  // R_Work.
  SetSysVar(SysVar::R_Work, work);
  return true;
}

bool CPanelView::SwitchPanel() {
  if (PanelCount() <= 1) return false;
  // With 3 panels the index goes 0, 1, 2 and back to 0.
  m_currentPanel = (m_currentPanel + 1) % PanelCount();
  ShowPanel(m_currentPanel);
  if (m_pOwner) m_pOwner->Reload(nullptr, false, false);
  return true;
}
