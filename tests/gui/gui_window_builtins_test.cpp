// The window built-ins in the running program on 15 March 2004: ASK shows
// the input window and its value reaches a referenced variable (never a plain
// value, nor a system variable in a restricted run), TBLSEARCH runs the
// chart of accounts for a choice made with Ctrl+Enter, and a new account added in the chart
// takes its place under its group. Each is photographed.
#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using namespace plat::literals;

constexpr int kInput = 19;
constexpr int kChart = 25;

CValue Evaluate(std::string_view text) {
  CValue r;
  EXPECT_TRUE(g_pEvaluator->EvalText(text, &r)) << g_pEvaluator->m_lastError;
  return r;
}

// Whether window is open and its frame the active one.
bool Shown(gui::CMFrame& frame, CWndBase* w) {
  gui::CQtFrameHost* host = gui::ShellHost();
  return w && w->m_open && host && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
         guitest::GridOf(frame, w);
}

std::string Shot(gui::CMFrame& frame, const char* name) {
  QCoreApplication::processEvents();
  const std::string path = std::string(TESK_BUILD_DIR "/") + name;
  EXPECT_TRUE(frame.grab().save(QString::fromStdString(path)));
  return path;
}

// The first row whose column 0 shows key, -1 when none.
int RowOf(CTblWnd& w, const std::string& key) {
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    std::string text;
    w.m_columns[0].GetDisplayText(&text);
    if (plat::AnsiToUtf8(plat::Trim(text)) == key) return row;
  }
  return -1;
}

TEST(GuiWindowBuiltins, AskShowsTheInputWindowAndTheValueReachesOnlyAReferencedVariable) {
  bool asked = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    auto* input = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kInput));
    ASSERT_NE(input, nullptr);
    // The next input window is photographed (once) and answered with text.
    auto answer = [&frame, input, &asked](std::string text) {
      guitest::Poll(&frame, [&frame, input, &asked, text] {
        if (!Shown(frame, input)) return false;
        if (!asked) Shot(frame, "ask_input.png");
        asked = true;
        input->m_editing = true;
        EXPECT_TRUE(input->SetColumnText(1, text, false, true));
        input->EndEdit();
        return true;
      });
    };
    answer("12.5");
    Evaluate("PUBLICS('X')");
    Evaluate("X := 0");
    const CValue ok = Evaluate(std::string("ASK('Сумма платежа', @X, 'N', 12, 2)"_w));
    EXPECT_TRUE(ok.GetLogical());
    EXPECT_EQ(Evaluate("STR(X, 12, 2)").String(), "       12.50");
    // Without a reference the answer goes nowhere.
    answer("3");
    EXPECT_TRUE(Evaluate("ASK('x', X)").GetLogical());
    EXPECT_EQ(Evaluate("STR(X, 12, 2)").String(), "       12.50");
    // A restricted run never writes the answer into a system variable.
    const std::string sysDir = SysVarText(SysVar::Sys_Dir);
    CCodeArray code;
    {
      CRestrictedMode mode(*g_pEvaluator);
      ASSERT_TRUE(g_pEvaluator->Compile("ASK('x', @Sys_Dir)", code));
    }
    answer("Z:\\");
    const bool shown = g_pEvaluator->m_showErrors;
    g_pEvaluator->m_showErrors = false;
    CValue r;
    g_pEvaluator->Execute(code, &r);
    g_pEvaluator->m_showErrors = shown;
    EXPECT_EQ(g_pEvaluator->m_lastError, 560);
    EXPECT_EQ(SysVarText(SysVar::Sys_Dir), sysDir);
    frame.close();
  });
  EXPECT_TRUE(asked);
}

TEST(GuiWindowBuiltins, TblSearchRunsTheChartForAChoice) {
  bool shown = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    auto* chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    ASSERT_NE(chart, nullptr);
    guitest::Poll(&frame, [&] {
      if (!Shown(frame, chart) || chart->GetRowCount() == 0) return false;
      shown = true;
      const int row = RowOf(*chart, "40");
      EXPECT_GE(row, 0);
      chart->SetCurrentRow(row);
      Shot(frame, "tblsearch_chart.png");
      // The choice is made with Ctrl+Enter, as the status line says.
      plat::FrameHost().PostCommand(chart->m_frame, chart->KeyToCommand(plat::kVkReturn, true, false));
      return true;
    });
    EXPECT_TRUE(Evaluate("TBLSEARCH(25)").GetLogical());
    EXPECT_NE(SysVarValue(SysVar::Last_S)->Deref().Type(), VT_EMPTY);
    EXPECT_FALSE(chart->m_open);
    frame.close();
  });
  EXPECT_TRUE(shown);
}

TEST(GuiWindowBuiltins, ANewAccountShowsInItsPlaceInTheTree) {
  std::vector<std::string> keys;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    auto* chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    ASSERT_NE(chart, nullptr);
    auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
    ASSERT_NE(panel, nullptr);
    guitest::Poll(&frame, [&keys, &frame, chart, panel, state = 0]() mutable {
      if (QApplication::activeModalWidget()) return false;
      if (state == 0) {
        // The chart's entry of the panel: Enter.
        if (!Shown(frame, panel)) return false;
        panel->SetCurrentRow(1);
        guitest::PostKey(guitest::GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
        state = 1;
        return false;
      }
      if (!Shown(frame, chart) || chart->GetRowCount() == 0) return false;
      if (state == 1) {
        chart->SetCurrentRow(RowOf(*chart, "41"));
        guitest::PostKey(guitest::GridOf(frame, chart), Qt::Key_Return, QStringLiteral("\r"));
        state = 2;
        return false;
      }
      if (chart->m_levelPath.empty()) return false;
      EXPECT_TRUE(chart->AddRows(1, false, false, false));

      chart->m_editing = true;
      chart->SetColumnValue(1, CValue("7"), false, true);
      chart->SetColumnValue(3, CValue("Новый счёт"_w), false, true);
      chart->EndEdit();
      for (int row = 0; row < chart->GetRowCount(); ++row) {
        chart->SetCurrentRow(row);
        std::string text;
        chart->m_columns[0].GetDisplayText(&text);
        keys.push_back(plat::AnsiToUtf8(plat::Trim(text)));
      }
      chart->SetCurrentRow(RowOf(*chart, "41.7"));
      Shot(frame, "chart_add.png");
      frame.close();
      return true;
    });
  });
  ASSERT_FALSE(keys.empty());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "41.7"), keys.end());
  EXPECT_EQ(keys.back(), "41.7");  // after 41.4, in key order
}

}  // namespace
