#pragma once
// CEvaluator: the one interpreter of the expression language. It holds the
// symbol table of variables and registered functions, the compiler's state,
// the value stack of the machine and the last error. The C entry points at
// the end work on the evaluator through the global pointer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CodeArray.h"
#include "core/DbInterface.h"
#include "core/Value.h"
#include "platform/RawSpooler.h"

// Raised inside the compiler and the machine; caught at their boundaries.
class CEvalException {
 public:
  explicit CEvalException(int number = 0) noexcept : m_number(number) {}
  int m_number;
};

[[noreturn]] void ThrowEvalError(int number);

// The arguments of a built-in call: pointers to the values written, in order.
class CArgList {
 public:
  int GetSize() const noexcept { return static_cast<int>(m_args.size()); }
  std::size_t size() const noexcept { return m_args.size(); }
  bool empty() const noexcept { return m_args.empty(); }
  CValue* operator[](int i) const { return m_args[static_cast<std::size_t>(i)]; }
  void SetSize(int n) { m_args.resize(static_cast<std::size_t>(n)); }
  void Set(int i, CValue* v) { m_args[static_cast<std::size_t>(i)] = v; }

 private:
  std::vector<CValue*> m_args;
};

// Kinds of symbol-table entries.
inline constexpr std::int16_t SYM_NONE = 0;
inline constexpr std::int16_t SYM_VARIABLE = 1;
inline constexpr std::int16_t SYM_FUNCTION = 2;
inline constexpr std::int16_t SYM_METHOD = 5;

// What a built-in may do beyond reading. A restricted run (CRestrictedMode)
// refuses every built-in that is not kReads, before its handler runs.
enum class CEffect : std::uint8_t {
  kReads = 0,         // reads, moves, seeks and locks only
  kChangesData = 1,   // writes or creates or deletes a record, field, index or file
  kRunsPrograms = 2,  // starts a program, opens a document or macro, prints, drives a port
};

// The message of a refusal in a restricted run: "Только просмотр: функция недоступна!"
inline constexpr int kMsgViewOnly = 560;

// SetVar's result for a name that belongs to a function (its handler is kept).
inline constexpr int kSetVarIsFunction = -2;

// One entry of the table of built-in functions (global or object functions).
struct CBuiltinEntry {
  const char* name;
  std::int16_t kind;  // SYM_FUNCTION or SYM_METHOD
  BuiltinFn handler;
  CEffect effect;
};

// The function table that every evaluator built afterwards enters, in its
// order, after the system variables. Not copied: the table must outlive the
// evaluators. Without one only the variables are entered.
void SetBuiltinTable(const CBuiltinEntry* table, std::size_t count) noexcept;
// The body of SYSVALUE that the layers above install with their table (this
// layer cannot reach the application); null for none.
void SetSysValueBody(BuiltinFn body) noexcept;

// One entry of the symbol table.
struct CSymbol {
  CValue value;      // a variable's contents, or a function's handler (code 14)
  std::string name;  // compared without regard to case
  std::int16_t kind = SYM_NONE;
  std::uint8_t flag = 0;  // 1 for names the system registered
  CEffect effect = CEffect::kReads;  // of a function

  bool IsNamed(std::string_view text) const;
  void SetBuiltin(BuiltinFn handler) { value.SetBuiltin(handler); }
};

class CEvaluator {
 public:
  static constexpr int kSymbolCount = 512;
  static constexpr int kStackSize = 100;  // slot 0 is the result slot
  static constexpr int kStackLimit = kStackSize - 1;

  CEvaluator();
  virtual ~CEvaluator();
  CEvaluator(const CEvaluator&) = delete;
  CEvaluator& operator=(const CEvaluator&) = delete;

  // Releases the tables that expressions opened through the usage scope.
  virtual bool ReleaseTables();
  // Registers the system variables and built-in functions. The constructor
  // calls this class's own; a derived evaluator calls its own afterwards.
  virtual void RegisterBuiltins();
  // The body of the built-in SYSVALUE.
  virtual int SysValue(CArgList& args, CValue& result);

