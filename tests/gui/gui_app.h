#pragma once
// The one QApplication of the GUI tests (offscreen), made before the first test.
#include <functional>
#include <string>
#include <vector>

class CTblWnd;
class CWndBase;
class QAction;
class QApplication;
class QImage;
class QMenuBar;
class QObject;
class QString;
class QWidget;
namespace gui {
class CGridWidget;
class CMFrame;
struct ShellOptions;
}

namespace guitest {
QApplication& App();
// Starts the program on the default data set, with its settings file and
// program folder inside folder.
gui::ShellOptions DataSetOptions(const QString& folder);
// Once the start-up asks who logs in (window 14 runs modally for a choice),
// confirms its current row, the administrator "00", with the command of
// Ctrl+Enter; the first start's window of the organisation's properties,
// which comes before, is closed. The watches live as long as context.
void AnswerUserChoice(QObject* context);
// Posts a key press and its release to a widget, with the text it types.
void PostKey(QWidget* to, int key, const QString& text);
void PostKey(QWidget* to, int key);
// With Ctrl, Shift or Alt held.
void PostKey(QWidget* to, int key, int modifiers);
// Calls step every 10 ms until it answers true.
void Poll(QObject* owner, std::function<bool()> step);
// The program on the default data set in a new program folder, the start's
// user choice answered; started runs once the main window shows, with the
// folder the program runs in.
void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started);
// The same; afterExit runs once the program has ended, with the folder
// still there (the files as the program left them).
void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started,
                const std::function<void(const QString& folder)>& afterExit);
// Runs steps one after the other, each every 30 ms (never while a modal
// box is open) until it answers true; the main window closes after the
// last one.
void RunSteps(gui::CMFrame& frame, std::vector<std::function<bool()>> steps);
// Message boxes are read into texts (UTF-8) and closed with OK.
void AcceptBoxes(QObject* owner, std::vector<std::string>* texts);
// The shown texts of a column over every row (UTF-8, trimmed), the current
// row kept.
std::vector<std::string> ColumnTexts(CTblWnd& w, int column);
// The row whose first column shows key, -1 when none does.
int RowOf(CTblWnd& w, const std::string& key);
// The postings of operation key the journal window lists, each as
// "debit:analytic/credit:analytic amount" (UTF-8), the current row kept.
std::vector<std::string> JournalRows(CTblWnd& journal, const std::string& key);
// What the grid paints now in column for each of the window's rows that
// shows (UTF-8, trimmed; empty for a row painted without its texts): the
// grid is painted, as the screen would be, and its texts read.
std::vector<std::string> PaintedRowTexts(gui::CGridWidget* grid, int column);
// A step: once the panel (window 1) is shown, Enter on its entry in row
// (1 the chart of accounts, 2 the analytic plan).
bool OpenPanelEntry(gui::CMFrame& frame, int row);
// A step: the row whose column shows text made current and keypad plus
// pressed, into its group or its inner window; false without such a row.
bool GoIntoRow(gui::CMFrame& frame, CTblWnd& w, int column, const std::string& text);
// Whether window is open and shown in the active child frame.
bool ShownActive(gui::CMFrame& frame, CWndBase* window);
// The table window of that number, or null.
CTblWnd* TableWindow(int number);
// Presses key in window's grid (Enter with its character, as a keyboard sends it).
void PressKey(gui::CMFrame& frame, CWndBase* window, int key);
// Enter on the panel's entry showing name; false while the panel is not shown or has no such entry.
bool OpenPanelEntry(gui::CMFrame& frame, const std::string& name);
// Ends a run that has not ended by itself within 30 seconds, as a failure.
void EndRunIn30Seconds(gui::CMFrame& frame);
// The program on the default data set on 15 March 2004, the start's user
// choice answered; body runs once the main window shows and the panel's
// frame is active. The run must end within 30 seconds.
void RunOnMarch2004(const std::function<void(gui::CMFrame&)>& body);
// The grid that shows window in the main frame, or null.
gui::CGridWidget* GridOf(gui::CMFrame& frame, CWndBase* window);
// The item of the menu bar, at any depth, that gives command; null for none.
QAction* MenuItem(QMenuBar* bar, int command);
// The main window with a dialog drawn where it stands.
QImage WithDialog(gui::CMFrame& frame, QWidget& dialog);
}
