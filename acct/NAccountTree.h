#pragma once
// CNAccountTree: the tree source of the register's sections. In walk mode 10
// it sums the sections' totals of base 58 up the tree: a group pushes a
// running total before its children and pops it after them into its own row,
// then adds its own total to its parent's running total. Climbing adds an
// amount to every section's row it visits, in any walk mode.
#include <vector>

#include "db/TreeSource.h"

class CNAccountTree : public CTreeSource {
 public:
  static constexpr int kModeSum = 10;

  explicit CNAccountTree(CDbTable* table) : CTreeSource(table) {}

  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool VisitAncestor(CValue* a1, CValue* a2, CValue* a3) override;

  // Runs the summing walk over the whole tree; the mode and the stack are
  // clear again on every way out.
  bool SumTree();

  std::vector<double> m_totals;
};
