#pragma once
// How the registers' fields are read: a text right-trimmed (a number field
// also left-trimmed, a memo field read from its memo), a number as the
// integer of its text, a logical as a text that begins with 'T'. A field the
// register lacks (number -1) reads as empty, 0 or false. Sizes are clamped
// as they are read, so that no format or allocation runs wild.
#include <cstdint>
#include <string>
#include <string_view>

class CDbTable;

namespace wreg {

std::string Text(CDbTable& table, int field);
int Number(CDbTable& table, int field);
bool Logical(CDbTable& table, int field);
// Writes "T" or "F".
void PutLogical(CDbTable& table, int field, bool value);

// A length in characters into 0..255; decimals into 0..length-1 (0 when the
// length leaves none).
void ClampSizes(int* length, int* decimals);
int ClampLength(int length);
std::int16_t ToShort(int n);
std::uint8_t ToByte(int n);

// The whole text, trimmed, as a decimal integer (an optional sign); false for
// anything else, an empty text included.
bool ParseInt(std::string_view text, int* out);

// The number as the registers key windows: at least two digits ("06").
std::string WindowKey(int number);

// Makes base the current base of the language while it lives (nothing for
// a null base).
class CurBaseScope {
 public:
  explicit CurBaseScope(CDbTable* base);
  ~CurBaseScope();
  CurBaseScope(const CurBaseScope&) = delete;
  CurBaseScope& operator=(const CurBaseScope&) = delete;

 private:
  int saved_;
  bool set_;
};

}  // namespace wreg
