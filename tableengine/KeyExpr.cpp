/*
 * Turns the text of an index key expression into a fixed-size byte key for a record. The text is
 * split into tokens, and a recursive descent parser makes them a tree whose nodes already carry
 * result type and longest length. Parse takes type and key size from the root and, where the key
 * is nothing but copied bytes, also builds a list of segments. Evaluate copies those segments or
 * else walks the tree, then cuts or blank-fills the result to the wanted size. Until a Parse has
 * succeeded, Evaluate gives blanks. The tree holds offsets and lengths, so the field list is
 * needed only while Parse runs.
 */
#include "tableengine/KeyExpr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace tbl {

namespace {

enum class Fn {
  kSubstr, kPadr, kPadl, kPadc, kUpper, kLower, kStr, kDtos, kAlltrim, kVal, kLen,
  kLeft, kRight, kStrzero, kIif, kTrim, kDescend
};

struct FnInfo {
  const char* name;
  Fn fn;
  int minArgs;
  int maxArgs;
};

// Argument counts are inclusive limits, so STR takes one to three. A new function needs a row
// here, a case in Parser::Type for its type and length, and one in Eval. Names stand in upper case
// because identifiers are raised before they are compared.
constexpr FnInfo kFunctions[] = {
    {"SUBSTR", Fn::kSubstr, 2, 3},  {"PADR", Fn::kPadr, 2, 3},   {"PADL", Fn::kPadl, 2, 3},
    {"PADC", Fn::kPadc, 2, 3},      {"UPPER", Fn::kUpper, 1, 1}, {"LOWER", Fn::kLower, 1, 1},
    {"STR", Fn::kStr, 1, 3},        {"DTOS", Fn::kDtos, 1, 1},   {"ALLTRIM", Fn::kAlltrim, 1, 1},
    {"VAL", Fn::kVal, 1, 1},        {"LEN", Fn::kLen, 1, 1},     {"LEFT", Fn::kLeft, 2, 2},
    {"RIGHT", Fn::kRight, 2, 2},    {"STRZERO", Fn::kStrzero, 1, 3}, {"IIF", Fn::kIif, 3, 3},
    {"TRIM", Fn::kTrim, 1, 1},      {"DESCEND", Fn::kDescend, 1, 1},
};

enum class Tok { kEnd, kStr, kNum, kIdent, kLParen, kRParen, kComma, kPlus, kRel, kAnd, kOr, kNot, kTrue, kFalse, kArrow, kBad };

struct Token {
  Tok kind;
  std::string text;  // identifier (upper case), string contents, number text, relational operator
};

// Identifiers of the expression and the field names of the table pass through this same mapping,
// which is why lookups ignore case.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(plat::UpperOemChar(static_cast<unsigned char>(c)));
  return out;
}

