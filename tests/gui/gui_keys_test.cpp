// Qt key events as the program's key codes, and accelerator table 128 applied
// before the focused widget sees the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <vector>

#include "gui/Accelerators.h"
#include "gui/KeyMap.h"
#include "tests/gui/gui_app.h"

namespace {

TEST(GuiKeys, QtKeysBecomeTheProgramsCodesWhicheverLayout) {
  guitest::App();
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int code;
  };
  const Case cases[] = {
      {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Clear, Qt::KeypadModifier, 12},
      {Qt::Key_Minus, Qt::NoModifier, 189},
      {0x0419, Qt::NoModifier, 'Q'},  // Й
      {0x0421, Qt::NoModifier, 'C'},  // С
      {0x042F, Qt::NoModifier, 'Z'},  // Я
      {0x0425, Qt::NoModifier, 219},  // Х
      {0x042E, Qt::NoModifier, 190},  // Ю
      {0x0401, Qt::NoModifier, 192},  // Ё
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, 219},
      {Qt::Key_Apostrophe, Qt::NoModifier, 222},
      {Qt::Key_Menu, Qt::NoModifier, 93},
      {Qt::Key_Print, Qt::NoModifier, 44},
      {Qt::Key_Super_L, Qt::NoModifier, 91},
  };
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(gui::VirtualKeyOf(e), c.code) << std::hex << c.key;
  }
}

// Sends a key to widget through the application, as the user's key goes.
bool Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent e(QEvent::KeyPress, key, modifiers);
  return QApplication::sendEvent(widget, &e) && e.isAccepted();
}

TEST(GuiKeys, AcceleratorsPostTheirCommandAndTakeTheKey) {
  guitest::App();
  QMainWindow main;
  auto* edit = new QLineEdit(&main);
  main.setCentralWidget(edit);
  std::vector<int> posted;
  auto* filter = new gui::CAcceleratorFilter(&main, [&posted](int c) { posted.push_back(c); });
  qApp->installEventFilter(filter);
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
  };
  const Case cases[] = {
      {Qt::Key_O, Qt::ControlModifier, 32810},
      {Qt::Key_PageDown, Qt::AltModifier, 32809},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 32786},
      {Qt::Key_ScrollLock, Qt::NoModifier, 32788},
      {Qt::Key_F6, Qt::ControlModifier, 32793},
      {Qt::Key_F10, Qt::NoModifier, 32896},
      {Qt::Key_F10, Qt::ControlModifier, 32897},
      {Qt::Key_Return, Qt::ControlModifier, 32789},
      {0x0421, Qt::ControlModifier, 57634},  // Ctrl+С, Russian layout
  };
  for (const Case& c : cases) {
    posted.clear();
    Press(edit, c.key, c.modifiers);
    EXPECT_EQ(posted, (std::vector<int>{c.command})) << std::hex << c.key;
  }
  // The key went no further: no character reached the editor.
  EXPECT_TRUE(edit->text().isEmpty());
  // Other modifiers are other keys.
  posted.clear();
  Press(edit, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(posted.empty());

  // A dialog's keys are its own.
  QDialog dialog(&main);
  auto* field = new QLineEdit(&dialog);
  dialog.setModal(true);
  Press(field, Qt::Key_F10, Qt::NoModifier);
  EXPECT_TRUE(posted.empty());
  qApp->removeEventFilter(filter);
}

}  // namespace
