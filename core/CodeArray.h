#pragma once
// A compiled expression: a flat list of code items that the expression
// machine runs on its value stack. A compiled text always ends with the end
// marker (an item without handler), so an array holds code exactly when it
// has more than one item; an empty array comes from an empty text or a
// failed compile.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Value.h"

class CEvaluator;

// One machine operation of the evaluator, called with the item's opcode;
// returns 0 or a message number.
using COpHandler = int (CEvaluator::*)(int opcode);

// A dispatch hint the compiler puts on the items it makes, so that the run
// loop calls the common operations directly; 0 calls the handler.
enum : std::uint8_t {
  kOpGeneric = 0,
  kOpJump,
  kOpPushValue,
  kOpPushRef,
  kOpLoadRef,
  kOpOperator,
  kOpLoadField,
};

class CCodeItem {
 public:
  CCodeItem() = default;
  CCodeItem(const CCodeItem& other)
      : handler(other.handler), opcode(other.opcode), aux(other.aux), dispatch(other.dispatch) {
    operand.Assign(other.operand);
  }
  CCodeItem(CCodeItem&& other) noexcept = default;
  CCodeItem& operator=(const CCodeItem& other) {
    if (this != &other) {
      handler = other.handler;
      opcode = other.opcode;
      aux = other.aux;
      dispatch = other.dispatch;
      operand.Clear();
      operand.Assign(other.operand);
    }
    return *this;
  }
  CCodeItem& operator=(CCodeItem&& other) noexcept = default;

  bool IsEnd() const noexcept { return handler == nullptr; }

  // A literal, a symbol or parameter index, a base number or a field name.
  CValue operand;
  COpHandler handler = nullptr;
  std::int32_t opcode = 0;
  // Jump items: the index of the item to continue at. Field reads: the
  // cached field index plus 1 (0 while not yet looked up).
  std::int32_t aux = 0;
  std::uint8_t dispatch = kOpGeneric;
};

class CCodeArray {
 public:
  CCodeArray() = default;
  // A copy takes the items, the failed and the restricted marks, never the
  // run state.
  CCodeArray(const CCodeArray& other)
      : m_items(other.m_items), m_failed(other.m_failed), m_restricted(other.m_restricted) {}
  CCodeArray& operator=(const CCodeArray& other) {
    if (this != &other) {
      m_items = other.m_items;
      m_failed = other.m_failed;
      m_restricted = other.m_restricted;
    }
    return *this;
  }
  CCodeArray(CCodeArray&& other) noexcept
      : m_items(std::move(other.m_items)), m_failed(other.m_failed),
        m_restricted(other.m_restricted) {}
  CCodeArray& operator=(CCodeArray&& other) noexcept {
    if (this != &other) {
      m_items = std::move(other.m_items);
      m_failed = other.m_failed;
      m_restricted = other.m_restricted;
    }
    return *this;
  }

  int GetSize() const noexcept { return static_cast<int>(m_items.size()); }
  std::size_t size() const noexcept { return m_items.size(); }
  bool HasCode() const noexcept { return m_items.size() > 1; }
  CCodeItem& operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
  const CCodeItem& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }
  CCodeItem* Data() noexcept { return m_items.data(); }
  void Add(const CCodeItem& item) { m_items.push_back(item); }
  // Destroys every item. The failed mark stays. While the array is being run
  // its items are kept aside until the outermost run ends, as the run still
  // goes through them.
  void RemoveAll() { ReplaceItems({}); }

  // Set when a failed run emptied the array; cleared by a new compile into it.
  bool HasFailed() const noexcept { return m_failed; }
  void SetFailed(bool failed) noexcept { m_failed = failed; }

  // Set when the code was compiled in the restricted mode (CRestrictedMode):
  // every run of it refuses what changes data. A new compile sets it anew.
  bool IsRestricted() const noexcept { return m_restricted; }

  // Runs of this array in progress; emptying waits for the outermost one.
  int RunDepth() const noexcept { return m_runDepth; }

  // The owner lets go of a heap array (a code block value that is cleared or
  // replaced, perhaps by the block itself): deleted now, or by the outermost
  // run once it has finished with it.
  static void Dispose(CCodeArray* code) noexcept {
    if (!code) return;
    if (code->m_runDepth > 0) code->m_disposed = true;
    else delete code;
  }

 private:
  friend class CEvaluator;
  void ReplaceItems(std::vector<CCodeItem>&& items) {
    if (m_runDepth > 0 && !m_items.empty()) m_retired.push_back(std::move(m_items));
    m_items = std::move(items);
  }
  // Called when a run ends: the outermost one frees the items put aside.
  void EndRun() noexcept {
    if (--m_runDepth == 0) m_retired.clear();
  }

  std::vector<CCodeItem> m_items;
  std::vector<std::vector<CCodeItem>> m_retired;  // replaced while running
  bool m_failed = false;
  bool m_restricted = false;
  bool m_emptyPending = false;
  bool m_disposed = false;  // let go of while running: deleted when the runs end
  int m_runDepth = 0;
};
