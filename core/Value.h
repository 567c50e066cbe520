#pragma once
// CValue: the one value type of the expression language, of table fields and
// of built-in arguments and results. A tagged union: the type code says how
// the payload, the length and the decimals are read.
//
// Texts are CP1251 bytes; a text may hold zero bytes, its length is kept
// explicitly and a zero byte always follows the stored bytes.
// Every reader follows references (code 13) first, except IsText, IsNumber,
// the raw accessors and the bit operations; every setter writes through a
// reference, except Clear, SetRef, SetCallback and SetBuiltin.
#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCodeArray;  // a compiled expression (core/CodeArray.h)
class CWndBase;    // a window object (windows layer)
class CEvaluator;  // core/Evaluator.h
class CArgList;    // the arguments of a built-in call (core/Evaluator.h)
class CValue;
class CValueArray;

// The handler of a built-in function, object function or callback: it gets
// the evaluator it runs in, the arguments, and the result slot; it returns 0
// or a string-table message number.
using BuiltinFn = int (*)(CEvaluator& ev, CArgList& args, CValue& result);

// Type codes.
inline constexpr std::uint8_t VT_EMPTY = 0;
inline constexpr std::uint8_t VT_NUMBER1 = 1;  // accepted as a number, never produced
inline constexpr std::uint8_t VT_NUMBER = 2;
inline constexpr std::uint8_t VT_DATE = 3;
inline constexpr std::uint8_t VT_LOGICAL = 4;
inline constexpr std::uint8_t VT_STACKREF = 5;  // value stack only
inline constexpr std::uint8_t VT_BASEMARK = 6;  // value stack only
inline constexpr std::uint8_t VT_CHAR = 7;
inline constexpr std::uint8_t VT_MEMO = 8;
inline constexpr std::uint8_t VT_CODE = 9;
inline constexpr std::uint8_t VT_WND = 10;
inline constexpr std::uint8_t VT_OBJECT = 11;
inline constexpr std::uint8_t VT_ARRAY = 12;
inline constexpr std::uint8_t VT_REF = 13;
inline constexpr std::uint8_t VT_BUILTIN = 14;
inline constexpr std::uint8_t VT_CALLBACK = 15;
inline constexpr std::uint8_t VT_BITS = 16;

// Kinds of a stack reference (its length).
inline constexpr int SR_VARIABLE = 1;
inline constexpr int SR_FUNCTION = 2;
inline constexpr int SR_METHOD = 5;
inline constexpr int SR_FIELD = 513;
inline constexpr int SR_PARAM = 514;

class CValue {
 public:
  // ---- construction -------------------------------------------------------
  CValue() noexcept {}
  CValue(const CValue& other);             // deep copy of the value finally referred to
  CValue(CValue&& other) noexcept;         // takes the value itself over
  CValue(double d);                        // number, decimals 2
  CValue(int n);                           // number, decimals 0
  CValue(unsigned n);                      // number, decimals 0
  CValue(long n);                          // number, decimals 0
  CValue(long long n);                     // number, decimals 0
  CValue(unsigned long n);                 // number, decimals 0
  CValue(unsigned long long n);            // number, decimals 0
  // Logical. Only a bool itself converts: any other pointer than a text or
  // a window is refused instead of silently becoming .T.
  template <std::same_as<bool> B>
  CValue(B b) { SetLogical(b); }
  CValue(CWndBase* wnd);                   // window object (null allowed)
  explicit CValue(void* object);           // other object
  CValue(const char* text);                // character (null gives empty)
  CValue(std::string_view text);           // character, bytes as they are
  CValue(const std::string& text) : CValue(std::string_view(text)) {}
  // Date; an invalid date or 30.12.1899 (the null date-time) gives the blank date.
  explicit CValue(const std::chrono::year_month_day& date);
  explicit CValue(const CValueArray& array);  // array of copies
  CValue(char letter, int width, int decimals);  // blank value of a field type
  CValue(const char* text, char letter);   // SetTyped(text, letter, 0)
  virtual ~CValue();

  // Copy assignment is Assign (writes through a reference); move assignment
  // replaces the value itself, as containers expect.
  CValue& operator=(const CValue& other) { return Assign(other); }
  CValue& operator=(CValue&& other) noexcept;

