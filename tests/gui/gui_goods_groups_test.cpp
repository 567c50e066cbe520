// The goods groups on the screen: the program on a new folder laid out from
// the default data set, the clock on 15 March 2004. The panel's "Товары"
// opens the groups; keypad plus goes into "Бытовая техника" with its three
// subgroups, and on "Кухонные электроприборы" shows its goods, the
// kettle.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/SystemApp.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "window_text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::ColumnText;
using guitest::GridOf;
using guitest::Poll;
using guitest::RowShowing;
using guitest::Save;

constexpr int kGroupsWindow = 72;
constexpr int kGoodsWindow = 73;

TEST(GuiGoodsGroups, TheGroupsAndTheGoodsOfAGroupOpenFromThePanel) {
  std::string top, subgroups, goods;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::EndRunIn30Seconds(frame);
    Poll(&frame, [&, state = 0, waited = 0]() mutable {
      auto window = guitest::TableWindow;
      auto shown = [&](CWndBase* w) { return guitest::ShownActive(frame, w); };
      auto enterRow = [&](CTblWnd* w, const std::string& name) { return guitest::GoIntoRow(frame, *w, 0, name); };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:
          if (guitest::OpenPanelEntry(frame, "Товары")) ++state;
          return false;
        case 1: {
          CTblWnd* w = window(kGroupsWindow);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          top = ColumnText(*w, 0);
          if (enterRow(w, "Бытовая техника")) ++state;
          return false;
        }
        case 2: {
          CTblWnd* w = window(kGroupsWindow);
          if (!shown(w) || w->GetRowCount() != 3) return false;
          if (waited++ < 5) return false;
          subgroups = ColumnText(*w, 0);
          EXPECT_TRUE(Save(frame, "goods_groups.png"));
          if (enterRow(w, "Кухонные электроприборы")) ++state;
          return false;
        }
        case 3: {
          CTblWnd* w = window(kGoodsWindow);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          goods = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "goods_of_group.png"));
          done = true;
          frame.close();
          return true;
        }
      }
      return false;
    });
  });
  EXPECT_TRUE(done);
  EXPECT_NE(top.find("Бытовая техника;"), std::string::npos) << top;
  EXPECT_EQ(subgroups, "Кухонные электроприборы;Уход за одеждой;Уборка;");
  EXPECT_EQ(goods, "G0001;|Чайник электрический;");
}

}  // namespace
