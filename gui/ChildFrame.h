#pragma once
// The MDI child frame of one window: a QMdiSubWindow that tells its client
// (the window's CFrame) of the user's moves and sizes, asks before the user
// closes it, and runs its view's first update when it first shows.
#include <QMdiSubWindow>
#include <functional>

#include "platform/FrameHost.h"

class CFrame;

namespace gui {

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  CChildFrame(plat::IFrameClient& client, plat::FrameHandle handle, int window,
              const plat::FrameStyle& style);

  plat::IFrameClient& Client() const { return client_; }
  // The client as the frame object of a window; null for another client.
  CFrame* Frame() const { return frame_; }
  plat::FrameHandle Handle() const { return handle_; }
  int Window() const { return window_; }
  QWidget* View() const { return view_; }
  bool Closing() const { return closing_; }
  void SetClosing() { closing_ = true; }
  bool CaptionBar() const { return style_.captionBar; }

  // The content: the view widget inside the frame's body.
  void SetView(QWidget* view);
  // Switches the caption bar (and the borders that go with it).
  void ApplyStyle(bool captionBar);
  // Places the frame by the program: the user's-move report stays quiet.
  void Place(const QRect& rect);
  // Shows the frame the first time, placed by the program (or by the MDI
  // area when rect is empty).
  void ShowPlaced(const QRect& rect);
  // What lies between the frame's edges and its view: the borders, the
  // caption bar; and the view's size that follows from them.
  QMargins ClientMargins() const;
  QSize ClientSize() const;
  // Runs the view's first update.
  void InitialUpdate();

  // The user asked to close the frame (its close button, system menu or
  // keys); not called for a frame that may not be closed by the user.
  std::function<void(CChildFrame&)> onUserClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ReportMove();
  void ApplyFlags();

  plat::IFrameClient& client_;
  CFrame* frame_ = nullptr;
  plat::FrameHandle handle_;
  int window_;
  plat::FrameStyle style_;
  QWidget* body_ = nullptr;
  QWidget* view_ = nullptr;
  bool closing_ = false;
  int placing_ = 0;
  QRect last_;  // the rectangle last reported or placed
};

// Rectangles between Qt and the program.
plat::Rect ToRect(const QRect& r);
QRect ToQRect(const plat::Rect& r);

}  // namespace gui
