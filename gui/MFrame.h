#pragma once
// The program's one MDI main window: the menu bar, toolbar 128, the MDI
// area with its background (a picture stretched over it, else a colour,
// else Qt's own), the main status bar (the message line; CAP, NUM, OVR) and
// the second status bar (organisation, working period, the active window's
// caption and position). The rules behind the panes, the message line and
// the background are CMainFrameRules; this class only shows them.
#include <QBrush>
#include <QImage>
#include <QMainWindow>
#include <functional>
#include <string_view>

#include "forms/Dib.h"
#include "wnd/MainFrameRules.h"

class QLabel;
class QMdiArea;
class QStatusBar;
class QToolBar;
class QKeyEvent;

namespace gui {

// The application name: the main window's title and every box's caption.
inline constexpr char kAppName[] = "Tesk System+";

// The indicator panes of the main status bar, by their help ids.
inline constexpr int kPaneCaps = 59137;
inline constexpr int kPaneNum = 59138;
inline constexpr int kPaneOvr = 59140;

// The toolbar's buttons in their order; 0 is a separator.
inline constexpr int kToolBarSize = 25;
extern const int kToolBarCommands[kToolBarSize];

// The state of Caps Lock and Num Lock after key (X11's Lock and Mod2 bits of
// its native modifiers, which hold the state before the key: a press of the
// lock key itself toggles it).
void LockStateAfter(const QKeyEvent& key, bool& caps, bool& num);

// Sets the Adwaita icon theme when the platform names none and it is there.
void EnsureIconTheme();

class CMFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMFrame(QWidget* parent = nullptr);
  ~CMFrame() override;

  QMdiArea* MdiArea() const { return mdi_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QStatusBar* SecondBar() const { return second_; }
  CMainFrameRules& Rules() { return rules_; }
  // The message pane of the status bar (CP1251 text).
  void SetMessageText(std::string_view ansi);
  // Asked before the frame closes; false keeps it open.
  void SetCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }
  // A toolbar button was pressed.
  std::function<void(int)> onCommand;
  // The main window became active (true) or not.
  std::function<void(bool)> onActivate;

  // A pane of either status bar by its id (101..104, kPaneCaps ...).
  QLabel* Pane(int id) const;
  void SetPanes(const CMainFrameRules::Panes& panes);
  // Shows the lock state of the last key.
  void NoteKey(const QKeyEvent& key);
  // The background as the rules hold it.
  void ApplyBackground();
  // The MDI area's background picture as drawn, null when none.
  const QImage& BackgroundImage() const { return picture_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  void BuildStatusBars();
  void StretchPicture();

  CMainFrameRules rules_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QStatusBar* second_ = nullptr;
  QImage picture_;
  QBrush defaultBackground_;
  std::function<bool()> closeCheck_;
};

// The picture of a loaded BMP, null when none is loaded.
QImage ImageOfDib(const CDib& dib);

}  // namespace gui
