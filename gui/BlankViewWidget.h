#pragma once
// The view of a form window: a scroll area whose viewport the form view
// paints through a QtSurface, with the origin moved by the scroll position.
// The mouse, the keys and the context menu go to the view; the wheel and
// the bars scroll the page.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <memory>

#include "forms/BlankView.h"
#include "gui/QtSurface.h"
#include "gui/ViewWidgets.h"

class CBlankWnd;
class CFrame;

namespace gui {

class CBlankViewWidget : public QAbstractScrollArea, public IBlankViewWidget, public IViewWidget {
  Q_OBJECT
 public:
  // frame (may be null) receives the commands the view posts.
  CBlankViewWidget(CBlankWnd& window, CFrame* frame, QWidget* parent = nullptr);
  ~CBlankViewWidget() override;

  CBlankView& View() { return *view_; }
  // Paints the visible part of the page into painter, as the viewport does.
  void PaintPage(QPainter& painter, const QRect& clip);

  // ---- the frame's hooks --------------------------------------------------------
  void OnInitialUpdate() override;
  // The form commands, and the print commands of the window's menu and
  // toolbar as the print job and the preview.
  bool OnViewCommand(int id) override;
  bool OnUpdateViewCommand(CCmdUi& ui) override;

  // ---- what the view asks ------------------------------------------------------
  plat::Rect ClientRect() override;
  int ScrollX() override;
  int ScrollY() override;
  void SetScrollPosition(int x, int y) override;
  void SetScrollSizes(int width, int height, int pageX, int pageY, int lineX, int lineY) override;
  void Invalidate(const plat::Rect& rect, bool erase) override;
  void InvalidateAll() override;
  void RepaintNow() override;
  void SetCursorShape(int shape) override;
  plat::ISurface& ScreenSurface() override;
  void ShowDragLine(bool vertical, int position) override;
  void HideDragLine() override;
  void PostViewCommand(int command) override;
  void PostKeyToView(int key) override;
  void PostFrameCommand(int command) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CBlankWnd* Window() const { return view_->m_pWnd; }
  void UpdateBars();

  CFrame* frame_;
  std::unique_ptr<CBlankView> view_;
  // The screen's measuring surface: a small image at the viewport's resolution.
  QImage screenImage_;
  std::unique_ptr<QPainter> screenPainter_;
  std::unique_ptr<QtSurface> screen_;
  int scrollWidth_ = 0;
  int scrollHeight_ = 0;
  int dragLine_ = -1;  // -1 none
  bool dragVertical_ = false;
};

}  // namespace gui
