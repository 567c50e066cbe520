// The compiler of the expression language: a text becomes a CCodeArray.
//
// A recursive descent over the grammar, from the statement (lowest) to the
// primary (highest). While compiling, m_depth follows how many values the
// code emitted so far leaves on the stack, so that an operator short of
// operands (+1, - -x, a <> b) is refused here instead of failing at run time.
#include <cstring>

#include "core/Evaluator.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace {

// Statements and unary operands both count, so one pair of parentheses costs two levels: 99 nested
// pairs around a number compile and the hundredth raises message 545.
constexpr int kMaxNesting = 200;

bool IsDelimiterChar(char c) {
  switch (c) {
    case '+': case '-': case '/': case '*': case '^': case ':': case '=':
    case '(': case ')': case '{': case '}': case '|': case '"': case '\'':
    case '>': case '<': case ',': case '!': case '[': case ']': case '@':
    case '$': case '&':
      return true;
    default:
      return false;
  }
}

// Line feeds count as blanks, so that a formula typed on several lines compiles.
bool IsBlankChar(char c) {
  // Braces are skipped like blanks, so a block written {|x| x+1} reads the same as |x| x+1.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '{' || c == '}';
}

bool IsNameStart(char c) {
  // Only the first character of a name is limited to these letters and the underscore; ReadName
  // then takes everything up to a blank, a delimiter or a dot.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A compound sign gives the opcode of its arithmetic operator, so "+=" gives 1 just as "+" does.
// The 27 of ":=" tells CompileAssignment that there is nothing to calculate, and 0 means no
// assignment, as for "==" or ">=".
int AssignOpCode(const std::string& t) {
  if (t.size() != 2 || t[1] != '=') return 0;
  switch (t[0]) {
    case ':': return 27;
    case '+': return 1;
    case '-': return 2;
    case '*': return 4;
    case '/': return 5;
    default: return 0;
  }
}

// Nesting guard of the grammar rules: a text nested too deeply is an error,
// not an overflow of the machine's own stack.
struct NestGuard {
  int& n;
  explicit NestGuard(int& counter) : n(counter) {
    // When this throws, the destructor does not run and the counter stays raised; Compile sets it
    // back to 0 before each text.
    if (++n > kMaxNesting) ThrowEvalError(545);
  }
  ~NestGuard() { --n; }
};

}  // namespace

void CEvaluator::Fail(int number, std::string_view detail) {
  // Stored before the throw, because the handler in Compile shows it along with the number.
  m_detail.assign(detail);
  ThrowEvalError(number);
}

// Returns the position of the new item, which the jump code uses to fill in aux later. A pointer
// would not do, as m_buf may move when it grows.
int CEvaluator::Emit(COpHandler handler, int opcode) {
  m_buf.emplace_back();
  CCodeItem& it = m_buf.back();
  it.handler = handler;
  it.opcode = opcode;
  if (handler == &CEvaluator::OpNone) it.dispatch = kOpJump;
  else if (handler == &CEvaluator::OpPushValue) it.dispatch = kOpPushValue;
  else if (handler == &CEvaluator::OpPushRef) it.dispatch = kOpPushRef;
  else if (handler == &CEvaluator::OpLoadRef) it.dispatch = kOpLoadRef;
  else if (handler == &CEvaluator::OpOperator) it.dispatch = kOpOperator;
  else if (handler == &CEvaluator::OpLoadField) it.dispatch = kOpLoadField;
  return static_cast<int>(m_buf.size()) - 1;
}

int CEvaluator::EmitValue(COpHandler handler, CValue&& operand, int opcode) {
  int i = Emit(handler, opcode);
  m_buf.back().operand = std::move(operand);
  return i;
}

int CEvaluator::FindParam(std::string_view name) const {
  // The first match wins, so in |a,a| the name always means the first parameter.
  for (std::size_t i = 0; i < m_params.size(); ++i)
    if (plat::EqualNoCaseAnsi(m_params[i], name)) return static_cast<int>(i);
  return -1;
}

