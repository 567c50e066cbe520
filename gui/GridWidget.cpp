/*
 * Hosts a table view inside a Qt scroll area: Qt events are translated into the view's handlers,
 * and the view calls back to scroll, repaint, post commands and open editors. At most one in-place
 * editor is kept, since opening either kind closes the one before. Scroll bars never decide a
 * position; they report an action and then show what the view stored in vPos_ or hPos_. Input and
 * painting first test Window(), and work that may destroy the grid is followed by a QPointer check
 * or posted to the event loop. Painting goes in layers, from backgrounds and lines to texts and
 * inverted areas.
 */
#include "gui/GridWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <algorithm>

#include "app/SystemApp.h"
#include "gui/GridEditors.h"
#include "gui/KeyMap.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtText.h"
#include "platform/DrawFlags.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"

namespace gui {

namespace {

// The lowest byte is red: 0x00C08040 gives red 64, green 128 and blue 192.
QColor Colour(std::uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// plat::Rect excludes its right and bottom edges, while QRect's corner constructor includes them.
// {0, 0, 10, 5} becomes the corners (0,0) and (9,4), which is 10 by 5 pixels.
QRect ToQRect(const plat::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Centre wins over right when both bits are set, and left is the fallback. The text is always
// aligned to the top.
int TextFlags(int drawFlags) {
  int flags = Qt::AlignTop;
  if (drawFlags & plat::kDrawCenter) flags |= Qt::AlignHCenter;
  else if (drawFlags & plat::kDrawRight) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (drawFlags & plat::kDrawWordBreak) flags |= Qt::TextWordWrap;
  return flags;
}

// The scroll bar's actions as the view's scroll codes.
int ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kSbLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return kSbLineDown;
    case QAbstractSlider::SliderPageStepSub: return kSbPageUp;
    case QAbstractSlider::SliderPageStepAdd: return kSbPageDown;
    case QAbstractSlider::SliderToMinimum: return kSbTop;
    case QAbstractSlider::SliderToMaximum: return kSbBottom;
    case QAbstractSlider::SliderMove: return kSbThumbTrack;
    // -1 marks an action the view has no code for; OnBarAction then only resets the bar.
    default: return -1;
  }
}

// Draws the largest square that fits, centred: in a rectangle 20 wide and 12 high the side is 12
// and the box starts 4 pixels in. An empty rectangle draws nothing.
void DrawCheck(QPainter& p, QWidget* widget, const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const int side = std::min(rect.width(), rect.height());
  QStyleOptionButton option;
  option.initFrom(widget);
  option.rect = QRect(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2,
                      side, side);
  // Replaces the state taken by initFrom, so the box looks ticked and enabled even when the grid
  // is not.
  option.state = QStyle::State_On | QStyle::State_Enabled;
  widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, widget);
}

// Inverts rect, as the "not destination" operation does.
void Invert(QPainter& p, const QRect& rect) {
  p.save();
  // This mode ignores the brush, so the black below only says which pixels to flip.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.fillRect(rect, Qt::black);
  p.restore();
}

}  // namespace

// The view gets this widget as its host, so the viewport, the policies and the bar connections are
// ready before OnCreate runs. Both bars stay hidden until SetScrollRange turns them on.
CGridWidget::CGridWidget(CTblWnd& window, CFrame* frame, QWidget* parent)
    : QAbstractScrollArea(parent), frame_(frame) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Moves without a pressed button must also reach the view, which can then change the cursor
  // shape.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // actionTriggered reports what the user does on the bar, not values set by code, so SetScrollPos
  // does not come back here.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnBarAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnBarAction(false, action); });
  view_ = std::make_unique<CTblView>(&window, this, &metrics_);
  view_->OnCreate();
}

void CGridWidget::OnInitialUpdate() {
  if (Window()) view_->OnInitialUpdate();
}

bool CGridWidget::OnViewCommand(int id) { return Window() && view_->OnCommand(id); }

