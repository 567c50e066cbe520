#pragma once
// CTreeSource: a tree kept in a base by node and parent-node keys. Every
// record is a node with its key (NODE) and its parent's key (UP_NODE); ROOT
// marks a group; N_NAME, N_PP (ordinal) and ROWS (children given out) are
// optional. Order 1 of the base is keyed on NODE, order 2 on UP_NODE. The
// hooks run compiled expressions by default; derived tree sources override
// them. The table owns its tree source and deletes it through the virtual
// destructor.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeArray.h"

class CDbTable;
class CValue;

// "В Таблице больше нет места!"
inline constexpr int kMsgTreeFull = 538;
// "Раздел ' %s' содержит данные\nУдалять?"
inline constexpr int kMsgDeleteSection = 539;
// The walk mode that runs only the walk expression.
inline constexpr int kTreeModeWalkOnly = 100;

class CTreeSource {
 public:
  CTreeSource() = default;
  explicit CTreeSource(CDbTable* table) : m_pTable(table) {}
  virtual ~CTreeSource() = default;
  CTreeSource(const CTreeSource&) = delete;
  CTreeSource& operator=(const CTreeSource&) = delete;

  // ---- overridable steps, in this order -------------------------------------
  // The untrimmed UP_NODE / NODE of the current record ("" without the field).
  virtual std::string GetParentKey();
  virtual std::string GetNodeKey();
  virtual std::string GetDisplayText();
  virtual bool IsGroup();
  // skip receives the hook's first (by-reference) argument.
  virtual bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3);
  virtual bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3);
  virtual void OnNotFound();
  virtual bool DeleteNodeRecord(bool deleteNow);
  virtual bool CheckCondition();
  virtual bool CheckNodeCondition();
  // Names not given take the defaults "UP_NODE", "NODE", "ROOT", "N_NAME".
  virtual bool BindFields(const char* upNode = nullptr, const char* node = nullptr,
                          const char* root = nullptr, const char* name = nullptr);
  // Kept free for derived tree sources.
  virtual void Reserved() {}
  // Visits the node of key, then each ancestor, while VisitAncestor agrees.
  // True when the node of key was found.
  virtual bool WalkUp(std::string_view key, int order, CValue* a1 = nullptr,
                      CValue* a2 = nullptr, CValue* a3 = nullptr);
  virtual bool VisitAncestor(CValue* a1, CValue* a2, CValue* a3);
  virtual bool SkipRecord(CValue* a1, CValue* a2, CValue* a3);

  // ---- operations --------------------------------------------------------------
  // Walks the subtree below the node of key (not the node itself). True when
  // the walk ran to its end.
  bool Walk(std::string_view key, CValue* a1 = nullptr, CValue* a2 = nullptr,
            CValue* a3 = nullptr);
  // Deletes the current node and, for a group, its subtree.
  bool DeleteNode(bool confirm, bool deleteNow);
  // Makes the current node a group or a leaf; the state it then has.
  bool SetRoot(const CValue* value);
  // Fills the tree fields of the current record for a new child of parentKey.
  bool NewChildKey(std::string_view parentKey, int ordinal, bool makeKey, int prefixLength);

  // ---- data -----------------------------------------------------------------------
  CDbTable* m_pTable = nullptr;  // not owned
  CCodeArray m_deleteCheck;
  CCodeArray m_condition;
  CCodeArray m_notFoundAction;
  CCodeArray m_afterChildren;
  CCodeArray m_beforeChildren;
  CCodeArray m_nodeCondition;
  CCodeArray m_displayExpr;
  CCodeArray m_walkExpr;
  std::int32_t m_mode = 0;
  std::int32_t m_counter = 0;
  std::int16_t m_upNodeField = -1;
  std::int16_t m_nodeField = -1;
  std::int16_t m_rootField = -1;
  std::int16_t m_nameField = -1;
  std::int16_t m_ppField = -1;
  std::int16_t m_rowsField = -1;
  bool m_readAhead = false;
  bool m_fieldsBound = false;
  bool m_skipChildren = false;
  bool m_deleting = false;
  bool m_walking = false;
  bool m_climbing = false;
  bool m_countedSkip = false;

 private:
  bool WalkLevel(const std::string& key, CValue* a1, CValue* a2, CValue* a3,
                 std::vector<std::string>& path);
  bool RunHook(CCodeArray& code, bool* skip, CValue* a1, CValue* a2, CValue* a3);
  bool RunCondition(CCodeArray& code);
  // The key padded with blanks to the width of UP_NODE.
  std::string PadToParentWidth(std::string_view key) const;
  // One record forward for a walk; false when Esc stopped it.
  bool StepForward();
  bool m_stopped = false;
};

// A walk mode for the life of the object; the mode before it comes back on
// every way out.
class CWalkModeScope {
 public:
  CWalkModeScope(CTreeSource& tree, int mode) : tree_(tree), saved_(tree.m_mode) {
    tree.m_mode = mode;
  }
  ~CWalkModeScope() { tree_.m_mode = saved_; }
  CWalkModeScope(const CWalkModeScope&) = delete;
  CWalkModeScope& operator=(const CWalkModeScope&) = delete;

 private:
  CTreeSource& tree_;
  int saved_;
};