  // ---- setting ------------------------------------------------------------
  // The value itself becomes empty.
  void Clear() noexcept {
    if (OwnsPayload()) {
      ClearOwned();
    } else {
      m_u = Payload{};
      m_len = 0;
      m_dec = 0;
      m_type = VT_EMPTY;
    }
  }
  CValue& Assign(const CValue& source);    // deep copy into the final target
  void SetText(const char* text);          // null gives the empty value
  void SetText(std::string_view bytes);
  void SetLogical(bool b);
  void SetNumber(double d, int width = 0, int decimals = 2) {
    CValue& t = Deref();
    t.Clear();
    t.m_type = VT_NUMBER;
    t.m_u.num = d;
    t.m_len = width;
    t.m_dec = static_cast<std::int16_t>(decimals);
  }
  void SetCode(const CCodeArray& code);    // code block holding a copy
  void SetDate(int year, int month, int day);  // impossible: blank date
  void SetBlankDate();
  // The value of a type letter read from its text form; count is the number
  // of bytes to take, 0 meaning the whole C string.
  void SetTyped(const char* text, char letter, int count = 0);
  void SetRef(CValue& target);             // this value itself becomes a reference
  void SetCallback(BuiltinFn handler);     // this value itself becomes code 15
  void SetBuiltin(BuiltinFn handler);      // this value itself becomes code 14
  void SetObject(void* object);            // code 11
  void SetWnd(CWndBase* wnd);              // code 10
  // Machine-only kinds, set on the value itself.
  void SetStackRef(int kind, int index, bool byRef);
  void SetBaseMarker(int base);
  // Display width and decimals of a number (the final target); others unchanged.
  void SetNumberFormat(int width, int decimals);

  // ---- reading ------------------------------------------------------------
  const CValue& Deref() const noexcept {
    const CValue* v = this;
    while (v->m_type == VT_REF && v->m_u.ref) v = v->m_u.ref;
    return *v;
  }
  CValue& Deref() noexcept {
    CValue* v = this;
    while (v->m_type == VT_REF && v->m_u.ref) v = v->m_u.ref;
    return *v;
  }
  char TypeLetter() const noexcept;
  bool IsText() const noexcept { return m_type == VT_CHAR || m_type == VT_MEMO; }
  bool IsNumber() const noexcept { return m_type == VT_NUMBER || m_type == VT_NUMBER1; }
  bool IsEmpty() const noexcept;
  bool GetLogical() const noexcept;
  int GetInt() const noexcept;             // saturates; NaN gives 0
  double GetNumber() const noexcept;       // a number's double, else 0
  std::optional<std::chrono::year_month_day> GetDate() const;  // none for blank/no date
  int GetYear() const noexcept;
  int GetMonth() const noexcept;
  int GetDay() const noexcept;
  std::string DateKey() const;             // the eight stored characters, or ""
  bool StartsWith(std::string_view text) const noexcept;
  void Blank();

  // Raw accessors of the value itself (no reference followed).
  std::uint8_t Type() const noexcept { return m_type; }
  int Length() const noexcept { return m_len; }
  int Decimals() const noexcept { return m_dec; }
  double Number() const noexcept { return IsNumber() ? m_u.num : 0.0; }
  // A text's bytes (zero-terminated), or "" for other values.
  const char* TextData() const noexcept { return IsText() && m_u.text ? m_u.text : ""; }
  std::string_view TextView() const noexcept;
  std::string String() const { return std::string(TextView()); }
  std::string_view DateChars() const noexcept;  // the 8 characters of a date, or ""
  CValueArray* ArrayPtr() const noexcept { return m_type == VT_ARRAY ? m_u.array : nullptr; }
  CCodeArray* CodePtr() const noexcept { return m_type == VT_CODE ? m_u.code : nullptr; }
  CWndBase* WndPtr() const noexcept { return m_type == VT_WND ? m_u.wnd : nullptr; }
  void* ObjectPtr() const noexcept { return m_type == VT_OBJECT ? m_u.object : nullptr; }
  CValue* RefTarget() const noexcept { return m_type == VT_REF ? m_u.ref : nullptr; }
  BuiltinFn Handler() const noexcept {
    return m_type == VT_BUILTIN || m_type == VT_CALLBACK ? m_u.handler : nullptr;
  }
  // A bit field's whole buffer (count word and bit bytes), or "".
  std::string_view BitsView() const noexcept;
  int StackRefKind() const noexcept { return m_len; }
  int StackRefIndex() const noexcept { return m_dec; }
  bool StackRefByRef() const noexcept { return m_type == VT_STACKREF && m_u.word != 0; }
  int BaseMarker() const noexcept { return m_dec; }