// The editors are children of the viewport and are deleted by the base class, after view_ is gone.
// They are marked closed first, so that their key handlers do nothing more, and the view gets
// OnDestroy while this object is still whole.
CGridWidget::~CGridWidget() {
  if (auto* driver = dynamic_cast<CCellEditDriver*>(edit_.data())) driver->Close();
  if (list_) list_->Close();
  view_->OnDestroy();
}

QWidget* CGridWidget::ValueEditor() const { return edit_; }

QWidget* CGridWidget::CodeList() const { return list_; }

// ---- what the view asks ------------------------------------------------------------------

plat::Rect CGridWidget::ClientRect() {
  const QRect r = viewport()->rect();
  return {0, 0, r.width(), r.height()};
}

int CGridWidget::ScrollBarExtent() { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void CGridWidget::Invalidate(const plat::Rect& rect) { viewport()->update(ToQRect(rect)); }

void CGridWidget::InvalidateAll() { viewport()->update(); }

// Paints before it returns, unlike the two calls above, whose requests are collected until the
// event loop runs.
void CGridWidget::RepaintNow() { viewport()->repaint(); }

// Vertically the last position must leave a full page in view: with max 99 and page 20 the bar
// runs from 0 to 99 - 20 + 1 = 80. Horizontally max is already the last position. A page below 1
// counts as 1, and a negative result as 0.
void CGridWidget::SetScrollRange(bool vertical, int max, int page, bool disableNoScroll) {
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // The view's range counts the last row (column); the bar's counts positions.
  const int positions = vertical ? std::max(max - std::max(page, 1) + 1, 0) : max;
  bar->setRange(0, positions);
  bar->setPageStep(std::max(page, 1));
  bar->setSingleStep(1);
  Qt::ScrollBarPolicy policy = Qt::ScrollBarAlwaysOff;
  // With nothing to scroll the bar is hidden, or with disableNoScroll shown but disabled.
  if (max > 0 || disableNoScroll) policy = Qt::ScrollBarAlwaysOn;
  bar->setEnabled(max > 0);
  // A new policy lays the area out again and can resize the viewport, which leads through
  // resizeEvent back to the view's OnSize, so it is set only when it differs.
  if (vertical && verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
  if (!vertical && horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
}

// Stores the position as given, for OnBarAction to restore, even where setValue clamps it to the
// range.
void CGridWidget::SetScrollPos(bool vertical, int pos) {
  (vertical ? vPos_ : hPos_) = pos;
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // Without the blocker the scroll area would hear valueChanged and update the whole viewport by
  // itself.
  const QSignalBlocker block(bar);
  bar->setValue(pos);
}

void CGridWidget::SetCursorShape(int shape) {
  viewport()->setCursor(shape == kCursorSizeWE   ? Qt::SizeHorCursor
                        : shape == kCursorSizeNS ? Qt::SizeVerCursor
                                                 : Qt::ArrowCursor);
}

// The command runs from the event loop, after the current handler has returned. By then the grid
// or its window may be gone, so both are tested again.
void CGridWidget::PostViewCommand(int command) {
  QPointer<CGridWidget> self(this);
  QTimer::singleShot(0, QCoreApplication::instance(), [self, command] {
    if (self && self->Window()) self->view_->OnCommand(command);
  });
}

// A command the view did not serve: nothing else in the grid serves it.
void CGridWidget::SendViewCommand(int) {}

void CGridWidget::PostFrameCommand(int command) {
  // Through the frame host when it shows the frame, so that the commands
  // keep their order with the others; else straight to the frame object.
  CTblWnd* window = Window();
  // The frame is reached through the window, so without one the command is dropped.
  if (!window) return;
  if (window->m_frame && plat::FrameHost().IsFrame(window->m_frame)) {
    plat::FrameHost().PostCommand(window->m_frame, command);
    return;
  }
  QPointer<CGridWidget> self(this);
  CFrame* frame = frame_;
  QTimer::singleShot(0, QCoreApplication::instance(), [self, frame, command] {
    if (self && frame) frame->OnCommand(command);  // may close the frame and this grid
  });
}

// Delivered later as a plain key press, without Ctrl or Shift.
void CGridWidget::PostKeyToView(int key) {
  QPointer<CGridWidget> self(this);
  QTimer::singleShot(0, QCoreApplication::instance(), [self, key] {
    if (self && self->Window()) self->view_->OnKeyDown(key, false, false);
  });
}

// Only Return is passed on. The posted event goes through the editor's keyPressEvent like a typed
// one; Qt owns it and drops it if the editor is deleted first.
void CGridWidget::PostKeyToEditor(int key) {
  if (!edit_ || key != plat::kVkReturn) return;
  QCoreApplication::postEvent(edit_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                   QStringLiteral("\r")));
}

// Creates the editor but leaves it hidden: the caller fills the returned model, and
// ShowValueEditor then puts it on the screen. The model belongs to the editor and goes with it.
CCellEdit* CGridWidget::OpenValueEditor(const plat::Rect& rect, bool multiLine, bool password) {
  CloseEditor();
  CCellEditDriver* driver = nullptr;
  QWidget* widget = nullptr;
  // A password always gets the single-line widget, because QPlainTextEdit has no echo mode to hide
  // the text.
  if (multiLine && !password) {
    auto* e = new CCellTextEdit(view_.get(), viewport());
    driver = e;
    widget = e;
  } else {
    auto* e = new CCellLineEdit(view_.get(), password, viewport());
    driver = e;
    widget = e;
  }
  edit_ = widget;
  widget->setFont(ToQFont(view_->m_font));
  widget->setGeometry(ToQRect(rect));
  return &driver->Model();
}

void CGridWidget::ShowValueEditor(bool selectAll) {
  QWidget* widget = edit_;
  if (!widget) return;
  // QWidget and the driver are separate bases of the editor, so only a dynamic_cast leads from one
  // to the other.
  auto* driver = dynamic_cast<CCellEditDriver*>(widget);
  if (!driver) return;
  CCellEdit& m = driver->Model();
  // Without selectAll a selection of the whole text is collapsed to the start, so that the first
  // key does not replace everything: for "12345", 0 to 5 becomes 0 to 0. Any other selection
  // stays.
  if (selectAll) m.SetSelection(0, static_cast<int>(m.m_text.size()));
  else if (m.m_selStart == 0 && m.m_selEnd == static_cast<int>(m.m_text.size()))
    m.SetSelection(0, 0);
  driver->ShowModel();
  widget->show();
  widget->setFocus();
}

// Returns the model's text, not the widget's, and an empty string when no value editor is open.
std::string CGridWidget::ValueEditorText() {
  auto* driver = dynamic_cast<CCellEditDriver*>(edit_.data());
  return driver ? driver->Model().m_text : std::string();
}

// Unlike the value editor, the list is filled, shown and dropped down at once.
CCellCombo* CGridWidget::OpenCodeList(const plat::Rect& rect, int height,
                                      const std::vector<std::string>& texts, int selection) {
  CloseEditor();
  auto* list = new CCellListBox(view_.get(), viewport());
  list_ = list;
  list->setFont(ToQFont(view_->m_font));
  for (const std::string& t : texts) list->addItem(ToQt(t));
  // The visible items follow from the height asked for: 100 pixels with a cell 20 high give 5. At
  // least one is shown, and a cell height of 0 does not divide.
  list->setMaxVisibleItems(std::max(height / std::max(rect.Height(), 1), 1));
  // An index outside the list is moved to its nearest end; an empty list has no selection.
  list->setCurrentIndex(texts.empty() ? -1 : std::clamp(selection, 0, static_cast<int>(texts.size()) - 1));
  list->setGeometry(ToQRect(rect));
  list->show();
  list->setFocus();
  list->showPopup();
  return &list->Model();
}

int CGridWidget::CodeListSelection() { return list_ ? list_->currentIndex() : -1; }

// May be called from within the editor's own key handler, so the widgets are hidden now and
// deleted later. Close comes before hiding, so events caused by it find the editor already closed.
// Calling it with no editor open does nothing.
void CGridWidget::CloseEditor() {
  if (QWidget* widget = edit_) {
    if (auto* driver = dynamic_cast<CCellEditDriver*>(widget)) driver->Close();
    widget->hide();
    widget->deleteLater();
  }
  if (list_) {
    list_->Close();
    list_->hidePopup();
    list_->hide();
    list_->deleteLater();
  }
  edit_ = nullptr;
  list_ = nullptr;
}

void CGridWidget::FocusView() { setFocus(); }

void CGridWidget::FocusEditor() {
  if (QWidget* widget = edit_) widget->setFocus();
  else if (list_) list_->setFocus();
}

// Blocks in exec until the bar closes, then returns the key and modifiers that closed it. Without
// a window the result is an empty one.
QuickSearchEnd CGridWidget::RunQuickSearch(const plat::Rect& cell) {
  if (!Window()) return {};
  CQuickSearchDialog bar(Window(), this);
  bar.setFont(ToQFont(view_->m_font));
  bar.adjustSize();
  const QPoint corner = viewport()->mapToGlobal(QPoint(cell.right, cell.bottom));
  // Puts the bar's lower right corner on the cell's: with the corner at (300, 200) and a bar of
  // 120 by 24 it starts at (180, 176).
  bar.move(corner - QPoint(bar.width(), bar.height()));
  bar.exec();
  const CQuickSearchBar& m = bar.Model();
  return {m.m_closeKey, m.m_ctrl, m.m_shift};
}

// ---- input -----------------------------------------------------------------------------------

void CGridWidget::OnBarAction(bool vertical, int action) {
  if (!Window()) return;
  const int code = ScrollCode(action);
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // At this signal sliderPosition already holds the wanted position, while value is still the old
  // one. The reset at the end therefore discards the bar's own move unless the view has accepted
  // it through SetScrollPos.
  const int pos = bar->sliderPosition();
  if (code >= 0) {
    if (vertical) view_->OnVScroll(code, pos);
    else view_->OnHScroll(code, pos);
  }
  // The bar shows only what the view set.
  bar->setSliderPosition(vertical ? vPos_ : hPos_);
}

bool CGridWidget::event(QEvent* event) {
  if (QKeyEvent* key = TabPress(event)) {
    keyPressEvent(key);
    return true;
  }
  return QAbstractScrollArea::event(event);
}

// One event can serve twice: as a virtual key and then as characters. Either call may destroy the
// grid, hence the self test after each, before any member or the event is used again.
void CGridWidget::keyPressEvent(QKeyEvent* event) {
  if (!Window()) return;
  const int key = VirtualKeyOf(*event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  QPointer<CGridWidget> self(this);
  if (key) view_->OnKeyDown(key, ctrl, shift);
  if (!self) return;
  const QString text = event->text();
  for (const QChar c : text) {
    const QString one(c);
    const std::string ansi = FromQt(one);
    // Only a character that survives the trip to CP1251 and back as a single byte is passed on;
    // others are dropped silently.
    if (ansi.size() == 1 && ToQt(ansi) == one) view_->OnChar(ansi[0]);
    if (!self) return;
  }
  event->accept();
}

void CGridWidget::mousePressEvent(QMouseEvent* event) {
  if (!Window()) return;
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonDown(p.x(), p.y());
}

void CGridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!Window()) return;
  const QPoint p = event->position().toPoint();
  view_->OnMouseMove(p.x(), p.y());
}

void CGridWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!Window()) return;
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonUp(p.x(), p.y());
}