bool IsIdentStart(unsigned char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// On success the list ends with kEnd; on unreadable input it is a single kBad, which no rule of
// the grammar accepts. The parser reads its current token without a bounds check and relies on
// this: it steps over neither kEnd nor kBad.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // A text ends at the first matching closer and there is no escape, but the other quote may
    // stand inside, as in "it's". Its letters keep their case, unlike those of identifiers.
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : static_cast<char>(c);
      std::size_t e = s.find(close, i + 1);
      if (e == std::string_view::npos) return {{Tok::kBad, {}}};
      out.push_back({Tok::kStr, std::string(s.substr(i + 1, e - i - 1))});
      i = e + 1;
      continue;
    }
    // A point starts a number only when a digit follows, so .5 is read here and .T. goes on to the
    // dotted words below. A second point ends the number. A sign is not part of it: a minus
    // outside "->" makes the whole text bad.
    if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
      std::size_t b = i;
      bool point = false;
      while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !point))) {
        if (s[i] == '.') point = true;
        ++i;
      }
      out.push_back({Tok::kNum, std::string(s.substr(b, i - b))});
      continue;
    }
    if (c == '.') {
      std::size_t e = s.find('.', i + 1);
      if (e == std::string_view::npos) return {{Tok::kBad, {}}};
      std::string w = UpperAscii(s.substr(i + 1, e - i - 1));
      Tok k = w == "AND" ? Tok::kAnd : w == "OR" ? Tok::kOr : w == "NOT" ? Tok::kNot
            : (w == "T" || w == "Y") ? Tok::kTrue : (w == "F" || w == "N") ? Tok::kFalse : Tok::kBad;
      if (k == Tok::kBad) return {{Tok::kBad, {}}};
      out.push_back({k, {}});
      i = e + 1;
      continue;
    }
    if (IsIdentStart(c)) {
      std::size_t b = i;
      while (i < s.size() && IsIdentChar(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({Tok::kIdent, UpperAscii(s.substr(b, i - b))});
      continue;
    }
    // Pairs are tried before single characters; otherwise "<=" would become "<" and "=", and "!="
    // would become a NOT followed by "=". At the last byte substr gives one character, which
    // equals no pair.
    auto two = [&](const char* t) { return s.substr(i, 2) == t; };
    if (two("->")) { out.push_back({Tok::kArrow, {}}); i += 2; continue; }
    if (two("==") || two("!=") || two("<>") || two("<=") || two(">=")) {
      out.push_back({Tok::kRel, std::string(s.substr(i, 2))});
      i += 2;
      continue;
    }
    switch (c) {
      case '(': out.push_back({Tok::kLParen, {}}); break;
      case ')': out.push_back({Tok::kRParen, {}}); break;
      case ',': out.push_back({Tok::kComma, {}}); break;
      case '+': out.push_back({Tok::kPlus, {}}); break;
      case '!': out.push_back({Tok::kNot, {}}); break;
      case '=': case '<': case '>': case '#':
        out.push_back({Tok::kRel, std::string(1, static_cast<char>(c))});
        break;
      default: return {{Tok::kBad, {}}};
    }
    ++i;
  }
  out.push_back({Tok::kEnd, {}});
  return out;
}

}  // namespace

// One step of the compiled expression; args own the operands, so freeing the root frees the tree.
// An unknown length passes upward through concatenation and IIF, while functions with a literal
// width set a known one again.
struct KeyExpr::Node {
  enum Kind { kField, kText, kNumber, kLogical, kConcat, kAdd, kFunc, kCompare, kAnd, kOr, kNot };
  Kind kind = kText;
  char type = 'C';   // C, N, D, L
  int length = -1;   // longest text (C), width (N), 8 (D); -1 unknown
  int decimals = 0;
  // fieldLength is the stored size of the field, which is what gets read. The length above
  // describes the result, and for a date that is 8 whatever the field stores.
  int fieldOffset = 0, fieldLength = 0;
  std::string text;  // literal text, relational operator
  double number = 0;
  bool logical = false;
  Fn fn = Fn::kSubstr;
  std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = KeyExpr::Node;

// The type decides which members count: s for C and D, n with width and decimals for N, b for L.
// The width of a number is kept because LEN returns it.
struct Value {
  char type = 'C';
  std::string s;  // C and D (eight characters)
  double n = 0;
  int width = 10, decimals = 0;
  bool b = false;
};

// The text of a value as the language writes it without a width.
std::string TextOf(const Value& v) {
  switch (v.type) {
    case 'C': return v.s;
    case 'N': return std::string(plat::Trim(plat::FormatNumber(v.n, 0, v.decimals)));
    // Eight characters in year, month, day order become day, month and two-digit year: 20240315
    // gives 15.03.24. A blank date stays eight blanks, so the length is the same either way.
    case 'D':
      if (plat::Trim(v.s).empty()) return std::string(8, ' ');
      return v.s.substr(6, 2) + "." + v.s.substr(4, 2) + "." + v.s.substr(2, 2);
    default: return v.b ? "T" : "F";
  }
}

double NumOf(const Value& v) { return v.type == 'N' ? v.n : 0.0; }

// Only a bare literal counts as constant. A width written as 2+3 is an addition node, so the
// length of a call using it is unknown until Parse measures it.
bool IsConst(const Node& n) { return n.kind == Node::kNumber; }
long ConstInt(const Node& n) { return static_cast<long>(std::trunc(n.number)); }

// One method for each level of binding, loosest first: Or, And, Not, Compare, Sum, Primary. A null
// result means failure and is handed up unchanged. Types are checked while nodes are built, so
// Eval can use the operands of an operator without testing them.
class Parser {
 public:
  Parser(std::vector<Token> toks, const std::vector<FieldDesc>& fields) : t_(std::move(toks)), fields_(fields) {}