  // ---- symbol table ---------------------------------------------------------
  // None for an existing name (index still receives its index) or a full
  // table; otherwise the new entry (kind 0 for the caller to set).
  CSymbol* AddSymbol(std::string_view name, int* index = nullptr, int flag = 1);
  CSymbol* FindSymbol(std::string_view name);
  int FindSymbolIndex(std::string_view name) const;
  // A variable by name; the index, or -1 when the table is full, or
  // kSetVarIsFunction when the name belongs to a function (whose handler is kept).
  int SetVar(std::string_view name, const CValue* value);
  int SetVarLogical(std::string_view name, bool b);
  int SetVarNumber(std::string_view name, int n);
  int SetVarText(std::string_view name, std::string_view text);
  bool RegisterFunction(std::string_view name, BuiltinFn handler,
                        CEffect effect = CEffect::kReads);
  bool RegisterMethod(std::string_view name, BuiltinFn handler, CEffect effect = CEffect::kReads);
  CSymbol* Symbol(int index) noexcept;
  int LastSymbol() const noexcept { return m_lastSymbol; }

  // ---- compiling (Compiler.cpp) ------------------------------------------------
  // The text ends at its first zero byte, as a C string does.
  bool Compile(std::string_view text, CCodeArray& code);
  bool CompileBlock(std::string_view text, CCodeArray& code) { return Compile(text, code); }

  // ---- running (Machine.cpp) -----------------------------------------------------
  // Code is run through Execute, which also deletes a block let go of
  // during its own run.
  bool Run(CCodeArray& code);
  bool Execute(CCodeArray& code, CValue* result, int count = 0, CValue* a1 = nullptr,
               CValue* a2 = nullptr, CValue* a3 = nullptr, CValue* a4 = nullptr,
               CValue* a5 = nullptr);
  bool EvalText(std::string_view text, CValue* result, int count = 0, CValue* a1 = nullptr,
                CValue* a2 = nullptr, CValue* a3 = nullptr, CValue* a4 = nullptr,
                CValue* a5 = nullptr);

  // The object of the object function being called (the top of the stack).
  CValue* CurrentObject() noexcept { return &m_stack[static_cast<std::size_t>(m_top)]; }

  // ---- machine operations (Machine.cpp): 0 or a message number ------------------
  int OpNone(int opcode);
  int OpOperator(int opcode);
  int OpPushRef(int opcode);
  int OpPushRefByRef(int opcode);
  int OpDup(int opcode);
  int OpLoadRef(int opcode);
  int OpLoadElement(int opcode);
  int OpStoreElement(int opcode);
  int OpLoadField(int opcode);
  int OpStore(int opcode);
  int OpPushValue(int opcode);
  int OpSelectBase(int opcode);
  int OpRestoreBase(int opcode);
  int CallSymbol(int opcode);

  void PushEmpty();
  static void ApplyIncDec(int code, bool before, CValue& value);
  void CollectArgs(CArgList& list, int count);

  // ---- state other layers read or set ----------------------------------------------
  bool m_showErrors = true;
  CValue m_result;          // the value of the last successful run
  int m_lastError = 0;      // of the last compile or run, 0 after a success
  std::string m_detail;     // shown below the message of an error
  int m_pendingError = 0;   // of the compile or run in progress
  int m_docBase = 0;        // the document base of the document built-ins
  int m_curBase = -1;       // the base that field names refer to during a run

  // Stream files of the stream-file built-ins, closed by the destructor.
  std::vector<std::FILE*> m_openFiles;
  std::vector<int> m_fileNumbers;
  std::vector<long> m_filePositions;
  std::vector<bool> m_fileBinary;  // opened with "b": LF line ends, CR kept
  // The raw printer's open job of the port built-ins, ended by the destructor.
  std::unique_ptr<plat::IRawJob> m_rawJob;