// Qt sends this event in place of the second press, so the view is given that press first and then
// the double click.
void CGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Window()) return;
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonDown(p.x(), p.y());
  view_->OnLButtonDblClk(p.x(), p.y());
}

// A vertical turn wins over a horizontal one, and a horizontal turn moves a single step whatever
// its size.
void CGridWidget::wheelEvent(QWheelEvent* event) {
  if (!Window()) return;
  const QPoint delta = event->angleDelta();
  const int lines = std::max(QApplication::wheelScrollLines(), 1);
  if (delta.y() != 0) {
    // A wheel notch is 120 units. A delta of 240 with 3 lines per notch makes 6 line steps; a
    // smaller delta such as 30 still counts as one notch.
    const int notches = std::max(std::abs(delta.y()) / 120, 1);
    for (int i = 0; i < notches * lines; ++i) view_->OnVScroll(delta.y() > 0 ? kSbLineUp : kSbLineDown, 0);
  } else if (delta.x() != 0) {
    view_->OnHScroll(delta.x() > 0 ? kSbLineUp : kSbLineDown, 0);
  }
  event->accept();
}

void CGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The base class has laid out the viewport by now, so ClientRect gives the new size.
  if (Window()) view_->OnSize();
}

void CGridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (Window()) view_->OnSetFocus();
}

