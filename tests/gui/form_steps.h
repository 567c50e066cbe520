#pragma once
// Steps of the screen tests that work in a form window: the view of a form,
// whether a window is the active one, the chart's form added to the forms
// base for its forms list, and a form entered from that list.
#include <QMouseEvent>
#include <QScrollBar>

#include <functional>
#include <vector>

#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace guitest {

inline gui::CBlankViewWidget* FormViewOf(gui::CMFrame& frame, CBlankWnd* form) {
  for (auto* w : frame.findChildren<gui::CBlankViewWidget*>())
    if (w->View().m_pWnd == form) return w;
  return nullptr;
}

inline void PostMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QCoreApplication::postEvent(
      to, new QMouseEvent(type, QPointF(at), to->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier));
}

// Whether window is open and in the active child frame (a form has no grid).
inline bool Active(CWndBase* window) {
  gui::CQtFrameHost* host = gui::ShellHost();
  return host && window && window->m_open && window->m_frame && host->ActiveChild() &&
         host->ActiveChild() == host->Child(window->m_frame);
}

// The form the chart's forms list shows: its header T1, keyed to window 25.
inline bool AddChartForm() {
  CTableUseScope scope(15, 1);
  if (!scope.Open(false)) return false;
  CDbTable& heads = *GetTable(15);
  if (!heads.AppendBlank()) return false;
  heads.SetFieldTextByName("CODE", "T1");
  heads.SetFieldTextByName("N_OBJ", "25");
  heads.SetFieldTextByName("F_INC", "1");
  heads.SetFieldTextByName("F_LABEL", "Chart");
  return heads.Commit(true);
}

// The first steps of a run in the chart's form: the chart from the panel,
// then, once it shows its rows, the form added and F12 for its forms list.
inline std::vector<std::function<bool()>> ChartFormsListSteps(gui::CMFrame& frame, CTblWnd* chart) {
  return {[&frame] { return OpenPanelEntry(frame, 1); },
          [&frame, chart] {
            if (!ShownActive(frame, chart) || chart->GetRowCount() < 5) return false;
            EXPECT_TRUE(AddChartForm());
            PostKey(GridOf(frame, chart), Qt::Key_F12);
            return true;
          }};
}

// A step: once the forms list shows, its form code entered with the
// keypad's plus (Enter there edits the form's name).
inline std::function<bool()> EnterListedForm(gui::CMFrame& frame, CTblWnd* list, const char* code) {
  return [&frame, list, code] {
    if (!ShownActive(frame, list)) return false;
    const int row = RowOf(*list, code);
    if (row < 0) {
      ADD_FAILURE() << "form " << code << " is not in the forms list";
      frame.close();
      return true;
    }
    list->SetCurrentRow(row);
    PostKey(GridOf(frame, list), Qt::Key_Plus, Qt::KeypadModifier);
    return true;
  };
}

// The last steps, once the form's frame was closed: Esc in the forms list,
// which then closes.
inline std::vector<std::function<bool()>> FormsListClosingSteps(gui::CMFrame& frame, CWndBase* form,
                                                                CTblWnd* list) {
  return {[&frame, form, list] {
            if (form->m_open || !ShownActive(frame, list)) return false;
            PostKey(GridOf(frame, list), Qt::Key_Escape);
            return true;
          },
          [list] { return !list->m_open; }};
}

}  // namespace guitest