  CEvalUseScope* UseScope() noexcept { return m_useScope.get(); }
  void SetUseScope(std::unique_ptr<CEvalUseScope> scope) noexcept { m_useScope = std::move(scope); }

  // The index of the system variable IsBusy (the national number style).
  int IsBusyIndex() const noexcept { return m_isBusyIndex; }

  // Whether the code running now is restricted: it refuses the built-ins that
  // change data or run programs, and stores into fields and system variables.
  bool IsRestricted() const noexcept { return m_restrictedRun; }
  // The check of a built-in that writes through a reference argument: in a
  // restricted run, a target that is the value of a system variable (or any
  // element of its array) is refused with 560, the variable's name in the
  // detail, and must be left as it is. 0 when the write may go on.
  int RefuseWriteThrough(const CValue& target);

  // The work index file of ADD_WIDX (program form), deleted by the destructor.
  std::string m_workIndexPath;

 private:
  // ---- compiler -------------------------------------------------------------------
  bool NextToken(bool atStart);
  bool ReadToken(bool atStart);
  int ComputeTokenOp() const;
  void CheckBrackets();
  void CompileStatement();
  void CompileAssignment(int code, bool toElement, int storeDrop);
  void CompileLogical();
  void CompileBinaryLevel(void (CEvaluator::*operand)(), bool (*takes)(int op));
  void CompileComparison();
  void CompileAdditive();
  void CompileMultiplicative();
  void CompilePower();
  void CompileUnary();
  void CompileVariable(int incDec, bool& consumed);
  void CompileIndex(int incDec, bool& consumed);
  void CompileAliased(int incDec, bool& consumed);
  void CompileName(int incDec, bool& consumed);
  void CompileLoadOrStore(COpHandler load, bool toElement, int slots, int incDec, bool& consumed);
  void CompileArguments(int& ifState, int& argCount);
  void CompilePrimary();
  int Emit(COpHandler handler, int opcode);
  int EmitValue(COpHandler handler, CValue&& operand, int opcode);
  int FindParam(std::string_view name) const;
  void ReadName(bool callFlag, bool byRef);
  void ClassifyName(bool callFlag, bool byRef);
  [[noreturn]] void Fail(int number, std::string_view detail);
  void NeedOperands(int since, int count, std::string_view op);
  int TokenOp() const noexcept { return m_tokOp; }

  // ---- machine --------------------------------------------------------------------
  CValue& Slot(int i) noexcept { return m_stack[static_cast<std::size_t>(i)]; }
  CValue& PushRaw();
  void BinaryOp(int opcode, CValue& left, const CValue& right);
  void Need(int count);
  CValue* Referred(const CValue& ref, int limit) noexcept;
  void EmptyFailed(CCodeArray& code);
  static void Materialize(CValue& slot);
  bool JumpTest(int opcode);
  bool LoadVariable(const CCodeItem* it);

  // ---- symbol table ---------------------------------------------------------------
  struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
  };
  struct NoCaseEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  std::vector<CSymbol> m_symbols;
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEq> m_symbolIndex;
  int m_lastSymbol = -1;
  int m_isBusyIndex = -1;

  // ---- restricted mode ----------------------------------------------------------------
  friend class CRestrictedMode;
  int m_restrictCompile = 0;     // CRestrictedMode objects alive
  bool m_restrictedRun = false;  // a run of restricted code is in progress
  // A refusal of the restricted mode, with the name in the detail.
  int RefuseStore(std::string_view name);
  // Enters the functions of the table installed by SetBuiltinTable.
  void EnterBuiltinTable();

  std::unique_ptr<CEvalUseScope> m_useScope;

  // ---- compile state ----------------------------------------------------------------
  std::string m_src;
  int m_pos = 0;
  bool m_eof = false;
  std::string m_token;
  int m_tokKind = 0;
  int m_tokNum = 0;
  int m_tokOp = 0;  // the operator code of the current token, 0 for none
  std::vector<CCodeItem> m_buf;  // the compile buffer
  bool m_hasParams = false;
  std::vector<std::string> m_params;
  int m_depth = 0;        // values the code compiled so far leaves on the stack
  int m_nesting = 0;      // grammar rules in progress, bounded

  // ---- machine state -------------------------------------------------------------------
  std::vector<CValue> m_stack;
  int m_top = 0;
  int m_frameBase = 0;
  int m_argsTop = 0;
  CCodeItem* m_curItem = nullptr;
  CCodeItem* m_codeBase = nullptr;
  std::vector<std::unique_ptr<CArgList>> m_argLists;  // one per call depth
  int m_callDepth = 0;
};