void CGridWidget::focusOutEvent(QFocusEvent* event) {
  // The menu bar and its menus take Qt's focus, but the command chosen there
  // works on this grid, which must paint what it does: that is no loss of
  // the focus, as a menu takes none from the window it serves.
  QWidget* now = QApplication::focusWidget();
  // The reason covers menus that are just opening, the casts a focus that already lies in a menu;
  // the casts give null when no widget has the focus.
  const bool toMenus = event->reason() == Qt::PopupFocusReason ||
                       event->reason() == Qt::MenuBarFocusReason || qobject_cast<QMenuBar*>(now) ||
                       qobject_cast<QMenu*>(now);
  if (Window() && !toMenus) view_->OnKillFocus();
  QAbstractScrollArea::focusOutEvent(event);
}

void CGridWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!Window()) return;
  view_->OnContextMenu();
  event->accept();
}

// ---- painting -------------------------------------------------------------------------------

void CGridWidget::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  PaintGrid(p, event->rect());
}

// Later layers cover earlier ones, so the order of the steps matters. The early returns stand
// before save, which keeps save and restore paired.
void CGridWidget::PaintGrid(QPainter& p, const QRect& clip) {
  CTblView& v = *view_;
  if (!Window()) {
    p.fillRect(clip, palette().color(QPalette::Base));
    return;
  }
  CTblWnd& w = *Window();
  if (g_pSystemApp && g_pSystemApp->m_exiting) return;
  // Runs before the view's metrics, columns and cached rows are read below.
  v.PrepareAll();
  p.save();
  p.setClipRect(clip);
  p.setFont(ToQFont(v.m_font));
  const plat::Rect& c = v.m_client;
  const plat::Rect& d = v.m_data;
  const int rowHeight = v.LineHeight();
  const QColor shadow = Colour(v.m_btnShadow);
  const QColor face = Colour(v.m_btnFace);
  const QColor light = Colour(v.m_btnHighlight);
  const QColor grid = Colour(w.m_gridColor);
  const bool head = v.m_headHeight > 0;
  const bool foot = v.m_footHeight > 0;
  const std::vector<CTblView::ShownColumn> columns = v.ShownColumns();
  const int rows = w.GetRowCount();
  const bool rowCursor = v.RowCursorMode();
  // Equal cursor colours mean that the cursor is shown by inverting instead of by filling.
  const bool fixEqual = w.m_bkFixColor == w.m_txtFixColor;

  // 1-2: the background, the bands and the footer's check box.
  p.fillRect(clip, Colour(w.m_bkColor));
  // d is the data area inside the client area c: the heading lies above d.top, the footer below
  // d.bottom and the marker column left of d.left.
  if (head) p.fillRect(QRect(0, 0, d.right, d.top), face);
  if (foot) p.fillRect(QRect(0, d.bottom, d.right, c.bottom - d.bottom), face);
  if (v.m_markerShown) p.fillRect(QRect(0, d.top, d.left, d.Height()), face);
  const int marker = v.ColumnWidth(0);
  if (foot && w.m_selCount > 0 && marker > 0) {
    DrawCheck(p, this, QRect(v.m_hMargin, d.bottom + v.m_vMargin, marker - 2 * v.m_hMargin,
                             v.m_footHeight - 2 * v.m_vMargin));
  }
  // 3: the row backgrounds.
  for (int i = 0, row = v.m_topRow; row < rows && d.top + i * rowHeight < d.bottom; ++i, ++row) {
    const int top = d.top + i * rowHeight;
    // The last row may be only partly visible and is cut at the end of the data area.
    const QRect line(d.left, top, d.right - d.left, std::min(rowHeight, d.bottom - top));
    // Can be null for a row the cache does not hold; such a row is not tested for deletion.
    const CRowSlot* slot = v.m_cache.Slot(row);
    // Selection wins over deletion, and the row cursor filled below covers both.
    if (w.m_selCount > 0 && w.IsRowSelected(row)) p.fillRect(line, Colour(w.m_bkSelColor));
    else if (w.m_showDeleted && slot && slot->m_deleted) p.fillRect(line, Colour(w.m_bkDelColor));
    if (rowCursor && !fixEqual && row == w.m_curRow) p.fillRect(line, Colour(w.m_bkFixColor));
  }
  // 4: the lines.
  p.setPen(shadow);
  p.drawLine(0, 0, 0, c.bottom - 1);
  if (head) {
    p.drawLine(0, 0, d.right - 1, 0);
    p.drawLine(0, d.top - 1, d.right - 1, d.top - 1);
  } else {
    p.setPen(grid);
    p.drawLine(d.left, d.top, d.right - 1, d.top);
  }
  for (int i = 0; i < v.m_visibleRows; ++i) {
    // The line takes the last pixel of the row: with d.top 20 and a row height of 18 the first is
    // at 37, and the next row starts at 38. The loop does not depend on the number of rows, so
    // lines can go on below the last record.
    const int y = d.top + (i + 1) * rowHeight - 1;
    if (y >= d.bottom) break;
    if (v.m_markerShown) {
      p.setPen(shadow);
      p.drawLine(0, y, d.left - 1, y);
    }
    p.setPen(grid);
    p.drawLine(d.left, y, d.right - 1, y);
  }
  if (foot) {
    p.setPen(shadow);
    p.drawLine(0, d.bottom, d.right - 1, d.bottom);
    p.drawLine(0, c.bottom - 1, d.right - 1, c.bottom - 1);
  }
  // 5: the column borders and the bands.
  p.setPen(v.m_markerShown ? shadow : grid);
  p.drawLine(d.left - 1, d.top, d.left - 1, d.bottom - 1);
  for (const CTblView::ShownColumn& col : columns) {
    // col.right is exclusive, so the border is the pixel before it. The break relies on the
    // columns running from left to right.
    const int x = col.right - 1;
    if (x >= c.right) break;
    p.setPen(shadow);
    if (head) p.drawLine(x, 0, x, d.top - 1);
    if (foot) p.drawLine(x, d.bottom, x, c.bottom - 1);
    p.setPen(col.column == 0 && v.m_markerShown ? shadow : grid);
    p.drawLine(x, d.top, x, d.bottom - 1);
    const int band = w.m_columns[static_cast<std::size_t>(col.column)].m_bandWidth;
    // A band as wide as its column or wider is ignored; the other loops over the columns use the
    // same test.
    if (band > 0 && band < col.right - col.left) {
      // The fill stops before the border: with col.right 100 and a band of 10 it covers 90 to 98,
      // and the border stays at 99. The line at 90 is then drawn over the full height.
      p.fillRect(QRect(col.right - band, d.top, band - 1, d.Height()), face);
      p.setPen(shadow);
      p.drawLine(col.right - band, 0, col.right - band, c.bottom - 1);
      if (head) p.drawLine(x, d.top, x, d.bottom - 1);
    }
  }
  // 6: the raised edges.
  p.setPen(light);
  for (const CTblView::ShownColumn& col : columns) {
    const int band = w.m_columns[static_cast<std::size_t>(col.column)].m_bandWidth;
    const bool hasBand = band > 0 && band < col.right - col.left;
    // The light lines lie one pixel inside the cell, at its top and left, so the shadow lines
    // already drawn around it stay visible. A band gets a left edge of its own.
    const auto raise = [&](int top, int bottom) {
      p.drawLine(col.left + 1, top + 1, col.right - 2, top + 1);
      p.drawLine(col.left + 1, top + 1, col.left + 1, bottom - 2);
      if (hasBand) p.drawLine(col.right - band + 1, top + 1, col.right - band + 1, bottom - 2);
    };
    if (head) raise(0, d.top);
    if (foot) raise(d.bottom, c.bottom);
  }
  if (v.m_markerShown) {
    for (int i = 0; i < v.m_visibleRows && d.top + i * rowHeight < d.bottom; ++i) {
      const int top = d.top + i * rowHeight;
      p.drawLine(1, top, d.left - 2, top);
      // min cuts the edge of a partly visible last row.
      p.drawLine(1, top, 1, std::min(top + rowHeight, d.bottom) - 2);
    }
  }

  // The headings, the rows and the footer texts.
  p.setPen(Colour(w.m_textColor));
  PaintBands(p, columns);
  for (int i = 0, row = v.m_topRow; row < rows && d.top + i * rowHeight < d.bottom; ++i, ++row) {
    const int top = d.top + i * rowHeight;
    // Rows outside the area to repaint are skipped, which saves fetching and drawing their texts.
    if (!clip.intersects(QRect(c.left, top, d.right - c.left, rowHeight))) continue;
    PaintRow(p, columns, top, row, d.bottom);
    // Done after the row's text, so that text and background flip together.
    if (rowCursor && fixEqual && row == w.m_curRow) {
      Invert(p, QRect(d.left + 1, top, d.right - d.left - 1, std::min(rowHeight, d.bottom - top)));
    }
  }
  // Comes last, so the line is inverted over everything drawn before it.
  plat::Rect rubber;
  if (v.RubberLine(rubber)) Invert(p, ToQRect(rubber));
  p.restore();
}