  std::unique_ptr<Node> Run() {
    auto n = Or();
    // Tokens left over reject the text: in "NAME)" the field parses, but the parenthesis remains
    // where the end is expected.
    if (!n || t_[p_].kind != Tok::kEnd) return nullptr;
    return n;
  }

 private:
  const Token& Peek() const { return t_[p_]; }
  bool Accept(Tok k) {
    if (t_[p_].kind != k) return false;
    ++p_;
    return true;
  }

  static std::unique_ptr<Node> Make(Node::Kind k, char type) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->type = type;
    return n;
  }

  std::unique_ptr<Node> Or() {
    // The loop makes the tree lean left: a .OR. b .OR. c becomes (a .OR. b) .OR. c. Both sides
    // must be logical, as there is no conversion from numbers or texts.
    auto l = And();
    while (l && Accept(Tok::kOr)) {
      auto r = And();
      if (!r || l->type != 'L' || r->type != 'L') return nullptr;
      auto n = Make(Node::kOr, 'L');
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      l = std::move(n);
    }
    return l;
  }

  std::unique_ptr<Node> And() {
    auto l = Not();
    while (l && Accept(Tok::kAnd)) {
      auto r = Not();
      if (!r || l->type != 'L' || r->type != 'L') return nullptr;
      auto n = Make(Node::kAnd, 'L');
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      l = std::move(n);
    }
    return l;
  }

  std::unique_ptr<Node> Not() {
    // NOT binds looser than a comparison, so !A = B negates the result of A = B. The call to
    // itself lets several NOTs follow one another.
    if (Accept(Tok::kNot)) {
      auto a = Not();
      if (!a || a->type != 'L') return nullptr;
      auto n = Make(Node::kNot, 'L');
      n->args.push_back(std::move(a));
      return n;
    }
    return Compare();
  }

  std::unique_ptr<Node> Compare() {
    auto l = Sum();
    // At most one comparison is taken at this level. In A = B = C the second operator stays unread
    // and the caller fails on it; parentheses do not help, since logical operands are refused.
    if (l && Peek().kind == Tok::kRel) {
      std::string op = t_[p_++].text;
      auto r = Sum();
      if (!r || l->type != r->type || l->type == 'L') return nullptr;
      auto n = Make(Node::kCompare, 'L');
      n->text = op;
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      return n;
    }
    return l;
  }

  std::unique_ptr<Node> Sum() {
    auto l = Primary();
    // Both operands must share a type: texts are joined, numbers added, dates and logicals
    // refused. Joining a 10-byte and an 8-byte field gives length 18. Lengths and decimals are
    // read before the moves, which leave l and r null.
    while (l && Accept(Tok::kPlus)) {
      auto r = Primary();
      if (!r || l->type != r->type) return nullptr;
      if (l->type == 'C') {
        auto n = Make(Node::kConcat, 'C');
        n->length = l->length < 0 || r->length < 0 ? -1 : l->length + r->length;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        l = std::move(n);
      } else if (l->type == 'N') {
        auto n = Make(Node::kAdd, 'N');
        n->length = std::max(l->length, r->length);
        n->decimals = std::max(l->decimals, r->decimals);
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        l = std::move(n);
      } else {
        return nullptr;
      }
    }
    return l;
  }

