// The chart's list in the running program: the user opens the chart of
// accounts, presses F12 for its forms list and opens the list form with the
// keypad's plus. The form window evaluates its cells over the chart while
// another window has the focus: the chart's caption and the date, the
// headings of its account and name columns, the first account with its
// name. The form window is saved as chart_print.png.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/SystemApp.h"
#include "forms/BlankWnd.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "form_steps.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kChart = 25;
constexpr int kFormWindow = 18;
constexpr int kFormsList = 17;

std::string Shown(const CBlankCell& cell) {
  const std::string& text = cell.m_kind == kCellText ? cell.m_text : cell.m_result;
  return plat::AnsiToUtf8(std::string(plat::Trim(text)));
}

TEST(GuiChartPrint, TheChartsListFormReadsTheChartWhileAnotherWindowHasTheFocus) {
  std::vector<std::string> boxes, texts;
  std::string formCode, firstCode, firstName;
  bool linked = false, shownForm = false;
  CTblWnd* chart = nullptr;
  CBlankWnd* form = nullptr;
  CTblWnd* list = nullptr;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kFormsList));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::AcceptBoxes(&frame, &boxes);
    guitest::RunSteps(
        frame,
        {[&] { return guitest::OpenPanelEntry(frame, 1); },
         [&] {
           if (!guitest::ShownActive(frame, chart) || chart->GetRowCount() < 5) return false;
           chart->SetCurrentRow(0);
           firstCode = guitest::ColumnTexts(*chart, 0).front();
           firstName = guitest::ColumnTexts(*chart, 3).front();
           guitest::PostKey(guitest::GridOf(frame, chart), Qt::Key_F12);
           return true;
         },
         guitest::EnterListedForm(frame, list, "2501"),
         [&] {
           if (!form->m_open || !form->m_frame) return false;
           gui::CQtFrameHost* host = gui::ShellHost();
           if (!host || host->ActiveChild() != host->Child(form->m_frame)) return false;
           shownForm = true;
           formCode = form->m_code;
           linked = form->LinkedWindow() == chart;
           for (const CBlankRow& row : form->m_rows)
             for (const CBlankCell& cell : row.m_cells)
               if (!cell.IsRowEnd() && !Shown(cell).empty()) texts.push_back(Shown(cell));
           QCoreApplication::processEvents();
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/chart_print.png")));
           host->ActiveChild()->close();
           return true;
         },
         [&] {
           if (form->m_open || !guitest::ShownActive(frame, list)) return false;
           guitest::PostKey(guitest::GridOf(frame, list), Qt::Key_Escape);
           return true;
         },
         [&] { return !list->m_open && guitest::ShownActive(frame, chart); }});
  });
  EXPECT_TRUE(shownForm);
  EXPECT_EQ(formCode, "2501");
  EXPECT_TRUE(linked);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0], "План счетов");
  EXPECT_EQ(texts[1], "15.03.04");
  EXPECT_EQ(texts[2], "Счет");
  EXPECT_EQ(texts[3], "Наименование");
  EXPECT_EQ(texts[4], firstCode);
  EXPECT_EQ(texts[5], firstName);
}

}  // namespace