// Heading and footer share the column's text width, which leaves out both margins and the band. A
// column from 100 to 180 with a margin of 3 and no band gives 80 - 6 = 74 pixels, starting at 105.
void CGridWidget::PaintBands(QPainter& p, const std::vector<CTblView::ShownColumn>& columns) {
  CTblView& v = *view_;
  CTblWnd& w = *Window();
  const plat::Rect& d = v.m_data;
  const plat::Rect& c = v.m_client;
  const QColor text = Colour(v.m_btnText);
  p.save();
  p.setPen(text);
  for (const CTblView::ShownColumn& col : columns) {
    if (col.left >= d.right) break;
    const CColumn& column = w.m_columns[static_cast<std::size_t>(col.column)];
    const int band = column.m_bandWidth > 0 && column.m_bandWidth < col.right - col.left
                         ? column.m_bandWidth
                         : 0;
    const int width = col.right - col.left - 2 * v.m_hMargin - band;
    if (width <= 0) continue;
    const int left = col.left + v.m_hMargin + 2;
    if (v.m_headHeight > 0) {
      const QRect r(left, c.top + v.m_vMargin, width, v.m_headHeight - 2 * v.m_vMargin);
      // Headings are always left-aligned and may wrap, whatever the column's own flags say.
      p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQt(column.m_heading));
    }
    if (v.m_footHeight > 0 && !column.m_footer.empty()) {
      const QRect r(left, d.bottom + v.m_vMargin, width, v.m_footHeight - 2 * v.m_vMargin);
      // The footer follows the column's alignment but stays on one line.
      p.drawText(r, TextFlags(column.GetDrawFlags() & ~plat::kDrawWordBreak), ToQt(column.m_footer));
    }
  }
  p.restore();
}