  std::unique_ptr<Node> Primary() {
    const Token& tk = Peek();
    switch (tk.kind) {
      case Tok::kStr: {
        auto n = Make(Node::kText, 'C');
        n->text = tk.text;
        n->length = static_cast<int>(tk.text.size());
        ++p_;
        return n;
      }
      case Tok::kNum: {
        auto n = Make(Node::kNumber, 'N');
        n->number = plat::Val(tk.text);
        std::size_t dot = tk.text.find('.');
        n->decimals = dot == std::string::npos ? 0 : static_cast<int>(tk.text.size() - dot - 1);
        // For 12.50 this gives two decimals and width 10, as the literal has just five characters;
        // a literal longer than ten keeps its own width.
        n->length = std::max(10, static_cast<int>(tk.text.size()));
        ++p_;
        return n;
      }
      case Tok::kTrue:
      case Tok::kFalse: {
        auto n = Make(Node::kLogical, 'L');
        n->logical = tk.kind == Tok::kTrue;
        ++p_;
        return n;
      }
      case Tok::kLParen: {
        ++p_;
        auto n = Or();
        if (!n || !Accept(Tok::kRParen)) return nullptr;
        return n;
      }
      case Tok::kIdent: {
        std::string name = tk.text;
        ++p_;
        if (Accept(Tok::kArrow)) {  // an alias: the key belongs to its own table
          if (Peek().kind != Tok::kIdent) return nullptr;
          name = t_[p_++].text;
          return Field(name);
        }
        // The parenthesis alone tells a call from a field, so a field named LEFT can still be
        // used.
        if (Accept(Tok::kLParen)) return Call(name);
        return Field(name);
      }
      default: return nullptr;
    }
  }

  std::unique_ptr<Node> Field(const std::string& name) {
    for (const FieldDesc& f : fields_) {
      if (UpperAscii(f.name) != name) continue;
      // F counts as numeric like N, and a type letter not listed here is read as raw text.
      char type = f.type == 'N' || f.type == 'F' ? 'N' : f.type == 'D' ? 'D' : f.type == 'L' ? 'L' : 'C';
      auto n = Make(Node::kField, type);
      n->fieldOffset = f.offset;
      n->fieldLength = f.length;
      n->length = type == 'D' ? 8 : f.length;
      n->decimals = type == 'N' ? f.decimals : 0;
      return n;
    }
    return nullptr;
  }

  std::unique_ptr<Node> Call(const std::string& name) {
    const FnInfo* info = nullptr;
    for (const FnInfo& f : kFunctions)
      if (name == f.name) info = &f;
    if (!info) return nullptr;
    auto n = Make(Node::kFunc, 'C');
    n->fn = info->fn;
    if (!Accept(Tok::kRParen)) {
      for (;;) {
        auto a = Or();
        if (!a) return nullptr;
        n->args.push_back(std::move(a));
        if (Accept(Tok::kRParen)) break;
        if (!Accept(Tok::kComma)) return nullptr;
      }
    }
    // An empty argument list gets through the loop above and is refused here, because the table
    // asks for at least one argument everywhere. Type and Eval depend on that when they use the
    // first argument unchecked.
    int argc = static_cast<int>(n->args.size());
    if (argc < info->minArgs || argc > info->maxArgs) return nullptr;
    return Type(std::move(n)) ? std::move(n) : nullptr;
  }

