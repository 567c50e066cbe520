// The postings journal on the screen: the program on a new folder laid out
// from the default data set, the clock on 15 March 2004, the administrator
// logged in. The panel's "Журнал проводок" shows March's postings with their
// total; Enter on the debit document of the first cash posting asks to
// create the cash receipt order and shows its card, where the payer typed
// reaches the document; Esc closes the card and brings the journal back,
// still open; the postings that failed the check show in their
// window over the journal and leave it once mended.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::GridOf;
using guitest::Poll;

int ColumnOf(CTblWnd& w, const std::string& heading) {
  for (int i = 0; i < w.GetColumnCount(); ++i)
    if (plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(i)].m_heading) == heading) return i;
  return -1;
}

std::string Shown(CTblWnd& w, int row, int column) {
  w.SetCurrentRow(row);
  std::string text;
  w.m_columns[static_cast<std::size_t>(column)].GetDisplayText(&text);
  return plat::AnsiToUtf8(plat::Trim(text));
}

// The row of the journal window standing on the posting of key (the first).
int RowOfKey(CTblWnd& w, const std::string& key) {
  CDbTable* t = GetTable(30);
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    if (std::string(plat::TrimRight(t->GetFieldStringByName("B_CODE"))) == key &&
        plat::Trim(t->GetFieldStringByName("NPP")).empty())
      return row;
  }
  return -1;
}

bool Save(gui::CMFrame& frame, const char* name, QWidget* box = nullptr) {
  QCoreApplication::processEvents();
  QImage shot = frame.grab().toImage();
  if (box) {
    QPainter painter(&shot);
    painter.drawPixmap(box->frameGeometry().topLeft() - frame.frameGeometry().topLeft(), box->grab());
  }
  return shot.save(QStringLiteral(TESK_BUILD_DIR "/") + QString::fromLatin1(name));
}

TEST(GuiJournal, TheJournalShowsMarchAndADocumentOpensOnItsCard) {
  std::string entry, firstKey, footer, cashRowPainted, question, number, date, amount, payer, errorsFirst;
  int rows = -1, errorRows = -1, errorRowsAfter = -1;
  bool done = false, journalKept = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0]() mutable {
      // The window objects are taken anew: the start may build the list again.
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto* journal = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(30));
      auto* card = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(33));
      auto* errors = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(38));
      if (!panel || !journal || !card || !errors) return false;
      gui::CQtFrameHost* host = gui::ShellHost();
      auto shown = [&](CWndBase* w) {
        return w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
               GridOf(frame, w);
      };
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = plat::AnsiToUtf8(gui::FromQt(box->text()));
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QMessageBox::YesRole || b->text().remove('&') == QStringLiteral("Да")) {
            b->click();
            break;
          }
        // The window system gives the main window back after the box (the
        // offscreen one does not), and with it the keys.
        frame.activateWindow();
        return false;
      }
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0: {
          if (!shown(panel)) return false;
          panel->SetCurrentRow(3);
          entry = Shown(*panel, 3, 1);
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        }
        case 1: {
          if (!shown(journal) || journal->GetRowCount() == 0) return false;
          rows = journal->GetRowCount();
          journal->SetCurrentRow(0);
          firstKey = std::string(plat::TrimRight(GetTable(30)->GetFieldStringByName("B_CODE")));
          footer = plat::AnsiToUtf8(journal->m_columns[static_cast<std::size_t>(ColumnOf(*journal, "Сумма"))].m_footer);
          journal->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "journal.png"));
          // Enter on the debit document of the first cash posting.
          journal->SetCurrentRow(RowOfKey(*journal, "103030004"));
          journal->m_curCol = ColumnOf(*journal, "Док. Д");
          guitest::PostKey(GridOf(frame, journal), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        }
        case 2: {
          if (!shown(card) || card->GetRowCount() < 4) return false;
          number = Shown(*card, 0, 1);
          date = Shown(*card, 1, 1);
          amount = Shown(*card, 2, 1);
          card->SetCurrentRow(3);
          card->m_curCol = 1;
          card->m_editing = true;
          card->SetColumnText(1, plat::Utf8ToAnsi("Банк, чек 1"), false, true);
          card->EndEdit();
          EXPECT_TRUE(Save(frame, "primary_doc.png"));
          guitest::PostKey(GridOf(frame, card), Qt::Key_Escape);
          ++state;
          return false;
        }
        case 3: {
          // The card closes, and the journal that opened it comes forward
          // again, still open and the current window, the panel behind it.
          if (card->m_open || !shown(journal) || g_pSystemApp->m_pActiveWindow != journal)
            return false;
          journalKept = panel->m_pChild == journal && journal->m_pChild == nullptr;
          EXPECT_TRUE(Save(frame, "journal_after_card.png"));
          // The row of the card's posting is painted with its texts.
          const std::vector<std::string> painted =
              guitest::PaintedRowTexts(GridOf(frame, journal), ColumnOf(*journal, "Сумма"));
          const int cash = RowOfKey(*journal, "103030004") - GridOf(frame, journal)->View().m_topRow;
          if (cash >= 0 && cash < static_cast<int>(painted.size()))
            cashRowPainted = painted[static_cast<std::size_t>(cash)];
          {
            CTableUseScope docs(37, 1);
            if (docs.Open(false) && GetTable(37)->Seek("103030004000001", false))
              payer = plat::AnsiToUtf8(plat::Trim(GetTable(37)->GetFieldStringByName("D_NAME")));
          }
          ++state;
          return false;
        }
        case 4: {
          if (!shown(journal) || journal->GetRowCount() == 0) return false;
          // Two postings the check refused, as a sheet built under control
          // marks them.
          CDbTable* t = GetTable(30);
          for (auto [key, debit, error] : {std::tuple{"103160012", "60", "820"}, {"103170014", "95", "819"}}) {
            journal->SetCurrentRow(RowOfKey(*journal, key));
            t->Lock(true);
            t->SetFieldTextByName("D_COUNT", debit);
            t->SetFieldTextByName("ERR", error);
            t->Commit(true);
            t->Unlock(true);
          }
          g_pSystemApp->OpenWindow(38, journal, false);
          ++state;
          return false;
        }
        case 5: {
          if (!shown(errors) || errors->GetRowCount() == 0) return false;
          errorRows = errors->GetRowCount();
          errorsFirst = Shown(*errors, 0, ColumnOf(*errors, "Ошибка"));
          EXPECT_TRUE(Save(frame, "errors.png"));
          errors->SetCurrentRow(1);
          errors->m_editing = true;
          errors->SetColumnText(ColumnOf(*errors, "Дебет"), "68.2", false, true);
          errors->EndEdit();
          errorRowsAfter = errors->GetRowCount();
          done = true;
          frame.close();
          return true;
        }
        default:
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(entry, "Журнал проводок");
  EXPECT_EQ(rows, 49);
  EXPECT_EQ(firstKey, "103010001");
  EXPECT_EQ(footer, "1188074.08");
  EXPECT_EQ(question, "Создать новый документ 'Приходный кассовый ордер'?");
  EXPECT_EQ(number, "1");
  EXPECT_EQ(date, "03.03.04");
  EXPECT_EQ(amount, "10000.00");
  EXPECT_TRUE(journalKept);
  EXPECT_EQ(cashRowPainted, "10000.00");
  EXPECT_EQ(payer, "Банк, чек 1");
  EXPECT_EQ(errorRows, 2);
  EXPECT_EQ(errorsFirst, "Счет  содержит субсчета!\nИспользуйте один из них.");
  EXPECT_EQ(errorRowsAfter, 1);
}

