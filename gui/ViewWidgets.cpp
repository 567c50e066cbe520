/*
 * Chooses a child frame's content widget by its window's kind: grid, text or form. The kind picks
 * the branch and a dynamic_cast confirms the type, so a window that does not match its kind gets a
 * plain coloured area instead of a bad cast.
 */
#include "gui/ViewWidgets.h"

#include <QPalette>
#include <QWidget>

#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui/GridWidget.h"
#include "gui/QtColor.h"
#include "gui/TxtView.h"
#include "platform/SysColors.h"
#include "wnd/Doc.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/TextWnd.h"
#include "wnd/WndBase.h"

namespace gui {
namespace {

// A plain area in the window's background colour (the system's window
// colour when the window names none).
QWidget* Placeholder(const CWndBase* window, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("viewPlaceholder"));
  // 0 means no colour, so a stored 0 shows the system's window colour and not black.
  const std::uint32_t stored = window ? window->m_bkColor : 0;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window,
                   ToQColor(stored ? stored : plat::SysColor(plat::kColorWindow)));
  w->setPalette(palette);
  // Without this a plain child widget would not paint its palette's background.
  w->setAutoFillBackground(true);
  return w;
}

}  // namespace

QWidget* CreateViewWidget(CFrame& frame, QWidget* parent) {
  const CWndBase* window = frame.m_pWindow;
  // No window counts as a grid; the cast of null then fails and gives the placeholder.
  const CViewClass view = window ? ViewClassOf(window->m_kind) : CViewClass::kGrid;
  switch (view) {
    case CViewClass::kGrid:
      if (auto* table = dynamic_cast<CTblWnd*>(frame.m_pWindow))
        return new CGridWidget(*table, &frame, parent);
      return Placeholder(window, parent);
    case CViewClass::kText:
      if (auto* text = dynamic_cast<CTextWnd*>(frame.m_pWindow))
        return new CTxtView(*text, &frame, parent);
      return Placeholder(window, parent);
    case CViewClass::kForm:
      if (auto* form = dynamic_cast<CBlankWnd*>(frame.m_pWindow))
        return new CBlankViewWidget(*form, &frame, parent);
      return Placeholder(window, parent);
  }
  return Placeholder(window, parent);
}

// A cast across to an unrelated base, so a placeholder, or a null widget, gives null.
IViewWidget* ViewHooksOf(QWidget* widget) { return dynamic_cast<IViewWidget*>(widget); }

}  // namespace gui