  // ---- comparing ------------------------------------------------------------
  // -1, 0, 1, or -2 for values that cannot be compared.
  int Compare(const CValue& other, bool prefix = false) const noexcept;
  bool IsGreater(const CValue& o) const noexcept { return Compare(o) == 1; }
  bool IsGreaterOrEqual(const CValue& o) const noexcept { int r = Compare(o); return r == 0 || r == 1; }
  bool IsLess(const CValue& o) const noexcept { return Compare(o) == -1; }
  bool IsLessOrEqual(const CValue& o) const noexcept { return Compare(o) <= 0; }
  bool IsEqualTo(const CValue& o) const noexcept { return Compare(o) == 0; }
  bool IsNotEqualTo(const CValue& o) const noexcept { return Compare(o) != 0; }
  bool IsEqual(const CValue& other) const noexcept;  // deep equality
  const CValue& Max(const CValue& other) const noexcept;

  // ---- logical and sign, in place ------------------------------------------
  CValue& And(const CValue& other) noexcept;
  CValue& Or(const CValue& other) noexcept;
  CValue& Not() noexcept;
  CValue& Negate() noexcept;

  // ---- arithmetic (ValueArith.cpp) ----------------------------------------
  static CValue Add(const CValue& a, const CValue& b);
  static CValue Sub(const CValue& a, const CValue& b);
  static CValue Mul(const CValue& a, const CValue& b);
  static CValue Div(const CValue& a, const CValue& b);
  CValue Add(const CValue& b) const { return Add(*this, b); }
  CValue Sub(const CValue& b) const { return Sub(*this, b); }
  CValue Mul(const CValue& b) const { return Mul(*this, b); }
  CValue Div(const CValue& b) const { return Div(*this, b); }
  // In place; the left value keeps its width and decimals.
  CValue& AddTo(const CValue& b);
  CValue& SubFrom(const CValue& b);
  CValue& MulBy(const CValue& b);
  CValue& DivBy(const CValue& b);
  CValue& Power(const CValue& b);
  CValue& Increment();
  CValue& Decrement();
  CValue& Round(int decimals);
  CValue Val() const;

  // ---- texts of values (ValueText.cpp) -------------------------------------
  // Trimmed text; sets a number's width to 0 for good.
  void ToText(std::string& out, bool display = false);
  // The same text, leaving the value as it is.
  std::string PlainText(bool display = false) const;
  std::string Text(bool display = false);
  void FormatTo(std::string& out, bool dollar, bool display, char decimalChar = '.') const;
  std::string Format(bool dollar, bool display, char decimalChar = '.') const;
  void RawText(std::string& out) const;
  std::string PaddedText(int width, int align, char fill = ' ') const;
  void PaddedTextTo(std::string& out, int width, int align, char fill = ' ',
                    bool display = false) const;
  CValue ShortText(bool display = false) const;
  std::string FormatDate(int style) const;

  // ---- parts of texts, case, search -----------------------------------------
  CValue Substr(int start, int length) const;  // start from 0; length 0: to the end
  CValue& Overwrite(const CValue& text, int position);
  CValue& Upper();
  CValue& Lower();
  int Find(const CValue& x, int position = 0) const;
  bool Contains(const CValue& x) const { return Find(x, 0) != -1; }

  // ---- numbers in texts ------------------------------------------------------
  CValue& NextNumber();
  static CValue MakeBinText2(std::int32_t n);
  static CValue MakeBinText4(std::int32_t n);