  // Result type and static length of a call; false for impossible arguments.
  static bool Type(const std::unique_ptr<Node>& n) {
    auto& a = n->args;
    auto argType = [&](std::size_t i) { return i < a.size() ? a[i]->type : ' '; };
    // A missing argument gives the default and leaves the length known; one that is present but
    // not a literal clears known, and the caller then sets the length to -1.
    auto constArg = [&](std::size_t i, long dflt, bool* known) -> long {
      if (i >= a.size()) return dflt;
      if (!IsConst(*a[i])) {
        *known = false;
        return dflt;
      }
      return ConstInt(*a[i]);
    };
    bool known = true;
    switch (n->fn) {
      case Fn::kSubstr: {
        if (argType(1) != 'N' || (a.size() > 2 && argType(2) != 'N')) return false;
        long len = a[0]->length;
        long start = constArg(1, 1, &known), count = constArg(2, 0, &known);
        if (!known || len < 0) n->length = -1;
        else {
          if (start < 0) start = len + start + 1;
          if (start < 1) start = 1;
          // With a 10-byte text, start 4 leaves 7 bytes: count 3 gives length 3, while count 0 or
          // no count gives 7. A start of 12 leaves nothing, so the length is 0.
          long avail = std::max(0L, len - start + 1);
          n->length = static_cast<int>(count > 0 ? std::min(count, avail) : avail);
        }
        return true;
      }
      case Fn::kPadr:
      case Fn::kPadl:
      case Fn::kPadc: {
        if (argType(1) != 'N' || (a.size() > 2 && argType(2) != 'C')) return false;
        long w = constArg(1, 0, &known);
        n->length = known ? static_cast<int>(std::max(0L, w)) : -1;
        return true;
      }
      case Fn::kUpper:
      case Fn::kLower:
        n->length = a[0]->type == 'C' ? a[0]->length : 0;
        return true;
      case Fn::kStr:
      case Fn::kStrzero: {
        if ((a.size() > 1 && argType(1) != 'N') || (a.size() > 2 && argType(2) != 'N')) return false;
        long w = constArg(1, 10, &known);
        n->length = known ? static_cast<int>(w < 1 ? 19 : w) : -1;
        return true;
      }
      case Fn::kDtos:
        n->length = 8;
        return true;
      case Fn::kAlltrim:
        n->length = a[0]->type == 'C' ? a[0]->length : -1;
        return true;
      case Fn::kTrim:
        if (a[0]->type != 'C') return false;
        n->length = a[0]->length;
        return true;
      case Fn::kVal:
        if (a[0]->type != 'C') return false;
        n->type = 'N';
        n->length = std::max(1, a[0]->length);
        return true;
      case Fn::kLen:
        n->type = 'N';
        n->length = 10;
        return true;
      case Fn::kLeft:
      case Fn::kRight: {
        if (a[0]->type != 'C' || argType(1) != 'N') return false;
        long c = constArg(1, 0, &known);
        n->length = known && a[0]->length >= 0 ? static_cast<int>(std::clamp(c, 0L, static_cast<long>(a[0]->length))) : -1;
        return true;
      }
      case Fn::kIif:
        // The key's type cannot change from record to record, so both branches must agree. The
        // longer branch sets the length, and Evaluate fills the shorter one with blanks.
        if (a[0]->type != 'L' || a[1]->type != a[2]->type) return false;
        n->type = a[1]->type;
        n->length = a[1]->length < 0 || a[2]->length < 0 ? -1 : std::max(a[1]->length, a[2]->length);
        n->decimals = std::max(a[1]->decimals, a[2]->decimals);
        return true;
      case Fn::kDescend:
        if (a[0]->type == 'L') return false;
        // The complement of a date is no longer a date, so it is typed as text; a number stays a
        // number and is negated in Eval.
        n->type = a[0]->type == 'N' ? 'N' : 'C';
        n->length = a[0]->length;
        n->decimals = a[0]->decimals;
        return true;
    }
    return false;
  }

  std::vector<Token> t_;
  std::size_t p_ = 0;
  const std::vector<FieldDesc>& fields_;
};

