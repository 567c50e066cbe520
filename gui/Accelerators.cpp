#include "gui/Accelerators.h"

#include <QKeyEvent>
#include <QWidget>

#include "gui/KeyMap.h"

namespace gui {
namespace {

struct Accelerator {
  int key;
  bool ctrl;
  bool alt;
  bool shift;
  int command;
};

constexpr Accelerator kTable[] = {
    {'C', true, false, false, 57634},   // copy
    {'O', true, false, false, 32810},   // window action 40
    {'V', true, false, false, 57637},   // paste
    {112, false, false, false, 57670},  // F1: help
    {112, false, true, false, 57667},   // Alt+F1: the contents
    {112, false, false, true, 57669},   // Shift+F1: context help
    {121, false, false, false, 32896},  // F10: find
    {121, true, false, false, 32897},   // Ctrl+F10: find and replace
    {117, true, false, false, 32793},   // Ctrl+F6: select all rows
    {34, false, true, false, 32809},    // Alt+Page Down
    {33, false, true, false, 32808},    // Alt+Page Up
    {13, true, false, false, 32789},    // Ctrl+Enter: substitute
    {145, false, false, false, 32788},  // Scroll Lock: switch panel
    {109, true, false, false, 32786},   // Ctrl+keypad minus: the first level
};

int CommandOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers m = key.modifiers();
  return AcceleratorCommand(VirtualKeyOf(key), m & Qt::ControlModifier, m & Qt::AltModifier,
                            m & Qt::ShiftModifier);
}

}  // namespace

int AcceleratorCommand(int virtualKey, bool ctrl, bool alt, bool shift) {
  for (const Accelerator& a : kTable)
    if (a.key == virtualKey && a.ctrl == ctrl && a.alt == alt && a.shift == shift) return a.command;
  return 0;
}

CAcceleratorFilter::CAcceleratorFilter(QWidget* main, std::function<void(int)> post)
    : QObject(main), main_(main), post_(std::move(post)) {}

bool CAcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != main_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int command = CommandOf(*key);
  if (!command) return false;
  if (type == QEvent::ShortcutOverride) {
    // Claimed here so that no shortcut of Qt's takes the key.
    event->accept();
    return true;
  }
  if (post_) post_(command);
  return true;
}

}  // namespace gui
