#pragma once
// The grid of a table window on the screen: a scroll area that paints what
// its CTblView holds and forwards keys, the mouse, the bars and the focus to
// it. The bars count rows and columns; only the view moves them, and
// nothing scrolls the viewport by pixels.
#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>

#include "gui/QtFontMetrics.h"
#include "gui/ViewWidgets.h"
#include "wnd/TblView.h"

class CFrame;
class CTblWnd;
class QPainter;

namespace gui {

class CCellLineEdit;
class CCellListBox;

class CGridWidget : public QAbstractScrollArea, public ITblViewWidget, public IViewWidget {
  Q_OBJECT
 public:
  // frame (may be null) receives the commands the grid posts to its frame.
  CGridWidget(CTblWnd& window, CFrame* frame, QWidget* parent = nullptr);
  ~CGridWidget() override;

  // ---- the frame's hooks --------------------------------------------------------
  void OnInitialUpdate() override;
  bool OnViewCommand(int id) override;

  CTblView& View() { return *view_; }
  // Paints the part clip of the grid into painter, from the view's state.
  void PaintGrid(QPainter& painter, const QRect& clip);
  // The open editors (tests), null when none.
  QWidget* ValueEditor() const;
  QWidget* CodeList() const;

  // ---- what the view asks ----------------------------------------------------
  plat::Rect ClientRect() override;
  int ScrollBarExtent() override;
  void Invalidate(const plat::Rect& rect) override;
  void InvalidateAll() override;
  void RepaintNow() override;
  void SetScrollRange(bool vertical, int max, int page, bool disableNoScroll) override;
  void SetScrollPos(bool vertical, int pos) override;
  void SetCursorShape(int shape) override;
  void PostViewCommand(int command) override;
  void SendViewCommand(int command) override;
  void PostFrameCommand(int command) override;
  void PostKeyToView(int key) override;
  void PostKeyToEditor(int key) override;
  CCellEdit* OpenValueEditor(const plat::Rect& rect, bool multiLine, bool password) override;
  void ShowValueEditor(bool selectAll) override;
  std::string ValueEditorText() override;
  CCellCombo* OpenCodeList(const plat::Rect& rect, int height, const std::vector<std::string>& texts,
                           int selection) override;
  int CodeListSelection() override;
  void CloseEditor() override;
  void FocusView() override;
  void FocusEditor() override;
  QuickSearchEnd RunQuickSearch(const plat::Rect& cell) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int, int) override {}
  bool focusNextPrevChild(bool) override { return false; }  // the grid keeps Tab
  bool event(QEvent* event) override;

 private:
  void OnBarAction(bool vertical, int action);
  void PaintRow(QPainter& p, const std::vector<CTblView::ShownColumn>& columns, int top, int row,
                int bottom);
  void PaintBands(QPainter& p, const std::vector<CTblView::ShownColumn>& columns);

  CQtFontMetrics metrics_;  // what the view measures with is what paints
  // The window shown; null once it went (at exit frames may outlive it),
  // and the grid then only paints its background.
  CTblWnd* Window() const { return view_->m_pWnd; }
  std::unique_ptr<CTblView> view_;
  CFrame* frame_;
  QPointer<QWidget> edit_;  // a CCellLineEdit or CCellTextEdit
  QPointer<CCellListBox> list_;
  int vPos_ = 0;
  int hPos_ = 0;
};

}  // namespace gui