int Compare3(const Value& l, const Value& r, const std::string& op) {
  if (l.type == 'N') {
    // Equality is settled first, so two numbers that NumEqual takes as equal are not ordered by
    // "<" or ">" either.
    if (plat::NumEqual(l.n, r.n)) return 0;
    return l.n < r.n ? -1 : 1;
  }
  std::string_view a = l.s, b = r.s;
  // "=" on texts: the left text beginning with the right one is equal.
  if (op != "==" && l.type == 'C' && a.size() > b.size()) a = a.substr(0, b.size());
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Value Eval(const Node& n, std::string_view rec) {
  Value v;
  v.type = n.type;
  switch (n.kind) {
    case Node::kField: {
      std::string_view raw;
      // A field is read whole or not at all: if the record ends inside it, raw is empty and the
      // cases below turn that into a blank text or date, or into false.
      if (n.fieldOffset >= 0 && static_cast<std::size_t>(n.fieldOffset) + n.fieldLength <= rec.size())
        raw = rec.substr(static_cast<std::size_t>(n.fieldOffset), static_cast<std::size_t>(n.fieldLength));
      else
        raw = {};
      switch (n.type) {
        case 'N':
          v.n = plat::Val(raw);
          v.width = n.length;
          v.decimals = n.decimals;
          break;
        case 'D': v.s = plat::Dtos(raw.size() == 8 ? raw : std::string_view("        ")); break;
        case 'L': v.b = !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y'); break;
        default:
          v.s.assign(raw);
          if (raw.size() < static_cast<std::size_t>(n.fieldLength)) v.s.resize(static_cast<std::size_t>(n.fieldLength), ' ');
      }
      return v;
    }
    case Node::kText: v.s = n.text; return v;
    case Node::kNumber:
      v.n = n.number;
      v.width = n.length;
      v.decimals = n.decimals;
      return v;
    case Node::kLogical: v.b = n.logical; return v;
    case Node::kConcat:
      v.s = Eval(*n.args[0], rec).s;
      v.s += Eval(*n.args[1], rec).s;
      return v;
    case Node::kAdd:
      v.n = Eval(*n.args[0], rec).n + Eval(*n.args[1], rec).n;
      v.width = n.length;
      v.decimals = n.decimals;
      return v;
    case Node::kCompare: {
      int c = Compare3(Eval(*n.args[0], rec), Eval(*n.args[1], rec), n.text);
      const std::string& op = n.text;
      v.b = op == "=" || op == "==" ? c == 0 : op == "!=" || op == "<>" || op == "#" ? c != 0
          : op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
      return v;
    }
    case Node::kAnd: v.b = Eval(*n.args[0], rec).b && Eval(*n.args[1], rec).b; return v;
    case Node::kOr: v.b = Eval(*n.args[0], rec).b || Eval(*n.args[1], rec).b; return v;
    case Node::kNot: v.b = !Eval(*n.args[0], rec).b; return v;
    case Node::kFunc: break;
  }

  std::vector<Value> a;
  a.reserve(n.args.size());
  // IIF is left out so that just its condition and the chosen branch are evaluated, further down.
  if (n.fn != Fn::kIif)
    for (const auto& arg : n.args) a.push_back(Eval(*arg, rec));
  // Widths and positions from a file made elsewhere: clamped, so that no
  // number converts out of range and no width allocates without bound (a
  // key is never longer than a page can hold).
  auto intArg = [&](std::size_t i, long dflt) {
    if (i >= a.size()) return dflt;
    double d = std::trunc(NumOf(a[i]));
    // clamp would let a NaN through, and converting it to long is undefined, so it becomes 0
    // first. A width of 1e9 ends up as 4096.
    if (std::isnan(d)) return 0L;
    return static_cast<long>(std::clamp(d, -4096.0, 4096.0));
  };
  switch (n.fn) {
    case Fn::kSubstr: {
      v.s = plat::SubStr(TextOf(a[0]), intArg(1, 1), intArg(2, 0));
      break;
    }
    case Fn::kPadr:
    case Fn::kPadl:
    case Fn::kPadc: {
      // Fields come filled with blanks to their full size, so without this trim a pad to the same
      // width would have nothing to do. PADL of "AB   " to 5 gives "   AB".
      std::string s(plat::Trim(TextOf(a[0])));
      char fill = a.size() > 2 && !a[2].s.empty() ? a[2].s[0] : ' ';
      long w = intArg(1, 0);
      v.s = n.fn == Fn::kPadr ? plat::PadRight(s, w, fill)
          : n.fn == Fn::kPadl ? plat::PadLeft(s, w, fill) : plat::PadCenter(s, w, fill);
      break;
    }
    case Fn::kUpper:
    case Fn::kLower:
      if (a[0].type == 'C') {
        v.s = a[0].s;
        for (char& c : v.s)
          c = static_cast<char>(n.fn == Fn::kUpper ? plat::UpperOemChar(static_cast<unsigned char>(c))
                                                   : plat::LowerOemChar(static_cast<unsigned char>(c)));
      }
      break;
    case Fn::kStr: v.s = plat::Str(NumOf(a[0]), static_cast<int>(intArg(1, 10)), static_cast<int>(intArg(2, 0))); break;
    case Fn::kStrzero:
      v.s = plat::StrZero(NumOf(a[0]), static_cast<int>(intArg(1, 10)), static_cast<int>(intArg(2, 0)));
      break;
    case Fn::kDtos: v.s = a[0].type == 'D' ? plat::Dtos(a[0].s) : std::string(8, ' '); break;
    case Fn::kAlltrim: v.s = plat::Trim(TextOf(a[0])); break;
    case Fn::kTrim: v.s = plat::TrimRight(a[0].s); break;
    case Fn::kVal:
      v.n = plat::Val(a[0].s);
      v.width = n.length;
      break;
    case Fn::kLen:
      // For a number this is its declared width, not its digits: a field of width 8 holding 5
      // gives 8.
      v.n = a[0].type == 'N' ? a[0].width : static_cast<double>(a[0].type == 'L' ? 1 : a[0].s.size());
      v.width = 10;
      break;
    case Fn::kLeft: v.s = plat::Left(a[0].s, intArg(1, 0)); break;
    case Fn::kRight: v.s = plat::Right(a[0].s, intArg(1, 0)); break;
    case Fn::kIif: return Eval(*n.args[Eval(*n.args[0], rec).b ? 1 : 2], rec);
    case Fn::kDescend:
      if (a[0].type == 'N') {
        v.n = -a[0].n;
        v.width = a[0].width;
        v.decimals = a[0].decimals;
      } else {
        v.s = plat::Descend(a[0].s);
      }
      break;
  }
  if (v.type == 'N') v.decimals = n.decimals;
  return v;
}

int RecordSpan(const std::vector<FieldDesc>& fields) {
  // Starts at 1 for the deletion mark in byte 0. Fields at offset 1 with length 10 and at offset
  // 11 with length 8 give 19.
  int end = 1;
  for (const FieldDesc& f : fields) end = std::max(end, f.offset + f.length);
  return end;
}

}  // namespace

