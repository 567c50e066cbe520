#pragma once
// CRepFormTree: the tree source of a report-form base. While a report is
// calculated (walk modes 1 and 2) every node is evaluated after its
// children, so that a group's formulas read its lines' results, and a node
// whose skip formula gives true is left out with its subtree.
#include "db/TreeSource.h"

class CRepFormHandler;

class CRepFormTree : public CTreeSource {
 public:
  static constexpr int kModeIdle = 0;
  static constexpr int kModeCalculate = 1;
  // Calculating; the first walk argument receives the record number of the
  // node whose SCODE is "REZ".
  static constexpr int kModeCalculateResult = 2;

  explicit CRepFormTree(CDbTable* table);

  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool SkipRecord(CValue* a1, CValue* a2, CValue* a3) override;

  // The handler of the base, asked of the base on every use.
  CRepFormHandler* Handler() const;
  bool IsCalculating() const { return m_calculating; }

  // Set while a calculation walks the tree.
  bool m_calculating = false;
};

// A walk mode and the calculating flag for the life of the object; what was
// there before comes back on every way out.
class CRepFormWalkScope {
 public:
  CRepFormWalkScope(CRepFormTree& tree, int mode)
      : tree_(tree), mode_(tree.m_mode), calculating_(tree.m_calculating) {
    tree.m_mode = mode;
    tree.m_calculating = mode != CRepFormTree::kModeIdle;
  }
  ~CRepFormWalkScope() {
    tree_.m_mode = mode_;
    tree_.m_calculating = calculating_;
  }
  CRepFormWalkScope(const CRepFormWalkScope&) = delete;
  CRepFormWalkScope& operator=(const CRepFormWalkScope&) = delete;

 private:
  CRepFormTree& tree_;
  int mode_;
  bool calculating_;
};
