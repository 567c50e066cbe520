// A received invoice put into the journal through its operation's posting
// templates on the screen: the program on a new folder laid out from the
// default data set, the clock on 15 March 2004. Invoice 000005 is taken out
// of the journal and put back with "Провести в журнал": the postings of the
// goods receipt show with their amounts, the user completes the goods and
// the supplier, chooses, and the journal holds the new operation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::ColumnTexts;

CTblWnd* Window(int n) { return dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(n)); }

// The row of window whose base's field holds text, -1 when none does.
int RowWith(CTblWnd& w, const char* field, const std::string& text) {
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    if (plat::AnsiToUtf8(plat::Trim(w.m_pTable->GetFieldStringByName(field))) == text) return row;
  }
  return -1;
}

// Opens the context menu over the grid of window (posted: the menu's own
// loop must not run inside a step).
void OpenContextMenu(gui::CMFrame& frame, CWndBase* window) {
  QWidget* viewport = guitest::GridOf(frame, window)->viewport();
  const QPoint at(40, 40);
  QCoreApplication::postEvent(viewport, new QContextMenuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at)));
}

// A step: the open context menu's item of text is chosen with Enter.
bool ChooseMenuItem(const QString& text) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return false;
  for (QAction* a : menu->actions())
    if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text) {
      menu->setActiveAction(a);
      guitest::PostKey(menu, Qt::Key_Return);
      return true;
    }
  ADD_FAILURE() << "no menu item " << text.toStdString();
  menu->close();
  return true;
}

using Steps = std::vector<std::function<bool()>>;

// The steps from the panel to the received invoice of code taken out of the
// journal ("Отменить проведение" answered Да) and put back ("Провести в
// журнал"), up to the operation's windows.
Steps RepostInvoice(gui::CMFrame& frame, const std::string& code) {
  auto standOnInvoice = [&frame, code] {
    CTblWnd* docs = Window(54);
    if (QApplication::activeModalWidget() || !docs || !guitest::ShownActive(frame, docs)) return false;
    const int row = guitest::RowOf(*docs, code);
    if (row < 0) return false;
    docs->SetCurrentRow(row);
    OpenContextMenu(frame, docs);
    return true;
  };
  return {[&frame] {
            CTblWnd* panel = Window(1);
            if (!panel || !guitest::ShownActive(frame, panel)) return false;
            const std::vector<std::string> names = ColumnTexts(*panel, 1);
            const auto it = std::find(names.begin(), names.end(), "Счета-фактуры полученные");
            return it != names.end() && guitest::OpenPanelEntry(frame, static_cast<int>(it - names.begin()));
          },
          standOnInvoice,
          [&frame] {
            if (!ChooseMenuItem(QStringLiteral("Отменить проведение"))) return false;
            // The question is modal: the steps wait while it shows.
            guitest::Poll(&frame, [] {
              auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
              if (!box) return false;
              for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == QStringLiteral("Да")) b->click();
              return true;
            });
            return true;
          },
          [] { return !GetTable(51)->GetLogicalByName("ISCONT"); },
          standOnInvoice,
          [] { return ChooseMenuItem(QStringLiteral("Провести в журнал")); }};
}

// The working postings window 52 shows: accounts and amounts.
void ReadWorkingPostings(CTblWnd& oper, std::vector<std::string>* accounts, std::vector<std::string>* amounts) {
  CDbTable& working = *GetTable(50);
  for (int row = 0; row < oper.GetRowCount(); ++row) {
    oper.SetCurrentRow(row);
    accounts->push_back(plat::AnsiToUtf8(plat::Trim(working.GetFieldStringByName("D_COUNT"))) + "/" +
                        plat::AnsiToUtf8(plat::Trim(working.GetFieldStringByName("C_COUNT"))));
    amounts->push_back(std::string(plat::Trim(working.GetFieldStringByName("SUM_VALUE"))));
  }
  oper.SetCurrentRow(0);
}

