#pragma once
// The one QApplication of the GUI tests (offscreen), made before the first test.
#include <functional>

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
// Calls step every 10 ms until it answers true.
void Poll(QObject* owner, std::function<bool()> step);
// The program on the default data set in a new program folder, the start's
// user choice answered; started runs once the main window shows, with the
// folder the program runs in.
void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started);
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
