// The goods lines of a document and the goods balance by days on the
// screen: the program on a new folder laid out from the default data set,
// the clock on 15 March 2004. The card of waybill 1's invoice (000002,
// opened from the invoices issued) opens its goods lines with the kettles
// and the irons; the document is taken out of the journal for the test, so
// that F2 chooses the vacuum cleaner from the groups into it. The
// panel's "Документы по дням" shows March day by day.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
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

constexpr int kInvoicesIssued = 49;
constexpr int kCard = 56;
constexpr int kLines = 74;
constexpr int kGroups = 72;
constexpr int kGoods = 73;
constexpr int kDays = 59;

TEST(GuiDocumentGoods, TheCardsGoodsLinesShowAndTakeAGoodsChosenFromTheGroups) {
  std::string shownLines, linesAfter;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0, waited = 0]() mutable {
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto window = guitest::TableWindow;
      auto shown = [&](CWndBase* w) { return guitest::ShownActive(frame, w); };
      auto key = [&](CWndBase* w, int k) { guitest::PressKey(frame, w, k); };
      auto enterRow = [&](CTblWnd* w, int column, const std::string& name) {
        return guitest::GoIntoRow(frame, *w, column, name);
      };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0: {
          if (!shown(panel)) return false;
          const int row = RowShowing(*panel, 1, "Счета-фактуры выданные");
          if (row < 0) return false;
          panel->SetCurrentRow(row);
          key(panel, Qt::Key_Return);
          ++state;
          return false;
        }
        case 1: {
          CTblWnd* w = window(kInvoicesIssued);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          if (enterRow(w, 0, "000002")) ++state;
          return false;
        }
        case 2: {
          CTblWnd* card = window(kCard);
          if (!shown(card) || card->GetRowCount() == 0) return false;
          // Out of the journal, so that the lines take a new goods.
          CDbTable& doc = *GetTable(51);
          doc.SetFieldTextByName("ISCONT", "F");
          EXPECT_TRUE(doc.Commit(true));
          EXPECT_TRUE(g_pSystemApp->OpenWindow(kLines, card, false));
          ++state;
          return false;
        }
        case 3: {
          CTblWnd* w = window(kLines);
          if (!shown(w) || w->GetRowCount() < 2) return false;
          if (waited++ < 5) return false;
          shownLines = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "document_goods.png"));
          key(w, Qt::Key_F2);  // a new row
          ++state;
          return false;
        }
        case 4: {
          CTblWnd* w = window(kGroups);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          if (enterRow(w, 0, "Бытовая техника")) ++state;
          return false;
        }
        case 5: {
          CTblWnd* w = window(kGroups);
          if (!shown(w) || RowShowing(*w, 0, "Уборка") < 0) return false;
          if (enterRow(w, 0, "Уборка")) ++state;
          return false;
        }
        case 6: {
          CTblWnd* w = window(kGoods);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          waited = 0;
          EXPECT_TRUE(Save(frame, "document_goods_choice.png"));
          guitest::PostKey(GridOf(frame, w), Qt::Key_Return, Qt::ControlModifier);  // the choice
          ++state;
          return false;
        }
        case 7: {
          // The choice stays for more goods; Esc leaves the goods, then the
          // groups level by level.
          if (waited++ < 5) return false;
          waited = 0;
          for (int n : {kGoods, kGroups})
            if (shown(window(n))) {
              key(window(n), Qt::Key_Escape);
              return false;
            }
          CTblWnd* w = window(kLines);
          if (!shown(w) || window(kGroups)->m_open || w->GetRowCount() < 3) return false;
          linesAfter = ColumnText(*w, 0);
          EXPECT_TRUE(Save(frame, "document_goods_added.png"));
          done = true;
          frame.close();
          return true;
        }
      }
      return false;
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(shownLines, "G0001;G0002;|Чайник электрический;Утюг;");
  EXPECT_EQ(linesAfter, "G0001;G0002;G0003;");
}

TEST(GuiDocumentGoods, TheDayDocumentsShowTheMonthDayByDay) {
  std::string dates, closings;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0, waited = 0]() mutable {
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto* days = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kDays));
      if (QApplication::activeModalWidget()) return false;
      if (state == 0) {
        if (!guitest::ShownActive(frame, panel)) return false;
        const int row = RowShowing(*panel, 1, "Документы по дням");
        if (row < 0) return false;
        if (guitest::OpenPanelEntry(frame, row)) ++state;
        return false;
      }
      if (!guitest::ShownActive(frame, days) || days->GetRowCount() < 32) return false;
      if (waited++ < 5) return false;
      dates = ColumnText(*days, 0);
      closings = ColumnText(*days, 4);
      EXPECT_TRUE(Save(frame, "day_documents.png"));
      done = true;
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(dates.starts_with(";01.03.04;02.03.04;")) << dates;
  EXPECT_TRUE(dates.ends_with(";31.03.04;")) << dates;
  EXPECT_FALSE(closings.empty());
}

}  // namespace
