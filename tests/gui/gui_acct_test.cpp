// The accounting application on the screen, on the default data set with the
// clock on 15 March 2004, logged in as the administrator: its drop-downs,
// the working-period dialog (the period pane follows each choice while the
// dialog is open, Cancel puts it back), the toolbar's hints, and the About,
// file and period dialogs with their texts whole and in Russian.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

#include "app/SystemApp.h"
#include "gui/AcctDialogs.h"
#include "gui/MFrame.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kPanePeriod = 102;

using guitest::Poll;
using guitest::RunOnMarch2004;

// A key pressed and released as the user does, through the event queue.
void Key(QWidget* to, int key) {
  // The queue takes ownership of posted events and deletes them after delivery. Nothing has
  // happened yet when this returns: the caller has to go back to the event loop before it can look
  // for the effect.
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Looks only at the menu's own entries, not inside its submenus, and gives null when the command
// is not there. An entry without data reads as command 0, so 0 cannot be looked up.
QAction* MenuItem(QMenu* menu, int command) {
  for (QAction* a : menu->actions())
    if (!a->menu() && a->data().toInt() == command) return a;
  return nullptr;
}

// Drops the mnemonic mark and the shortcut after the tab: "&Open\tCtrl+O" gives "Open". text()
// returns a copy, so the action keeps its own.
QString Plain(const QAction* a) {
  return a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

using guitest::WithDialog;

TEST(GuiAcct, ThePeriodDialogSetsThePeriodAtOnceAndCancelPutsItBack) {
  // The checks inside a poll are not made at all if its condition never comes true. These flags,
  // tested after the run, turn that into a failure.
  bool shown = false;
  bool followed = false;
  bool restored = false;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Март 2004 г."));
    const QList<QAction*> bar = frame.menuBar()->actions();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(Plain(bar[bar.size() - 2]), QStringLiteral("Учёт"));
    EXPECT_EQ(Plain(bar.back()), QStringLiteral("Справка"));
    QAction* item = MenuItem(bar[bar.size() - 2]->menu(), 33100);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Plain(item), QStringLiteral("Рабочий период…"));

    // Set up before the trigger below, because that call does not return while the modal dialog is
    // open; the poll works from inside the dialog's event loop. It returns false to be called
    // again and true once it has done its work.
    Poll(&frame, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* quarter = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("quarter")) : nullptr;
      if (!quarter) return false;
      auto* month = dialog->findChild<QComboBox*>(QStringLiteral("month"));
      auto* year = dialog->findChild<QLineEdit*>(QStringLiteral("year"));
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Установка Периода"));
      EXPECT_EQ(year->text(), QStringLiteral("2004"));
      EXPECT_EQ(quarter->currentText(), QStringLiteral("I квартал"));
      EXPECT_EQ(month->currentText(), QStringLiteral("Март"));
      // Index 4 is the fourth quarter, so the quarters count from 1 and another entry stands at 0.
      EXPECT_EQ(quarter->itemText(4), QStringLiteral("IV квартал"));
      // The user steps the quarter list down by one: "II квартал".
      quarter->setFocus();
      Key(quarter, Qt::Key_Down);
      // The pane follows while the dialog is still open.
      Poll(dialog, [&frame, dialog, pane, month, &followed] {
        // The enclosing lambda has returned by the time this runs, so its local pointers are
        // captured by value. Only the frame and the flag, which outlive it, are held by reference.
        if (pane->text() != QStringLiteral("II квартал 2004 г.")) return false;
        followed = true;
        // A quarter covers three months, so choosing one leaves the month list with no current
        // text.
        EXPECT_EQ(month->currentText(), QString());
        EXPECT_TRUE(WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/period_quarter.png")));
        // Escape cancels the dialog, which lets the blocked trigger return.
        Key(dialog, Qt::Key_Escape);
        return true;
      });
      return true;
    });
    item->trigger();  // runs the dialog; back here once it ended
    restored = pane->text() == QStringLiteral("Март 2004 г.");
    // The frame is closed from a later turn of the event loop, and only with the old period back
    // in the pane. The lambda given to RunOnMarch2004 has returned by then, so pane is copied.
    Poll(&frame, [&frame, pane, &restored] {
      if (pane->text() != QStringLiteral("Март 2004 г.")) return false;
      restored = true;
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(followed);
  EXPECT_TRUE(restored);
}

// Characters typed as the user does.
void Type(QWidget* to, const QString& text) {
  for (QChar c : text) {
    // Qt's digit keys are consecutive, so '5' becomes Key_0 + 5 = Key_5; any other character is
    // sent as Key_X. The character itself travels as the event's text, which is what a line edit
    // inserts.
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_X;
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
  }
}

TEST(GuiAcct, AYearTypedAndEnteredSetsTheWholeYearAndOkKeepsIt) {
  bool entered = false;
  QString typed;
  QString caption;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    QAction* item = MenuItem(frame.menuBar()->actions().value(frame.menuBar()->actions().size() - 2)->menu(), 33100);
    ASSERT_NE(item, nullptr);
    Poll(&frame, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* year = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("year")) : nullptr;
      if (!year) return false;
      year->setFocus();
      // With the old 2004 selected, the digits replace it and are not added to it.
      year->selectAll();
      Type(year, QStringLiteral("x2005"));  // the letter is refused
      Key(year, Qt::Key_Return);
      Poll(dialog, [&frame, dialog, year, pane, &entered, &typed] {
        // A caption with neither month nor quarter means the whole year is set. Return has not
        // closed the dialog: OK is still to be clicked.
        if (pane->text() != QStringLiteral("2005 г.")) return false;
        entered = true;
        typed = year->text();
        // Without a name, findChild gives the first push button it meets, so this relies on OK
        // coming before any other button of the dialog.
        auto* ok = dialog->findChild<QPushButton*>();
        ok->click();
        return true;
      });
      return true;
    });
    item->trigger();
    // Read only after the dialog has ended, to show that OK keeps the period that Cancel would
    // have put back.
    Poll(&frame, [&frame, pane, &caption] {
      caption = pane->text();
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(entered);
  EXPECT_EQ(typed, QStringLiteral("2005"));
  EXPECT_EQ(caption, QStringLiteral("2005 г."));
}

// The prompt and the hint of a command in the string table's "prompt\nhint".
QStringList PromptAndHint(int command) {
  // The second part runs from the first line break to the end, so a hint may have several lines. A
  // text without a break gives an empty hint.
  const QString text = gui::ToQt(plat::LoadString(command));
  return {text.section(QLatin1Char('\n'), 0, 0), text.section(QLatin1Char('\n'), 1)};
}

// Whether every label, button and column heading of the dialog has the room
// its text needs.
QStringList CutTexts(QWidget& dialog) {
  // Returns the texts that do not fit, so an empty list is the good result and a failed check
  // names the culprits. Hidden widgets are passed over.
  QStringList cut;
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty() && l->width() < l->minimumSizeHint().width())
      cut << l->text();
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
      cut << b->text();
  for (QHeaderView* h : dialog.findChildren<QHeaderView*>()) {
    if (!h->isVisible()) continue;
    for (int i = 0; i < h->count(); ++i) {
      // Only the bare width of the heading is asked for, measured in the header's font; margins
      // are not counted.
      const QString text = h->model()->headerData(i, h->orientation()).toString();
      if (!h->isSectionHidden(i) && h->sectionSize(i) < h->fontMetrics().horizontalAdvance(text))
        cut << text;
    }
  }
  // The lists' entries: the places beside the files and the files' columns.
  for (QListView* v : dialog.findChildren<QListView*>())
    if (v->isVisible() && v->viewport()->width() < v->sizeHintForColumn(0))
      cut << v->objectName();
  // The column must be as wide as its widest entry asks. The cast is needed because QTreeView
  // makes sizeHintForColumn protected, while its base class has it public.
  for (QTreeView* v : dialog.findChildren<QTreeView*>())
    for (int column = 0; v->isVisible() && column < v->header()->count(); ++column)
      if (!v->isColumnHidden(column) &&
          v->columnWidth(column) < static_cast<QAbstractItemView*>(v)->sizeHintForColumn(column))
        cut << v->model()->headerData(column, Qt::Horizontal).toString();
  return cut;
}

TEST(GuiAcct, TheToolbarsHintsComeFromTheStringTableAndTheDialogsShowWholeRussianTexts) {
  // Declared outside the run so that it outlives every dialog: a QTranslator removes itself from
  // the application when it is destroyed, and Qt's texts would be English again.
  QTranslator translator;
  EXPECT_TRUE(gui::LoadQtRussian(translator));  // Qt's own Russian is installed
  QStringList tipsOff;
  QString aboutTitle, aboutText, fileLabels, fileCut, periodTitle, fileEntries;
  int periodWidth = 0, periodCaptionWidth = 0;
  bool aboutPicture = false, done = false;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    // Every button's hint is its command's hint, and its prompt goes to the
    // status line.
    for (QAction* a : frame.ToolBar()->actions()) {
      if (a->isSeparator()) continue;
      const QStringList texts = PromptAndHint(a->data().toInt());
      // Empty texts are counted as wrong, since a command without an entry in the table would
      // otherwise match a button with no hint. The command numbers are collected so that one
      // failure shows them all.
      if (texts[0].isEmpty() || texts[1].isEmpty() || a->toolTip() != texts[1] ||
          a->statusTip() != texts[0])
        tipsOff << QString::number(a->data().toInt());
    }
    QAction* about = frame.ToolBar()->actions().value(0);
    QAction* picture = guitest::MenuItem(frame.menuBar(), 33025);
    QAction* period = guitest::MenuItem(frame.menuBar(), 33100);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(period, nullptr);
    // Each dialog is opened as the user opens it and read once it shows.
    const auto open = [&frame](QAction* item) {
      // The trigger blocks while its dialog is open. Called straight from the poll it would hold
      // up the step, and the state would not move on; put off to the event loop, it lets the poll
      // return first.
      QTimer::singleShot(0, &frame, [item] { item->trigger(); });
    };
    // Each call takes at most one step and keeps its place in state, which is the lambda's own,
    // hence mutable. The actions are copied because the enclosing lambda ends before the polls
    // run. Even states wait until no dialog is open before the next is opened or the frame is
    // closed, and the others work on the dialog shown.
    Poll(&frame, [&, about, picture, period, open, state = 0]() mutable {
      QWidget* modal = QApplication::activeModalWidget();
      switch (state) {
        case 0:
          if (modal || !about->isEnabled()) return false;  // the idle update enables it
          open(about);
          ++state;
          return false;
        case 1: {
          auto* dialog = dynamic_cast<gui::CAboutDlg*>(modal);
          if (!dialog || !dialog->isVisible()) return false;
          EXPECT_EQ(dialog->windowTitle(), QStringLiteral("О программе"));
          QStringList texts;
          for (QLabel* l : dialog->findChildren<QLabel*>()) {
            if (!l->pixmap().isNull()) aboutPicture = true;
            else texts << l->text();
          }
          // The labels without a picture are taken in the order findChildren gives them: the title
          // first, then the text.
          aboutTitle = texts.value(0);
          aboutText = texts.value(1);
          auto* ok = dialog->findChild<QPushButton*>();
          EXPECT_EQ(ok->text(), QStringLiteral("OK"));
          EXPECT_TRUE(WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/about.png")));
          ok->click();
          ++state;
          return false;
        }
        case 2:
          if (modal) return false;
          open(picture);
          ++state;
          return false;
        case 3: {
          // A picture in the folder shown, for its size and time.
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          if (!dialog || !dialog->isVisible()) return false;
          QFile file(dialog->directory().filePath(QStringLiteral("рисунок.bmp")));
          EXPECT_TRUE(file.open(QIODevice::WriteOnly));
          file.write(QByteArray(3000, 'B'));
          file.close();
          ++state;
          return false;
        }
        case 4: {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
          // The file was written while the dialog was open, and its list takes it in some time
          // later. Reading waits for the row, or the entries would lack it.
          if (!view || view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                            Qt::DisplayRole, QStringLiteral("рисунок.bmp"))
                           .isEmpty())
            return false;
          // Lets pending layout work finish, so that the widths measured below are those with the
          // new row.
          QCoreApplication::processEvents();
          QStringList labels;
          for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) labels << l->text();
          fileLabels = labels.join(QLatin1Char('|'));
          fileCut = CutTexts(*dialog).join(QLatin1Char('|'));
          QStringList entries;
          // Cells are joined row by row, so a file's name, size and type stand side by side and
          // can be checked as one piece. The 3000 bytes show as 3000 / 1024 = 2.9, with the
          // Russian comma.
          for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
              entries << view->model()->index(row, column, view->rootIndex()).data().toString();
          fileEntries = entries.join(QLatin1Char('|'));
          EXPECT_TRUE(
              WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/file_dialog.png")));
          dialog->reject();
          ++state;
          return false;
        }
        case 5:
          if (modal) return false;
          open(period);
          ++state;
          return false;
        case 6: {
          auto* dialog = qobject_cast<QDialog*>(modal);
          if (!dialog || !dialog->findChild<QComboBox*>(QStringLiteral("quarter"))) return false;
          periodTitle = dialog->windowTitle();
          periodWidth = dialog->width();
          periodCaptionWidth = gui::CaptionWidth(*dialog);
          EXPECT_TRUE(
              WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/period_dialog.png")));
          dialog->reject();
          ++state;
          return false;
        }
        default:
          if (modal) return false;
          done = true;
          frame.close();
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(tipsOff.join(QLatin1Char(' ')), QString());
  EXPECT_TRUE(aboutPicture);
  EXPECT_EQ(aboutTitle, QStringLiteral("Tesk System+, версия " TESK_VERSION));
  EXPECT_EQ(aboutText, QStringLiteral("Бухгалтерский учёт небольшой организации\nРаботает в Linux"));
  EXPECT_TRUE(fileLabels.contains(QStringLiteral("Имя файла:"))) << fileLabels.toStdString();
  EXPECT_EQ(fileCut, QString());
  // The picture of 3000 bytes with its type, and today's date, in the
  // Russian form; nothing in English.
  EXPECT_TRUE(fileEntries.contains(QStringLiteral("рисунок.bmp|2,9 кБ|Файл BMP|")))
      << fileEntries.toStdString();
  // The file gets its time from the system, not from the program's clock set to 2004, so the real
  // current date is expected.
  EXPECT_TRUE(fileEntries.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
      << fileEntries.toStdString();
  for (const char* english : {"KiB", "Folder", "File", "Dec", "AM", "PM"})
    EXPECT_FALSE(fileEntries.contains(QLatin1String(english))) << english;
  EXPECT_EQ(periodTitle, QStringLiteral("Установка Периода"));
  // Both widths start at 0, so without this check the comparison below would pass even if nothing
  // had been measured.
  EXPECT_GT(periodCaptionWidth, 0);
  EXPECT_GE(periodWidth, periodCaptionWidth);
}

}  // namespace