// These are defaulted here, not in the header, because destroying a unique_ptr to Node needs the
// complete type, which is defined in this file.
KeyExpr::KeyExpr() = default;
KeyExpr::~KeyExpr() = default;
KeyExpr::KeyExpr(KeyExpr&&) noexcept = default;
KeyExpr& KeyExpr::operator=(KeyExpr&&) noexcept = default;

bool KeyExpr::Parse(std::string_view text, const std::vector<FieldDesc>& fields) {
  // The old state goes first and root_ is set last, so a failure at any point leaves Valid()
  // false. The text is kept even then.
  root_.reset();
  plan_.clear();
  planned_ = false;
  text_.assign(text);
  std::unique_ptr<Node> root = Parser(Tokenize(text), fields).Run();
  if (!root || root->type == 'L') return false;
  type_ = root->type;
  decimals_ = root->type == 'N' ? root->decimals : 0;
  int length = root->length;
  if (length < 0) {
    // The size depends on the data: take it from a blank record.
    std::string blank(static_cast<std::size_t>(RecordSpan(fields)), ' ');
    // For PADR(NAME, LEN(CODE)) with an 8-byte CODE the width is no literal, but a blank record
    // gives 8. A record that yields a longer text has it cut to this size by Evaluate.
    Value v = Eval(*root, blank);
    length = static_cast<int>(v.type == 'N' ? 10 : v.s.size());
  }
  if (type_ == 'D') length = 8;
  if (length < 1) return false;
  length_ = length;

  // Keys made only of raw character fields, parts of them, DTOS of date
  // fields and texts are copied straight from the record.
  std::vector<const Node*> stack{root.get()};
  std::vector<Segment> plan;
  bool simple = type_ == 'C';
  while (simple && !stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (n->kind == Node::kConcat) {
      // The right operand goes on the stack first so that the left one comes off first. For
      // (A+B)+C the segments come out as A, B, C, the order in which Evaluate copies them.
      stack.push_back(n->args[1].get());
      stack.push_back(n->args[0].get());
    } else if (n->kind == Node::kText) {
      plan.push_back({-1, static_cast<int>(n->text.size()), n->text});
    } else if (n->kind == Node::kField && n->type == 'C') {
      plan.push_back({n->fieldOffset, n->fieldLength, {}});
    } else if (n->kind == Node::kFunc && n->fn == Fn::kDtos && n->args[0]->kind == Node::kField &&
               n->args[0]->type == 'D' && n->args[0]->fieldLength == 8) {
      plan.push_back({n->args[0]->fieldOffset, 8, {}});  // a date field holds its DTOS text
    } else if (n->kind == Node::kFunc && n->fn == Fn::kSubstr && n->args[0]->kind == Node::kField &&
               n->args[0]->type == 'C' && IsConst(*n->args[1]) && (n->args.size() < 3 || IsConst(*n->args[2])) &&
               ConstInt(*n->args[1]) >= 1 && (n->args.size() < 3 || ConstInt(*n->args[2]) >= 0)) {
      // SUBSTR(F, 3, 4) on a 10-byte field at offset 11 has 8 bytes available, takes 4 and starts
      // at 11 + 3 - 1 = 13. These sums must match those in Type, or the copied bytes and the key
      // size would disagree.
      long len = n->args[0]->fieldLength, start = ConstInt(*n->args[1]);
      long count = n->args.size() < 3 ? 0 : ConstInt(*n->args[2]);
      long avail = std::max(0L, len - start + 1);
      long take = count > 0 ? std::min(count, avail) : avail;
      plan.push_back({n->args[0]->fieldOffset + static_cast<int>(start) - 1, static_cast<int>(take), {}});
    } else {
      simple = false;
    }
  }
  if (simple) {
    plan_ = std::move(plan);
    planned_ = true;
  }
  root_ = std::move(root);
  return true;
}

