// The organisations and the fixed assets on the screen: the program on a new
// folder laid out from the default data set, the clock on 15 March 2004, the
// administrator logged in. From the panel: the organisations, the asset
// groups, then all the cards with the laptop and, by keypad plus, its
// amortization schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "window_text.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::GridOf;
using guitest::Poll;
using guitest::ColumnText;
using guitest::RowShowing;
using guitest::Save;
using guitest::Shown;

TEST(GuiAssets, OrganisationsAssetGroupsAndCardsShowFromThePanel) {
  std::string firms, groups, cards, cardTotals, schedule, scheduleSums;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0]() mutable {
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto window = [](int n) { return dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(n)); };
      gui::CQtFrameHost* host = gui::ShellHost();
      auto shown = [&](CWndBase* w) {
        return w && w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
               GridOf(frame, w);
      };
      auto key = [&](CWndBase* w, int k) {
        if (k == Qt::Key_Return) guitest::PostKey(GridOf(frame, w), k, QStringLiteral("\r"));
        else guitest::PostKey(GridOf(frame, w), k);
      };
      auto goIn = [&](CWndBase* w) { guitest::PostKey(GridOf(frame, w), Qt::Key_Plus, Qt::KeypadModifier); };
      auto enter = [&](const std::string& name) {
        if (!shown(panel)) return false;
        const int row = RowShowing(*panel, 1, name);
        if (row < 0) return false;
        panel->SetCurrentRow(row);
        key(panel, Qt::Key_Return);
        return true;
      };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:
          if (enter("Организации")) ++state;
          return false;
        case 1: {
          CTblWnd* w = window(27);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          firms = ColumnText(*w, 0) + "|" + ColumnText(*w, 2);
          EXPECT_TRUE(Save(frame, "organisations.png"));
          key(w, Qt::Key_Escape);
          ++state;
          return false;
        }
        case 2:
          if (enter("Группы основных средств")) ++state;
          return false;
        case 3: {
          CTblWnd* w = window(76);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          groups = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "asset_groups.png"));
          key(w, Qt::Key_Escape);
          state = 6;
          return false;
        }
        case 6:
          if (enter("Основные средства")) ++state;
          return false;
        case 7: {
          CTblWnd* w = window(77);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          cards = ColumnText(*w, 0) + "|" + ColumnText(*w, 1) + "|" + ColumnText(*w, 2);
          cardTotals = ColumnText(*w, 6) + "|" + ColumnText(*w, 7);
          EXPECT_TRUE(Save(frame, "asset_cards.png"));
          goIn(w);
          ++state;
          return false;
        }
        case 8: {
          CTblWnd* w = window(79);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          schedule = Shown(*w, 0, 0) + Shown(*w, 0, 1) + "-" + Shown(*w, w->GetRowCount() - 1, 0) +
                     Shown(*w, w->GetRowCount() - 1, 1);
          scheduleSums = Shown(*w, 0, 3) + ";" + Shown(*w, w->GetRowCount() - 1, 3);
          EXPECT_TRUE(Save(frame, "asset_schedule.png"));
          done = true;
          frame.close();
          return true;
        }
      }
      return false;
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(firms.substr(0, firms.find('|')), "00000;00001;00002;00003;00004;00005;");
  EXPECT_NE(firms.find("\"Гамма\""), std::string::npos) << firms;
  EXPECT_EQ(groups, "Без группы;Основные средства;Нематериальные активы;|0000;O***;N***;");
  EXPECT_EQ(cards, "O00001;|Ноутбук;|O001;");
  EXPECT_EQ(cardTotals, "25000.00;|36;");
  EXPECT_EQ(schedule, "200405-200704");
  EXPECT_EQ(scheduleSums, "694.44;694.60");
}

}  // namespace