// Held by a caller while it compiles a text that a view-only user typed: the
// code compiled meanwhile keeps a restricted mark, and every run of it, with
// all that runs inside that run, is restricted (CEvaluator::IsRestricted).
class CRestrictedMode {
 public:
  explicit CRestrictedMode(CEvaluator& ev) noexcept : m_ev(ev) { ++m_ev.m_restrictCompile; }
  ~CRestrictedMode() { --m_ev.m_restrictCompile; }
  CRestrictedMode(const CRestrictedMode&) = delete;
  CRestrictedMode& operator=(const CRestrictedMode&) = delete;

 private:
  CEvaluator& m_ev;
};

// The evaluator of the run: the last one constructed that still lives.
extern CEvaluator* g_pEvaluator;

// The numbers 1000 and 1000000 (decimals 0) of the amounts in thousands and millions.
extern const CValue g_Thousand;
extern const CValue g_Million;

// ---- entry points ---------------------------------------------------------------------
bool EvalCompile(std::string_view text, CCodeArray& code);
bool EvalCompileBlock(std::string_view text, CCodeArray& code);
// Whether the array holds compiled code besides the end marker.
bool EvalHasCode(const CCodeArray& code);
bool EvalHasCode(const CCodeArray* code);
// Whether a failed run emptied the array: a condition then counts as false.
bool EvalHasFailed(const CCodeArray& code);
bool EvalHasFailed(const CCodeArray* code);
bool EvalCode(CCodeArray& code, CValue* result, int count = 0, CValue* a1 = nullptr,
              CValue* a2 = nullptr, CValue* a3 = nullptr, CValue* a4 = nullptr,
              CValue* a5 = nullptr);
bool EvalText(std::string_view text, CValue* result, int count = 0, CValue* a1 = nullptr,
              CValue* a2 = nullptr, CValue* a3 = nullptr, CValue* a4 = nullptr,
              CValue* a5 = nullptr);
bool EvalCondition(std::string_view text);
bool EvalRunText(std::string_view text, CValue* a1 = nullptr, CValue* a2 = nullptr,
                 CValue* a3 = nullptr);
// The entry of an index; an index outside the table gives NIL (entry 1).
CSymbol* EvalGetVar(int index);
int EvalFindVar(std::string_view name);
bool EvalShowErrors(bool show);
// Keeps the error boxes off for its life, then puts the earlier state back.
class CQuietEvalErrors {
 public:
  CQuietEvalErrors() : m_shown(EvalShowErrors(false)) {}
  ~CQuietEvalErrors() { EvalShowErrors(m_shown); }
  CQuietEvalErrors(const CQuietEvalErrors&) = delete;
  CQuietEvalErrors& operator=(const CQuietEvalErrors&) = delete;

 private:
  bool m_shown;
};
int EvalGetLastError();
// The message of a number: its string-table text (543's for a number without
// one, then without the detail), then "\n" and the detail when one is given.
void EvalErrorText(std::string& out, int number, const char* detail);
void EvalShowError(int number, const char* detail);
void EvalResetFieldRefs(CCodeArray* code);