  // ---- arrays (ValueArray.cpp; follow references) ----------------------------
  void MakeArray(int n);
  void ArrayResize(int n);
  int ArrayAdd(const CValue& v);
  void ArrayInsert(const CValue& v, int position);
  void ArrayDelete(int i);
  void ArrayFill(const CValue& v);
  CValue* ArrayItem(int i) noexcept;       // null outside 0..count-1
  const CValue* ArrayItem(int i) const noexcept;
  CValue& At(int i) noexcept;              // the value itself outside the range
  int ArrayCount() const noexcept;         // elements of an array, else 0

  // ---- bit fields (the value itself; bits count from 1) ----------------------
  // Mode -1 reads, 1 sets, 2 inverts, 3 puts *state (null sets). Returns the
  // bit's state before the operation; false and no change when out of range.
  bool BitOp(int mode, int n, const unsigned char* state = nullptr);
  bool SetBit(int n) { return BitOp(1, n); }
  bool TestBit(int n) { return BitOp(-1, n); }
  bool PutBit(int n, const unsigned char* state) { return BitOp(3, n, state); }

 private:
  friend class CValueArray;
  // Whether the value itself owns memory that Clear must free.
  bool OwnsPayload() const noexcept {
    return m_type == VT_CHAR || m_type == VT_MEMO || m_type == VT_BITS || m_type == VT_ARRAY ||
           m_type == VT_CODE;
  }
  void ClearOwned() noexcept;              // Clear of a value that owns memory
  void MoveFrom(CValue& other) noexcept;   // this must be empty
  void AssignRaw(const CValue& src);       // this (itself) empty; src not a reference
  void CopyArray(const CValueArray& from);  // this (itself) empty
  void SetTextRaw(std::string_view bytes, std::uint8_t code);
  void SetBitsRaw(std::string_view buffer);
  void SetDateChars(std::string_view eight);

  union Payload {
    double num;
    char* text;                  // 7, 8: owned, zero-terminated
    char date[8];                // 3
    std::int32_t word;           // 4 logical, 5 by-reference flag
    CCodeArray* code;            // 9: owned
    CWndBase* wnd;               // 10
    void* object;                // 11
    CValueArray* array;          // 12: owned
    CValue* ref;                 // 13: never a reference itself
    BuiltinFn handler;           // 14, 15
    unsigned char* bits;         // 16: owned, count word then bit bytes
  };
  Payload m_u{};
  std::int32_t m_len = 0;
  std::int16_t m_dec = 0;
  std::uint8_t m_type = VT_EMPTY;
};

// A growable array of values, counted from 0.
class CValueArray : public std::vector<CValue> {
 public:
  using std::vector<CValue>::vector;
};

// ---- text helpers ----------------------------------------------------------

// Trims, then cuts to width or places the text in width fill characters:
// align 0 right, 2 centred, any other left.
std::string PadText(std::string_view text, int width, int align, char fill = ' ');
// FormatNumber, then GroupDigits.
std::string FormatNumberNational(double value, int width, int decimals, bool dollar,
                                 char decimalChar);
// The same in the given style (0 plain, 1 "," groups, 2 blank groups)
// instead of the one IsBusy gives.
std::string FormatNumberNational(double value, int width, int decimals, bool dollar,
                                 char decimalChar, int style);
// The national number style of a formatted number text.
std::string GroupDigits(bool tiny, std::string_view text, int decimals, bool dollar,
                        char decimalChar);
// The same for a text from FormatNumber: its decimals are the digits after
// the point, and it shows a zero when all its digits are 0.
std::string GroupDigits(std::string_view text, char decimalChar);

// The national number style (0 plain, 1 "," groups, 2 blank groups) comes
// from the system variable IsBusy; the evaluator installs the source.
// Without one the style is 0.
using GroupStyleSource = int (*)();
void SetGroupStyleSource(GroupStyleSource source) noexcept;
int GroupStyle() noexcept;

// Deep copy / destruction / item count of a code array (core/ValueCode.cpp,
// over CCodeArray's copy constructor and size()). A copy that cannot be made
// gives null.
CCodeArray* CloneCodeArray(const CCodeArray& code);
void DeleteCodeArray(CCodeArray* code) noexcept;
int CodeArrayCount(const CCodeArray& code) noexcept;