TEST(GuiJournal, WritingTheExchangeFilesFromTheJournalSaysSo) {
  std::string told;
  bool enabled = false, done = false;
  int written = -1;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    Poll(&frame, [&, state = 0]() mutable {
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto* journal = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(30));
      if (!panel || !journal) return false;
      gui::CQtFrameHost* host = gui::ShellHost();
      auto shown = [&](CWndBase* w) {
        return w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
               GridOf(frame, w);
      };
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = plat::AnsiToUtf8(gui::FromQt(box->text()));
        EXPECT_TRUE(Save(frame, "exchange.png", box));
        box->accept();
        return false;
      }
      switch (state) {
        case 0:
          if (!shown(panel)) return false;
          panel->SetCurrentRow(3);
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        case 1: {
          if (!shown(journal) || journal->GetRowCount() == 0) return false;
          journal->SetCurrentRow(0);
          journal->SelectRow(0);
          journal->SelectRow(1);
          QAction* item = nullptr;
          for (QAction* a : frame.menuBar()->actions())
            if (a->menu())
              for (QAction* i : a->menu()->actions())
                if (i->data().toInt() == 33149) item = i;
          if (!item) return false;
          QCoreApplication::processEvents();
          enabled = item->isEnabled();
          // Triggered outside this step: its box runs a loop of its own.
          QTimer::singleShot(0, item, &QAction::trigger);
          ++state;
          return false;
        }
        case 2: {
          if (told.empty()) return false;
          CDbTable copy;
          if (copy.Open("C:\\TMP\\OBMEN\\TALM", "PEEK", false, true, 0)) {
            written = static_cast<int>(copy.GetRecCount());
            copy.Close();
          }
          done = true;
          frame.close();
          return true;
        }
        default:
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(told, "Файл обмена сформирован.");
  EXPECT_EQ(written, 2);
}

}  // namespace