// An operator needs count values compiled since the depth `since`.
void CEvaluator::NeedOperands(int since, int count, std::string_view op) {
  // Counting from `since` keeps an operator from taking values that belong to an outer expression:
  // in f(1,+2) the plus finds only the 2 and is refused, although the 1 is on the stack too.
  if (m_depth - since < count) Fail(519, op);
}

// ---- Compile ----------------------------------------------------------------

bool CEvaluator::Compile(std::string_view text, CCodeArray& code) {
  // Emptied first, so that no old code survives a failure. An empty text gives true and no code, a
  // comment gives false with m_lastError 0, and a text in error gives false with the message
  // number.
  code.RemoveAll();
  code.m_failed = false;
  // Code compiled in the mode, or by a restricted run, stays restricted.
  code.m_restricted = m_restrictCompile > 0 || m_restrictedRun;
  code.m_emptyPending = false;
  m_eof = false;
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t b = 0, e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  m_src.assign(text.substr(b, e - b));
  m_pos = 0;
  m_pendingError = 0;
  if (m_src.empty()) {
    m_lastError = 0;
    return true;
  }
  if (m_src[0] == '*') {  // a comment: no code and no error
    m_lastError = 0;
    return false;
  }
  m_detail.clear();
  m_buf.clear();
  m_hasParams = false;
  m_params.clear();
  m_depth = 0;
  m_nesting = 0;
  // ReadToken looks at the previous token to find omitted arguments; a comma left over from the
  // last text would add a value to this one.
  m_token.clear();
  m_tokKind = 0;
  m_tokNum = 0;
  try {
    CheckBrackets();
    NextToken(true);
    if (m_tokKind == 9) {
      // The token still carries its bars, which are cut off here. An empty list, "||" at the
      // start, still declares one parameter, with an empty name.
      std::string_view inner(m_token);
      inner = inner.substr(1, inner.size() - 2);
      std::size_t start = 0;
      for (;;) {
        std::size_t comma = inner.find(',', start);
        std::string_view name = inner.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // "|a, b|" names "b": a name can hold no blank, so the blanks around
        // it are only the writer's spacing.
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        m_params.emplace_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      m_hasParams = true;
      // One item per parameter stands at the head of the code, so |a,b| begins with two pushes and
      // a depth of 2.
      for (std::size_t i = 0; i < m_params.size(); ++i) {
        Emit(&CEvaluator::OpPushValue, 20);
        ++m_depth;
      }
      NextToken(false);
    }
    while (!m_eof) {
      CompileStatement();
      if (m_eof) break;
      // The token that ended the statement, such as a comma, is stepped over. An alias or arrow is
      // kept, because the next statement has to begin with it.
      if (m_tokKind != 7) NextToken(false);
    }
  } catch (const CEvalException& ex) {
    // Code has been emitted only into m_buf so far, so dropping that buffer leaves the caller's
    // array empty and not half filled.
    m_pendingError = ex.m_number;
    m_lastError = ex.m_number;
    m_result.Clear();
    m_buf.clear();
    m_params.clear();
    // A check that does not compile is a failed check, never "no check".
    code.m_failed = true;
    if (m_showErrors) EvalShowError(ex.m_number, m_detail.c_str());
    return false;
  }
  m_buf.emplace_back();  // the end marker
  code.ReplaceItems(std::move(m_buf));
  // A vector that was moved from has no promised contents, so it is cleared before the next
  // compile uses it.
  m_buf.clear();
  m_buf.reserve(32);
  m_params.clear();
  m_lastError = 0;
  return true;
}

void CEvaluator::CheckBrackets() {
  int open = 0, close = 0;
  for (char c : m_src) {
    if (c == '(') ++open;
    else if (c == ')') ++close;
  }
  // Equal totals pass at once. Otherwise the brackets inside quotes are taken off: f(")") counts 1
  // and 2, the quoted one goes, and 1 equals 1. The order of brackets is not looked at here.
  if (open == close) return;
  std::size_t p = 0;
  for (;;) {
    std::size_t q = m_src.find_first_of("\"'", p);
    if (q == std::string::npos) break;
    std::size_t r = m_src.find(m_src[q], q + 1);
    if (r == std::string::npos) break;
    for (std::size_t i = q + 1; i < r; ++i) {
      if (m_src[i] == '(') --open;
      else if (m_src[i] == ')') --close;
    }
    p = r + 1;
  }
  if (open != close) Fail(517, "");
}

// ---- the lexer ------------------------------------------------------------------

void CEvaluator::ReadName(bool callFlag, bool byRef) {
  const int n = static_cast<int>(m_src.size());
  int start = m_pos;
  while (m_pos < n) {
    char c = m_src[static_cast<std::size_t>(m_pos)];
    // A dot ends a name so that a.AND.b splits into a, .AND. and b.
    if (IsBlankChar(c) || IsDelimiterChar(c) || c == '.') break;
    ++m_pos;
  }
  m_token.assign(m_src, static_cast<std::size_t>(start), static_cast<std::size_t>(m_pos - start));
  // NAME-> with NAME the alias of a base is an alias token.
  if (m_pos + 1 < n && m_src[static_cast<std::size_t>(m_pos)] == '-' &&
      m_src[static_cast<std::size_t>(m_pos) + 1] == '>') {
    // When no base has this alias, m_pos stays before the arrow and the word is classified as an
    // ordinary name; the arrow then becomes a token of its own, with the base decided at run time.
    if (CDbInterface* db = GetDbInterface()) {
      int base = db->FindTable(m_token);
      if (base >= 0) {
        m_pos += 2;
        m_tokKind = 7;
        m_tokNum = base;
        return;
      }
    }
  }
  while (m_pos < n && IsBlankChar(m_src[static_cast<std::size_t>(m_pos)])) ++m_pos;
  // Blanks may stand between the name and its bracket, so "F (1)" is a call as well.
  if (m_pos < n && m_src[static_cast<std::size_t>(m_pos)] == '(') callFlag = true;
  ClassifyName(callFlag, byRef);
}

void CEvaluator::ClassifyName(bool callFlag, bool byRef) {
  // Parameters hide symbols, and symbols hide fields. The kinds are 10 for a parameter and 6 for a
  // variable, 12 and 13 for the same by reference, 3 for a call and 5 for a name read as a field.
  if (m_hasParams) {
    int p = FindParam(m_token);
    if (p >= 0) {
      m_tokKind = byRef ? 12 : 10;
      m_tokNum = p;
      return;
    }
  }
  int s = FindSymbolIndex(m_token);
  if (s >= 0) {
    // The index is kept even when a function name without a bracket becomes kind 5; CompileAliased
    // needs it to recognise an object function after an arrow.
    m_tokNum = s;
    if (m_symbols[static_cast<std::size_t>(s)].kind == SYM_VARIABLE)
      m_tokKind = byRef ? 13 : 6;
    else
      m_tokKind = callFlag ? 3 : 5;
    return;
  }
  m_tokNum = -1;
  if (callFlag) Fail(519, m_token);  // an unknown function
  m_tokKind = 5;
}

bool CEvaluator::NextToken(bool atStart) {
  bool more = ReadToken(atStart);
  // Worked out once per token, since several grammar levels ask for the operator of the same token
  // in turn.
  m_tokOp = ComputeTokenOp();
  return more;
}

bool CEvaluator::ReadToken(bool atStart) {
  const int n = static_cast<int>(m_src.size());
  while (m_pos < n && IsBlankChar(m_src[static_cast<std::size_t>(m_pos)])) ++m_pos;
  if (m_pos >= n) {
    // The end reads as an empty token of kind 1. It matches no operator, so the grammar levels
    // return one after another.
    m_token.clear();
    m_tokKind = 1;
    m_tokNum = 0;
    m_eof = true;
    return false;
  }
  const auto at = [&](int i) -> char {
    return i < n ? m_src[static_cast<std::size_t>(i)] : '\0';
  };
  char ch = at(m_pos);
  m_tokNum = 0;
  if (IsDelimiterChar(ch)) {
    // Omitted arguments push the empty value: f(,x), f(x,,y), f(x,).
    if (ch == ',' && (m_token == "(" || m_token == ",")) {
      // m_token still holds the token before this one. CompileArguments sets it to a comma when a
      // list opens, which is how the first argument of f(,x) is found missing.
      Emit(&CEvaluator::OpOperator, 7);
      ++m_depth;
    } else if (ch == ')' && m_token == "," && !atStart) {
      // atStart holds back the push for the first token of a list, so f() gets no argument while
      // f(x,) gets two.
      Emit(&CEvaluator::OpOperator, 7);
      ++m_depth;
    }
    char next = at(m_pos + 1);
    m_token.assign(1, ch);
    m_tokKind = 1;
    ++m_pos;
    if (next == '=' && std::strchr("=!:<>+-*/", ch)) {
      m_token += next;
      ++m_pos;
      return true;
    }
    if ((ch == '+' || ch == '-') && next == ch) {
      m_token += next;
      ++m_pos;
      return true;
    }
    if (ch == '-' && next == '>') {
      m_token = "->";
      ++m_pos;
      m_tokKind = 7;
      // No base is known yet: -1 tells CompileAliased to take it from the value before the arrow,
      // unlike an alias token, which carries its base number.
      m_tokNum = -1;
      return true;
    }
    if ((ch == ':' || ch == '@') && IsNameStart(next)) {
      // A colon makes the name a call even without a bracket, and an @ asks for the by-reference
      // kinds. m_pos already stands past the sign.
      ReadName(ch == ':', ch == '@');
      return true;
    }
    if (ch == '"' || ch == '\'' || ch == '|' || ch == '&') {
      std::size_t close = m_src.find(ch, static_cast<std::size_t>(m_pos));
      if (close != std::string::npos) {
        // The token runs to the next mark of the same kind and keeps both marks. In a || b the
        // second bar closes the first, and this empty pair becomes .OR. with kind 1; where atStart
        // is set it stays an empty parameter list.
        std::size_t start = static_cast<std::size_t>(m_pos) - 1;
        m_token.assign(m_src, start, close - start + 1);
        m_pos = static_cast<int>(close) + 1;
        if (!atStart && m_token == "&&") {
          m_token = ".AND.";
        } else if (!atStart && m_token == "||") {
          m_token = ".OR.";
        } else {
          m_tokKind = ch == '|' ? 9 : 8;
        }
      } else {
        Fail(519, m_token);  // a quote without its partner
      }
    }
    return true;
  }
  if (ch == '.') {
    // Raised to upper case, so .and. works like .AND. in the comparisons that follow. Without a
    // second dot the code falls through to the error at the end, so a lone .5 is not a number.
    std::size_t close = m_src.find('.', static_cast<std::size_t>(m_pos) + 1);
    if (close != std::string::npos) {
      m_token = plat::UpperAnsi(std::string_view(m_src).substr(
          static_cast<std::size_t>(m_pos), close - static_cast<std::size_t>(m_pos) + 1));
      m_tokKind = 1;
      m_pos = static_cast<int>(close) + 1;
      return true;
    }
  } else if (IsDigit(ch)) {
    int start = m_pos;
    bool point = false;
    while (m_pos < n) {
      char c = at(m_pos);
      if (IsDigit(c)) {
        ++m_pos;
      } else if (c == '.' && !point && IsDigit(at(m_pos + 1))) {
        // A dot belongs to the number only when a digit follows, which leaves 1.AND.x to be read
        // as 1 and .AND.
        point = true;
        ++m_pos;
      } else {
        break;
      }
      // The decimal point counts too: 19 characters pass and the twentieth raises message 518.
      if (m_pos - start > 19) Fail(518, std::string_view(m_src).substr(
                                            static_cast<std::size_t>(start),
                                            static_cast<std::size_t>(m_pos - start)));
    }
    m_token.assign(m_src, static_cast<std::size_t>(start), static_cast<std::size_t>(m_pos - start));
    m_tokKind = 2;
    return true;
  } else if (IsNameStart(ch)) {
    ReadName(false, false);
    return true;
  }
  // A character that starts no token.
  Fail(519, std::string_view(&m_src[static_cast<std::size_t>(m_pos)], 1));
}

// ---- the grammar --------------------------------------------------------------------

// The opcode of a comparison, additive or multiplicative operator token.
int CEvaluator::ComputeTokenOp() const {
  // The opcode also tells the grammar level: 18 and 19 are logical, 11 to 17 and 29 comparisons, 1
  // and 2 additive, 4 and 5 multiplicative, 6 the power. A sign that is only unary, such as "!",
  // gives 0.
  if (m_tokKind != 1) return 0;
  const std::string& t = m_token;
  if (t.size() == 1) {
    switch (t[0]) {
      case '+': return 1;
      case '-': return 2;
      case '*': return 4;
      case '/': return 5;
      case '^': return 6;
      case '=': return 11;
      case '>': return 14;
      case '<': return 16;
      case '$': return 29;
      default: return 0;
    }
  }
  if (t == "!=") return 12;
  if (t == "==") return 13;
  if (t == ">=") return 15;
  if (t == "<=") return 17;
  if (t == ".AND.") return 18;
  if (t == ".OR.") return 19;
  return 0;
}

void CEvaluator::CompileStatement() {
  NestGuard guard(m_nesting);
  // CompileLoadOrStore already takes an assignment that directly follows a variable, element or
  // field; the loop below handles a sign still standing after the whole expression.
  CompileLogical();
  while (int code = m_tokKind == 1 ? AssignOpCode(m_token) : 0) CompileAssignment(code, false, 1);
}

// storeDrop: the values the store takes off besides its reference slot's.
void CEvaluator::CompileAssignment(int code, bool toElement, int storeDrop) {
  // For a += 2 the depth runs 1 for the reference, 2 for its copy and the loaded value, 3 with the
  // 2, 2 after the addition and 1 after the store. One value is left, so an assignment can itself
  // be an operand.
  std::string op = m_token;
  int since = m_depth;
  NextToken(false);
  // In a := b := 5 the second sign is taken while b is compiled inside this call, so the chain
  // stores from right to left.
  CompileLogical();
  NeedOperands(since, 1, op);
  if (code != 27) {
    Emit(&CEvaluator::OpOperator, code);
    --m_depth;
  }
  Emit(toElement ? &CEvaluator::OpStoreElement : &CEvaluator::OpStore, 0);
  m_depth -= storeDrop;
}

void CEvaluator::CompileLogical() {
  int since = m_depth;
  CompileComparison();
  for (;;) {
    // Both operators share one level and group from the left: a .OR. b .AND. c means (a .OR. b)
    // .AND. c.
    int op = TokenOp();
    if (op != 18 && op != 19) break;
    std::string name = m_token;
    NeedOperands(since, 1, name);
    // Placed after the left operand, so that the run can skip the right one. A taken jump also
    // passes over the operator, which leaves the left value as the result.
    int jump = Emit(&CEvaluator::OpNone, op == 18 ? 23 : 22);
    NextToken(false);
    CompileComparison();
    NeedOperands(since, 2, name);
    Emit(&CEvaluator::OpOperator, op);
    --m_depth;
    // This is the index of the next item to be emitted, or of the end marker if nothing follows.
    m_buf[static_cast<std::size_t>(jump)].aux = static_cast<int>(m_buf.size());
  }
}

// One left-associative level of binary operators: the operands come from
// the next higher level, the operators are those that `takes` accepts.
void CEvaluator::CompileBinaryLevel(void (CEvaluator::*operand)(), bool (*takes)(int op)) {
  int since = m_depth;
  (this->*operand)();
  for (;;) {
    int op = TokenOp();
    if (!takes(op)) break;
    std::string name = m_token;
    NextToken(false);
    (this->*operand)();
    NeedOperands(since, 2, name);
    // Emitting right after each right operand gives the left grouping: 8-2-1 becomes 8, 2, minus,
    // 1, minus, and yields 5.
    Emit(&CEvaluator::OpOperator, op);
    --m_depth;
  }
}

void CEvaluator::CompileComparison() {
  CompileBinaryLevel(&CEvaluator::CompileAdditive,
                     [](int op) { return (op >= 11 && op <= 17) || op == 29; });
}

void CEvaluator::CompileAdditive() {
  CompileBinaryLevel(&CEvaluator::CompileMultiplicative, [](int op) { return op == 1 || op == 2; });
}

void CEvaluator::CompileMultiplicative() {
  CompileBinaryLevel(&CEvaluator::CompilePower, [](int op) { return op == 4 || op == 5; });
}

void CEvaluator::CompilePower() {
  int since = m_depth;
  // The sign is part of the operand, so -2^2 is the square of -2, which is 4.
  CompileUnary();
  if (TokenOp() == 6) {  // at most one: a second '^' ends the expression
    NextToken(false);
    CompileUnary();
    NeedOperands(since, 2, "^");
    Emit(&CEvaluator::OpOperator, 6);
    --m_depth;
  }
}

void CEvaluator::CompileUnary() {
  NestGuard guard(m_nesting);
  int code = 0;
  int incDec = 0;
  std::string name;
  if (m_tokKind == 1) {
    if (m_token == "-") code = 3;
    else if (m_token == "!") code = 10;
    else if (m_token == "++") incDec = 24;
    else if (m_token == "--") incDec = 25;
    // At most one sign is taken and it binds to the next operand alone: !a = b compares the
    // negated a with b.
    if (code || incDec) {
      name = m_token;
      NextToken(false);
    }
  }
  int since = m_depth;
  bool consumed = false;
  CompileVariable(incDec, consumed);
  // A variable, element or field takes ++ or -- into its own load and reports it through
  // `consumed`; emitting the operator as well would count twice.
  if (code || (incDec && !consumed)) {
    NeedOperands(since, 1, name);
    Emit(&CEvaluator::OpOperator, code ? code : incDec);
  }
}

void CEvaluator::CompileVariable(int incDec, bool& consumed) {
  const int kind = m_tokKind;
  if (kind != 6 && kind != 13 && kind != 10 && kind != 12) {
    CompileAliased(incDec, consumed);
    return;
  }
  const bool param = kind == 10 || kind == 12;
  CValue index(m_tokNum);
  // The opcode tells what the operand indexes: 514 a parameter, 0 a symbol.
  EmitValue(kind == 6 || kind == 10 ? &CEvaluator::OpPushRef : &CEvaluator::OpPushRefByRef, std::move(index),
            param ? 514 : 0);
  ++m_depth;
  NextToken(false);
  if (m_tokKind == 1 && m_token == "[") {
    CompileIndex(incDec, consumed);
  } else {
    CompileLoadOrStore(&CEvaluator::OpLoadRef, false, 1, incDec, consumed);
  }
  // In x->NAME the arrow follows here and uses the value of x that was just loaded.
  if (m_tokKind != 1) {
    bool dummy = false;
    CompileAliased(0, dummy);
  }
}

void CEvaluator::CompileIndex(int incDec, bool& consumed) {
  Emit(&CEvaluator::OpLoadRef, 0);  // the array
  int since = m_depth;
  while (!(m_tokKind == 1 && m_token == "]")) {
    NextToken(false);
    if (m_tokKind == 1 && m_token == "]") break;
    if (m_eof) Fail(519, "[");
    int before = m_depth;
    CompileStatement();
    NeedOperands(before, 1, "[");
    if (m_tokKind == 1 && m_token == ",") {
      // Each index but the last is resolved at once. For a[2,3] the depth runs 1 for the array, 2
      // with the 2, 1 after this load and 2 with the 3, so the array and last index stay as the
      // two slots that a load or a store needs.
      Emit(&CEvaluator::OpLoadElement, 0);
      --m_depth;
    } else if (m_eof) {
      Fail(519, "[");
    }
  }
  // Refuses a[], where no index was pushed.
  NeedOperands(since, 1, "[");
  NextToken(false);
  CompileLoadOrStore(&CEvaluator::OpLoadElement, true, 2, incDec, consumed);
}

// After the reference to a variable (one slot), an element or a field (two
// slots): a postfix ++ or --, then an assignment to it or else the load of
// its value.
void CEvaluator::CompileLoadOrStore(COpHandler load, bool toElement, int slots, int incDec,
                                    bool& consumed) {
  int code = incDec;
  if (incDec) consumed = true;
  if (m_tokKind == 1 && (m_token == "++" || m_token == "--")) {
    code = m_token == "++" ? 32 : 33;
    NextToken(false);
  }
  int aop = m_tokKind == 1 ? AssignOpCode(m_token) : 0;
  if (aop && aop != 27) {
    // A compound assignment needs its reference twice, once to load the old value and once to
    // store the new one, so all its slots are copied first.
    Emit(&CEvaluator::OpDup, slots - 1);
    m_depth += slots;
  }
  // A plain := does not need the old value, so no load is emitted. Otherwise the load turns the
  // slots into one value, and its opcode carries the ++ or --: 24 and 25 before the name, 32 and
  // 33 after it.
  if (aop != 27) {
    Emit(load, code);
    m_depth -= slots - 1;
  }
  if (aop) CompileAssignment(aop, toElement, slots);
}

void CEvaluator::CompileAliased(int incDec, bool& consumed) {
  if (m_tokKind != 7) {
    CompileName(incDec, consumed);
    return;
  }
  if (m_tokNum < 0) {
    // expr->NAME: an object function is called on the value before the
    // arrow; any other name is read in the base that the value names.
    NextToken(false);
    if ((m_tokKind == 3 || m_tokKind == 5) && m_tokNum >= 0 &&
        m_symbols[static_cast<std::size_t>(m_tokNum)].kind == SYM_METHOD) {
      // An object function written without brackets was classified as a field name; it is turned
      // back into a call.
      m_tokKind = 3;
      CompileName(incDec, consumed);
      return;
    }
    if (m_depth < 1) Fail(519, "->");
    Emit(&CEvaluator::OpOperator, 30);
  } else {
    CValue base(m_tokNum);
    EmitValue(&CEvaluator::OpSelectBase, std::move(base), 0);
    ++m_depth;
    NextToken(false);
  }
  int since = m_depth;
  CompileName(incDec, consumed);
  NeedOperands(since, 1, "->");
  // The base choice holds one slot beneath the value of the name, and the restore takes it off:
  // CLIENT->NAME goes to 1, then 2, and ends at 1. Without it the rest of the formula would read
  // in the wrong base.
  Emit(&CEvaluator::OpRestoreBase, 0);
  --m_depth;
}

void CEvaluator::CompileName(int incDec, bool& consumed) {
  if (m_tokKind == 5) {
    CValue name{std::string_view(m_token)};
    EmitValue(&CEvaluator::OpPushRef, std::move(name), 513);
    // One item accounts for two slots, the size that CompileLoadOrStore is told for a field.
    m_depth += 2;
    NextToken(false);
    CompileLoadOrStore(&CEvaluator::OpLoadField, false, 2, incDec, consumed);
    if (m_tokKind == 1) return;
  }
  if (m_tokKind == 3) {
    const int sym = m_tokNum;
    // IF is not called but compiled in place as jumps, so only the chosen branch runs. It
    // therefore has no function reference under its arguments.
    const bool isIf = plat::EqualNoCaseAnsi(m_token, "IF");
    const bool method = m_symbols[static_cast<std::size_t>(sym)].kind == SYM_METHOD;
    int ifState = isIf ? 1 : 0;
    int markerDepth = 0;
    if (!isIf) {
      CValue index(sym);
      EmitValue(&CEvaluator::OpPushRef, std::move(index), 0);
      markerDepth = ++m_depth;
    }
    int ifDepth = m_depth;
    NextToken(false);
    int argCount = 0;
    CompileArguments(ifState, argCount);
    if (isIf) {
      if (ifState != 3 || argCount != 3) Fail(519, "If()");
      m_depth = ifDepth + 1;
    } else {
      Emit(&CEvaluator::CallSymbol, 0);
      // The call replaces its reference and arguments with one result. An object function also
      // uses up the value before the arrow: for x->M(1) the depth runs 1, 2, 3 and then back to 1.
      m_depth = method ? markerDepth - 1 : markerDepth;
    }
    return;
  }
  // Plain operands and brackets without a function name take the same path, with no call emitted
  // after them.
  int ifState = 0, argCount = 0;
  CompileArguments(ifState, argCount);
}

void CEvaluator::CompileArguments(int& ifState, int& argCount) {
  if (!(m_tokKind == 1 && m_token == "(")) {
    CompilePrimary();
    return;
  }
  int jump28 = -1, jump21 = -1, thenStart = m_depth;
  m_token = ",";  // an argument list starts as if after a comma
  bool first = true;
  while (m_tokKind == 1 && m_token == ",") {
    // ReadToken may push an empty value for an omitted last argument; comparing with this depth
    // shows whether it did.
    int before = m_depth;
    NextToken(first);
    first = false;
    if (m_tokKind == 1 && m_token == ")") {
      if (m_depth > before) ++argCount;  // an omitted last argument
      if (ifState == 2 && m_depth > before) {
        jump21 = Emit(&CEvaluator::OpNone, 21);
        m_buf[static_cast<std::size_t>(jump28)].aux = static_cast<int>(m_buf.size());
        m_depth = thenStart;
        ifState = 3;
      }
      break;
    }
    CompileStatement();
    ++argCount;
    if (ifState == 1) {
      // If(.T.,1,2) becomes item 0 the condition, 1 this jump, 2 the 1, 3 the jump past the rest,
      // 4 the 2. The first jump goes to 4 and the second to 5. The condition is off the stack when
      // a branch starts, hence the lower depth.
      jump28 = Emit(&CEvaluator::OpNone, 28);
      --m_depth;
      thenStart = m_depth;
      ifState = 2;
    } else if (ifState == 2) {
      jump21 = Emit(&CEvaluator::OpNone, 21);
      m_buf[static_cast<std::size_t>(jump28)].aux = static_cast<int>(m_buf.size());
      // The branches are alternatives, so the second starts from the same depth as the first and
      // not on top of its value.
      m_depth = thenStart;
      ifState = 3;
    } else if (ifState == 3 && argCount > 3) {
      Fail(519, "If()");
    }
  }
  if (ifState == 3 && jump21 >= 0)
    m_buf[static_cast<std::size_t>(jump21)].aux = static_cast<int>(m_buf.size());
  NextToken(false);  // past ')'
}

void CEvaluator::CompilePrimary() {
  if (m_tokKind == 2) {
    CValue number(m_token.c_str(), 'N');
    EmitValue(&CEvaluator::OpPushValue, std::move(number), 0);
    ++m_depth;
    NextToken(false);
  } else if (m_tokKind == 8) {
    CValue text(std::string_view(m_token).substr(1, m_token.size() - 2));
    EmitValue(&CEvaluator::OpPushValue, std::move(text), 0);
    ++m_depth;
    NextToken(false);
  }
  if (m_tokKind == 7) return;
  // A literal followed directly by another literal or a name, as in 5 6, ends up here and is
  // refused.
  if (m_tokKind != 1) Fail(519, m_token);
  if (m_eof) return;
  int op = 0;
  if (m_token == ".T.") op = 8;
  else if (m_token == ".F.") op = 9;
  else if (m_token == "++") op = 24;
  else if (m_token == "--") op = 25;
  // Nothing is pushed for a token that starts no operand; the rule that needed the value notices
  // through NeedOperands.
  if (!op) return;
  if (op == 24 || op == 25) {
    // Here ++ and -- work on the value already on the stack and replace it, so one has to be there
    // and the depth does not change, while .T. and .F. add a value.
    if (m_depth < 1) Fail(519, m_token);
  } else {
    ++m_depth;
  }
  Emit(&CEvaluator::OpOperator, op);
  NextToken(false);
}