void CGridWidget::PaintRow(QPainter& p, const std::vector<CTblView::ShownColumn>& columns, int top,
                           int row, int bottom) {
  CTblView& v = *view_;
  CTblWnd& w = *Window();
  const CRowSlot* slot = v.m_cache.Slot(row);
  // Without cached data the row keeps just its background and lines.
  if (!slot) return;
  // The text may use the line height less both margins plus one pixel, 17 for a line of 18 and a
  // margin of 1, but not reach below the data area.
  const int textHeight = std::min(v.LineHeight() + 1 - 2 * v.m_vMargin, bottom - top);
  if (textHeight <= 0) return;
  const bool rowCursor = v.RowCursorMode();
  const bool fixEqual = w.m_bkFixColor == w.m_txtFixColor;
  // -1 matches no column, so no single cell is marked in row cursor mode or outside the current
  // row.
  const int current = !rowCursor && row == w.m_curRow ? w.m_curCol : -1;
  QColor colour = Colour(w.m_textColor);
  const int marker = v.ColumnWidth(0);
  if (w.m_selCount > 0 && w.IsRowSelected(row)) {
    // The tick is left out when column 0 has an m_pDispCode.
    if (marker > 0 && !w.m_columns.empty() && !w.m_columns[0].m_pDispCode) {
      DrawCheck(p, this, QRect(v.m_hMargin, top + v.m_vMargin, marker - 2 * v.m_hMargin, textHeight));
    }
    colour = Colour(w.m_txtSelColor);
  }
  // The later assignment wins: deleted over selected, and the row cursor over both.
  if (w.m_showDeleted && slot->m_deleted) colour = Colour(w.m_txtDelColor);
  if (rowCursor && row == w.m_curRow && !fixEqual) colour = Colour(w.m_txtFixColor);
  p.setPen(colour);
  for (const CTblView::ShownColumn& col : columns) {
    if (col.left >= v.m_data.right) break;
    const CColumn& column = w.m_columns[static_cast<std::size_t>(col.column)];
    const int band = column.m_bandWidth > 0 && column.m_bandWidth < col.right - col.left
                         ? column.m_bandWidth
                         : 0;
    const int left = col.left + v.m_hMargin + (col.column == 0 ? 2 : 0);
    const int right = col.right - v.m_hMargin + 1 - band;
    // A column narrower than its margins and band gets width 0, not a negative one.
    const QRect r(left, top, std::max(right - left, 0), textHeight);
    const std::size_t index = static_cast<std::size_t>(col.column);
    // The slot may hold fewer texts than there are columns; the rest count as empty.
    const QString text = index < slot->m_texts.size() ? ToQt(slot->m_texts[index]) : QString();
    const int flags = TextFlags(column.GetDrawFlags());
    if (col.column == current) {
      // Grows the text rectangle back over the margins except for one pixel: a margin of 3 adds 2
      // on that side.
      const QRect cell = r.adjusted(-(v.m_hMargin - 1), -(v.m_vMargin - 1), v.m_hMargin - 1,
                                    v.m_vMargin - 1);
      if (!fixEqual) {
        p.fillRect(cell, Colour(w.m_bkFixColor));
        p.setPen(Colour(w.m_txtFixColor));
        p.drawText(r, flags, text);
        // Restores the row's colour for the cells that follow.
        p.setPen(colour);
      } else {
        p.drawText(r, flags, text);
        // Inverting after the text makes the text stand out too. The current cell is marked even
        // when it is empty.
        Invert(p, cell);
      }
    } else if (!text.isEmpty()) {
      p.drawText(r, flags, text);
    }
  }
}

}  // namespace gui