TEST(GuiOper, AReceiptIsPostedThroughItsOperationsTemplates) {
  std::vector<std::string> accounts, amounts;
  std::string key;
  bool linked = false;
  std::vector<std::string> journalRows, oldRows{"not read"};
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    // A step: the choice window n shows, its row of field's code is made
    // current and chosen with Ctrl+Enter.
    auto choose = [&frame](int n, const char* field, std::string code) {
      return [&frame, n, field, code] {
        CTblWnd* w = Window(n);
        if (!w || !guitest::ShownActive(frame, w) || w->GetRowCount() == 0) return false;
        const int row = RowWith(*w, field, code);
        EXPECT_GE(row, 0) << code;
        w->SetCurrentRow(std::max(row, 0));
        guitest::PostKey(guitest::GridOf(frame, w), Qt::Key_Return, Qt::ControlModifier);
        return true;
      };
    };
    Steps steps = RepostInvoice(frame, "000005");
    steps.insert(steps.end(), {
         [&] {
           CTblWnd* oper = Window(52);
           if (!oper || !guitest::ShownActive(frame, oper) || oper->GetRowCount() < 2) return false;
           ReadWorkingPostings(*oper, &accounts, &amounts);
           QCoreApplication::processEvents();
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/posting_templates.png")));
           guitest::PostKey(guitest::GridOf(frame, oper), Qt::Key_Return, Qt::ControlModifier);
           return true;
         },
         // The goods of the first posting, its quantity left as it is, and
         // the supplier of both.
         choose(26, "NODE", "00030002"),
         [&] {
           CTblWnd* quantity = Window(19);
           if (!quantity || !guitest::ShownActive(frame, quantity)) return false;
           guitest::PostKey(guitest::GridOf(frame, quantity), Qt::Key_Escape);
           return true;
         },
         choose(26, "NODE", "00010002"), choose(26, "NODE", "00010002"),
         [&] {
           // Back on the invoices once the link is written.
           CTblWnd* docs = Window(54);
           if (!docs || !guitest::ShownActive(frame, docs) || Window(52)->m_open) return false;
           docs->SetCurrentRow(guitest::RowOf(*docs, "000005"));
           linked = GetTable(51)->GetLogicalByName("ISCONT");
           if (!linked) return false;
           key = std::string(plat::Trim(GetTable(51)->GetFieldStringByName("B_CODE")));
           return g_pSystemApp->OpenWindow(30, nullptr, false);
         },
         [&] {
           CTblWnd* journal = Window(30);
           if (!journal || !guitest::ShownActive(frame, journal) || journal->GetRowCount() == 0) return false;
           journalRows = guitest::JournalRows(*journal, key);
           oldRows = guitest::JournalRows(*journal, "103250017");
           const int first = RowWith(*journal, "B_CODE", key);
           journal->SetCurrentRow(std::max(first, 0));
           journal->Refresh(true, false);
           QCoreApplication::processEvents();
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/document_posted.png")));
           return true;
         }});
    guitest::RunSteps(frame, std::move(steps));
  });
  EXPECT_EQ(accounts, (std::vector<std::string>{"41.1/60.1", "19.3/60.1"}));
  EXPECT_EQ(amounts, (std::vector<std::string>{"25000.00", "4500.00"}));
  EXPECT_TRUE(linked);
  EXPECT_EQ(key, "103250027");
  EXPECT_EQ(journalRows, (std::vector<std::string>{"41.1:00030002/60.1:00010002 25000.00",
                                                   "19.3:/60.1:00010002 4500.00"}));
  // The postings the invoice had before it was taken out went with it.
  EXPECT_EQ(oldRows, std::vector<std::string>{});
}

// A kind without an operation of its own (a received invoice of kind 13)
// offers the whole tree of operations; Enter on one shows its postings.
TEST(GuiOper, AKindWithoutItsOwnOperationOffersTheTree) {
  std::vector<std::string> operations, accounts, amounts;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Steps steps = RepostInvoice(frame, "000003");
    steps.insert(steps.end(),
                 {[&] {
                    CTblWnd* tree = Window(51);
                    if (!tree || !guitest::ShownActive(frame, tree) || tree->GetRowCount() < 2) return false;
                    operations = ColumnTexts(*tree, 0);
                    tree->SetCurrentRow(0);
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/operations_tree.png")));
                    guitest::PostKey(guitest::GridOf(frame, tree), Qt::Key_Return, QStringLiteral("\r"));
                    return true;
                  },
                  [&] {
                    CTblWnd* oper = Window(52);
                    if (!oper || !guitest::ShownActive(frame, oper) || oper->GetRowCount() < 2) return false;
                    ReadWorkingPostings(*oper, &accounts, &amounts);
                    guitest::PostKey(guitest::GridOf(frame, oper), Qt::Key_Escape);
                    return true;
                  },
                  [&] {
                    CTblWnd* tree = Window(51);
                    if (!tree || !guitest::ShownActive(frame, tree)) return false;
                    guitest::PostKey(guitest::GridOf(frame, tree), Qt::Key_Escape);
                    return true;
                  },
                  [] { return !Window(51)->m_open; }});
    guitest::RunSteps(frame, std::move(steps));
  });
  EXPECT_EQ(operations, (std::vector<std::string>{"Поступление товаров", "Реализация товаров"}));
  EXPECT_EQ(accounts, (std::vector<std::string>{"41.1/60.1", "19.3/60.1"}));
  EXPECT_EQ(amounts, (std::vector<std::string>{"10000.00", "1800.00"}));
}

}  // namespace