std::string KeyExpr::NumberKey(double value, int width, int decimals) {
  if (width < 1) width = 10;
  std::string s = plat::Str(value, width, decimals);
  bool neg = false;
  for (char& c : s) {
    if (c == ' ') c = '0';
    else if (c == '-') {
      // The sign becomes '0' like the blanks, so that complementing turns all leading places into
      // '9'.
      c = '0';
      neg = true;
    }
  }
  if (neg) {
    for (char& c : s)
      if (c >= '0' && c <= '9') c = static_cast<char>('0' + ('9' - c));
    // With width 8 and two decimals, -12.5 goes from 00012.50 to 99987.49 and ends as ,9987.49,
    // while -13 gives ,9986.99 and sorts before it. The comma sorts below '0', which puts negative
    // numbers ahead of the others. It replaces a place that held the sign or a blank, so no digit
    // is lost.
    s[0] = ',';
  }
  return s;
}

void KeyExpr::Evaluate(std::string_view record, char* out, int size) const {
  if (size <= 0) return;
  std::size_t want = static_cast<std::size_t>(size);
  if (!root_) {
    std::memset(out, ' ', want);
    return;
  }
  if (planned_) {
    std::size_t pos = 0;
    for (const Segment& s : plan_) {
      if (pos >= want) break;
      // The last segment may be cut by the wanted size, and the test against the record then uses
      // the cut length, so just the bytes really copied must exist.
      std::size_t n = std::min(static_cast<std::size_t>(s.length), want - pos);
      if (s.offset < 0) {
        std::memcpy(out + pos, s.literal.data(), n);
      } else if (static_cast<std::size_t>(s.offset) + n <= record.size()) {
        std::memcpy(out + pos, record.data() + s.offset, n);
      } else {
        std::memset(out + pos, ' ', n);
      }
      pos += n;
    }
    if (pos < want) std::memset(out + pos, ' ', want - pos);
    return;
  }
  Value v = Eval(*root_, record);
  // The number is written in the expression's own width and decimals; size cuts or fills the
  // finished text afterwards and does not reformat it.
  std::string key = v.type == 'N' ? NumberKey(v.n, length_, decimals_) : std::move(v.s);
  std::size_t n = std::min(key.size(), want);
  std::memcpy(out, key.data(), n);
  if (n < want) std::memset(out + n, ' ', want - n);
}

void KeyExpr::Evaluate(std::string_view record, char* out) const { Evaluate(record, out, length_); }

std::string KeyExpr::Evaluate(std::string_view record) const {
  // Before a successful Parse the length is 0, which gives an empty string, and the call below
  // returns at once.
  std::string out(static_cast<std::size_t>(std::max(length_, 0)), ' ');
  Evaluate(record, out.data(), length_);
  return out;
}

}  // namespace tbl
