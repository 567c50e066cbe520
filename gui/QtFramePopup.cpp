// A run-time popup over a frame: its own menu tree (the bar's drop-downs
// route what they run, a popup only answers), given the update pass, shown
// right-aligned and centred on the frame, and the command chosen returned.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <set>

#include "gui/ChildFrame.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"

namespace gui {
namespace {

// Fills into from menu; a slot met again on the way down opens nothing, so
// sub-menus that lead back to themselves cannot recurse.
void Fill(QMenu& into, const plat::Menu& menu, const plat::MenuSlots& subMenus, std::set<int>& open) {
  for (const plat::MenuItem& item : menu.Items()) {
    switch (item.kind) {
      case plat::MenuItem::Kind::kCommand: into.addAction(ToQt(item.text))->setData(item.command); break;
      case plat::MenuItem::Kind::kSeparator: into.addSeparator(); break;
      case plat::MenuItem::Kind::kSubMenu: {
        const plat::Menu* sub = item.slot >= 0 ? subMenus.At(static_cast<std::size_t>(item.slot)) : nullptr;
        if (!sub || !open.insert(item.slot).second) break;
        Fill(*into.addMenu(ToQt(item.text)), *sub, subMenus, open);
        open.erase(item.slot);
        break;
      }
    }
  }
}

}  // namespace

int CQtFrameHost::TrackPopupMenu(plat::FrameHandle frame, const plat::Menu& menu,
                                 const plat::MenuSlots& subMenus) {
  CChildFrame* child = Child(frame);
  if (!child) return 0;
  QMenu popup(frame_ ? static_cast<QWidget*>(frame_.get()) : child);
  std::set<int> open;
  Fill(popup, menu, subMenus, open);
  if (popup.isEmpty()) return 0;
  UpdateMenu(&popup, child);  // the frame that tracks it answers
  if (frame_) frame_->Rules().m_keyboardMenu = true;
  const QPoint centre = child->mapToGlobal(child->rect().center());
  QCursor::setPos(centre);
  const QSize size = popup.sizeHint();
  QAction* chosen = popup.exec(QPoint(centre.x() - size.width(), centre.y() - size.height() / 2));
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace gui
