#include "gui/KeyMap.h"

#include <QKeyEvent>

namespace gui {
namespace {

// The Latin key under each Russian letter А..Я (ЙЦУКЕН), 0 for none: the
// letters on punctuation keys give those keys' codes.
constexpr int kRussianKeys[32] = {
    'F', 188, 'D', 'U', 'L', 'T', 186, 'P',   // А Б В Г Д Е Ж З
    'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',   // И Й К Л М Н О П
    'H', 'C', 'N', 'E', 'A', 219, 'W', 'X',   // Р С Т У Ф Х Ц Ч
    'I', 'O', 221, 'S', 'M', 222, 190, 'Z',   // Ш Щ Ъ Ы Ь Э Ю Я
};

// Punctuation, plain or shifted, gives its key's code.
int PunctuationKey(int k) {
  switch (k) {
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

// A shifted digit gives its digit's code.
int ShiftedDigitKey(int k) {
  switch (k) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: case 0x2116: return '3';  // '#', and '№' of the Russian layout
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

}  // namespace

int VirtualKeyOf(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  // Russian letters come as their capital's code point.
  if (k >= 0x0410 && k <= 0x042F) return kRussianKeys[k - 0x0410];
  if (k >= 0x0430 && k <= 0x044F) return kRussianKeys[k - 0x0430];
  if (k == 0x0401 || k == 0x0451) return 192;  // Ё
  if (const int p = PunctuationKey(k)) return p;
  if (const int d = ShiftedDigitKey(k)) return d;
  switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Print: return 44;
    case Qt::Key_Super_L: return 91;
    case Qt::Key_Super_R: return 92;
    case Qt::Key_Menu: return 93;
    default: return 0;
  }
}

int VirtualKeyOf(const QKeyEvent& event) {
  const int k = event.key();
  if (event.modifiers() & Qt::KeypadModifier) {
    // The numeric keypad has codes of its own.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  return VirtualKeyOf(k);
}

}  // namespace gui
