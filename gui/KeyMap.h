#pragma once
// Qt keys to the program's virtual-key codes (the codes its key map and its
// polling use: 27 Esc, 13 Enter, 112 F1, ...). 0 when the key has no code.
class QKeyEvent;

namespace gui {

int VirtualKeyOf(int qtKey);
int VirtualKeyOf(const QKeyEvent& event);

}  // namespace gui
