#pragma once
// The view widget that a child frame shows for its window, chosen by the
// window's kind through one factory. A kind whose view is not built yet
// gets a placeholder filled with the window's background colour.
class QWidget;
class CFrame;
struct CCmdUi;

namespace gui {

// What a view widget may do besides painting. The frame host asks a view
// widget that has these hooks; a placeholder has none.
class IViewWidget {
 public:
  virtual ~IViewWidget() = default;
  // The view's first update: when the frame first shows, and again after a
  // restyle.
  virtual void OnInitialUpdate() {}
  // A command offered to the view before its frame's table; true when the
  // view served it.
  virtual bool OnViewCommand(int /*id*/) { return false; }
  // The update of a command offered to the view first; true when the view
  // rules it (ui then says how it shows).
  virtual bool OnUpdateViewCommand(CCmdUi& /*ui*/) { return false; }
};

// The content widget of frame, a child of parent: by the view class of its
// window's kind. Never null.
QWidget* CreateViewWidget(CFrame& frame, QWidget* parent);

// The hooks of a widget made by CreateViewWidget; null when it has none.
IViewWidget* ViewHooksOf(QWidget* widget);

}  // namespace gui
