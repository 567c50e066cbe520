// The documents with VAT, their payments, the document register and the
// declarations on the screen: the program on a new folder laid out from the
// default data set, the clock on 15 March 2004, the administrator logged in.
// From the panel: the invoices issued with their footers and the card of
// ЗАО "Гамма"'s invoice, the payments from customers, the register's
// sections with their totals, and the declarations with the VAT declaration
// of March and its tree, each opened by Enter and left by Esc.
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

std::string Footer(CTblWnd& w, int column) {
  return plat::AnsiToUtf8(plat::Trim(w.m_columns[static_cast<std::size_t>(column)].m_footer));
}

TEST(GuiDocWindows, MarchsDocumentsRegisterAndDeclarationShowFromThePanel) {
  std::string issued, issuedTotal, issuedVat, cardItems, payments, sections, sectionsBelow, declared, lines,
      lineResults, headings, sectionLines;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0]() mutable {
      auto window = guitest::TableWindow;
      auto shown = [&](CWndBase* w) { return guitest::ShownActive(frame, w); };
      auto key = [&](CWndBase* w, int k) { guitest::PressKey(frame, w, k); };
      // Keypad plus goes into the inner window or the group.
      auto goIn = [&](CWndBase* w) { guitest::PostKey(GridOf(frame, w), Qt::Key_Plus, Qt::KeypadModifier); };
      auto enter = [&](const std::string& name) { return guitest::OpenPanelEntry(frame, name); };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:
          if (enter("Счета-фактуры выданные")) ++state;
          return false;
        case 1: {
          CTblWnd* w = window(49);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          issued = ColumnText(*w, 0);
          issuedTotal = Footer(*w, 5);
          issuedVat = Footer(*w, 6);
          w->SetCurrentRow(RowShowing(*w, 0, "000004"));
          EXPECT_TRUE(Save(frame, "invoices_issued.png"));
          goIn(w);
          ++state;
          return false;
        }
        case 2: {
          CTblWnd* card = window(56);
          if (!shown(card) || card->GetRowCount() == 0) return false;
          cardItems = ColumnText(*card, 0);
          EXPECT_TRUE(Save(frame, "invoice_card.png"));
          key(card, Qt::Key_Escape);
          ++state;
          return false;
        }
        case 3:
          if (!shown(window(49))) return false;
          key(window(49), Qt::Key_Escape);
          ++state;
          return false;
        case 4:
          if (enter("Оплата от покупателей")) ++state;
          return false;
        case 5: {
          CTblWnd* w = window(50);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          payments = ColumnText(*w, 2);
          EXPECT_TRUE(Save(frame, "payments_customers.png"));
          key(w, Qt::Key_Escape);
          ++state;
          return false;
        }
        case 6:
          if (enter("Журнал регистрации документов")) ++state;
          return false;
        case 7: {
          CTblWnd* w = window(62);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          sections = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          w->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "doc_register.png"));
          key(w, Qt::Key_Return);
          ++state;
          return false;
        }
        case 8: {
          CTblWnd* w = window(62);
          if (!shown(w) || ColumnText(*w, 0).find("Выставленные") == std::string::npos) return false;
          sectionsBelow = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "doc_register_sections.png"));
          key(w, Qt::Key_Escape);
          ++state;
          return false;
        }
        case 9: {
          // Esc went up to the groups; Esc again closes the window.
          CTblWnd* w = window(62);
          if (!w->m_open) {
            ++state;
            return false;
          }
          if (!w->m_levelPath.empty() || !GridOf(frame, w)) return false;
          key(w, Qt::Key_Escape);
          return false;
        }
        case 10:
          if (enter("Декларации")) ++state;
          return false;
        case 11: {
          CTblWnd* w = window(47);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          declared = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "declarations.png"));
          goIn(w);
          ++state;
          return false;
        }
        case 12: {
          CTblWnd* w = window(45);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          lines = ColumnText(*w, 0);
          lineResults = ColumnText(*w, 2);
          for (int c = 2; c < w->GetColumnCount(); ++c)
            headings += plat::AnsiToUtf8(w->m_columns[static_cast<std::size_t>(c)].m_heading) + ";";
          w->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "declaration.png"));
          key(w, Qt::Key_Return);
          ++state;
          return false;
        }
        case 13: {
          // The section's lines: the sales of the month and the deduction.
          CTblWnd* w = window(45);
          if (!shown(w) || w->m_levelPath.empty()) return false;
          sectionLines = ColumnText(*w, 1) + "|" + ColumnText(*w, 2) + "|" + ColumnText(*w, 3);
          EXPECT_TRUE(Save(frame, "declaration_lines.png"));
          done = true;
          frame.close();
          return true;
        }
        default:
          return false;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(issued, "000002;000004;");
  EXPECT_EQ(issuedTotal, "153400.00");
  EXPECT_EQ(issuedVat, "23400.00");
  EXPECT_NE(cardItems.find("Складской учёт"), std::string::npos) << cardItems;
  EXPECT_EQ(payments, "118000.00;20000.00;");
  EXPECT_EQ(sections, "Счета-фактуры;Прочие документы;|300900.00;;");
  EXPECT_EQ(sectionsBelow, "Выставленные;Полученные;|153400.00;147500.00;");
  EXPECT_EQ(declared, "Налоговая декларация по НДС;|5400.00;");
  EXPECT_NE(lines.find("Сумма налога к уплате"), std::string::npos) << lines;
  EXPECT_NE(lineResults.find("5400.00"), std::string::npos) << lineResults;
  EXPECT_EQ(sectionLines, "010;020;|130000.00;;|23400.00;18000.00;");
  EXPECT_EQ(headings.substr(0, headings.find(';', headings.find(';') + 1) + 1), "Налоговая база;Сумма НДС;");
}

}  // namespace
