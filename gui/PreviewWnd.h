#pragma once
// The print preview on the screen: in the main window in place of the work
// area, a toolbar of the preview's commands over the page that the preview
// client draws, scaled to the client's zoom. The main window's menu bar and
// toolbar are hidden and the child frames out of reach while it shows.
#include <QWidget>

#include "platform/FrameHost.h"

class QAction;
class QScrollArea;

namespace gui {

class CMFrame;

class CPreviewWnd : public QWidget {
 public:
  CPreviewWnd(plat::IPreviewClient& client, QWidget* parent);
  // The page drawn again and the toolbar's enabling after any change.
  void Refresh();
  void UpdateActions();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Page;
  void Run(int command);

  plat::IPreviewClient& client_;
  QScrollArea* scroll_ = nullptr;
  Page* page_ = nullptr;
  std::vector<std::pair<QAction*, int>> actions_;
};

// Shows the preview in frame and runs it until the client closes, the
// program quits or the frame goes.
void RunPreviewIn(CMFrame& frame, plat::IPreviewClient& client, const bool& quitting);

}  // namespace gui
