#pragma once
// Key expressions of the index files, evaluated by the engine itself on raw
// record bytes (character data as on disk, OEM). The language: field names
// (without regard to case, an "X->" alias prefix ignored), texts in '...' or
// "...", numbers, "+", parentheses, comparisons and .AND./.OR./.NOT. inside
// IIF, and the functions SUBSTR, PADR, PADL, PADC, UPPER, LOWER, STR, DTOS,
// ALLTRIM, VAL, LEN, LEFT, RIGHT, STRZERO, IIF, TRIM, DESCEND.
// The text helpers are those of platform/Text.h, so a key made here equals
// the one the expression language makes from the same (translated) data.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tableengine/FieldDesc.h"

namespace tbl {

class KeyExpr {
 public:
  KeyExpr();
  ~KeyExpr();
  KeyExpr(KeyExpr&&) noexcept;
  KeyExpr& operator=(KeyExpr&&) noexcept;
  KeyExpr(const KeyExpr&) = delete;
  KeyExpr& operator=(const KeyExpr&) = delete;

  // Compiles text (OEM bytes) over the fields of the table. False when it
  // does not parse, names an unknown field or function, or its value is a
  // logical (no key of that type); the object then stays empty.
  bool Parse(std::string_view text, const std::vector<FieldDesc>& fields);
  bool Valid() const { return root_ != nullptr; }
  const std::string& Text() const { return text_; }

  // Result type 'C', 'N' or 'D' and the key size (the longest text the
  // expression can give; a number's width, a date's 8).
  char Type() const { return type_; }
  int Length() const { return length_; }
  int Decimals() const { return decimals_; }

  // The key of record (the whole record, byte 0 the deletion mark) in exactly
  // Length() bytes: a shorter text is filled with blanks, a number is written
  // in the key form of numbers (see NumberKey). Fields lying beyond the end
  // of record read as blanks.
  void Evaluate(std::string_view record, char* out) const;
  std::string Evaluate(std::string_view record) const;
  // The same, cut or filled to size bytes (an index whose header gives
  // another key size than the expression).
  void Evaluate(std::string_view record, char* out, int size) const;

  // Number keys compare as texts: the number written by STR in width and
  // decimals with the leading blanks made '0'; a negative number starts with
  // ',' and has every digit complemented ('0'+'9'-d), so byte order is
  // numeric order.
  static std::string NumberKey(double value, int width, int decimals);

  struct Node;

 private:
  std::string text_;
  std::unique_ptr<Node> root_;
  char type_ = 'C';
  int length_ = 0;
  int decimals_ = 0;
  // Fast path: a key made only of field bytes and texts is a list of
  // segments copied in order.
  struct Segment {
    int offset;   // into the record, or -1 for literal text
    int length;
    std::string literal;
  };
  std::vector<Segment> plan_;
  bool planned_ = false;
};

}  // namespace tbl
