// CNAccountTree: the summing walk over the register's sections.
#include "acct/NAccountTree.h"

#include "acct/NAccountHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Text.h"

namespace {

// The totals row of the current section in base 58, or null.
CDbTable* SectionRow(CTreeSource& tree) {
  CDbTable* totals = GetTable(CNAccountHandler::kTotalsBase);
  if (!totals || !totals->IsOpen()) return nullptr;
  const std::string node = tree.GetNodeKey();
  if (!totals->Seek(node, false, tbl::kSeekExact)) return nullptr;
  return totals;
}

double SectionTotal(CTreeSource& tree) {
  // The row is sought afresh at each call, so an amount just added by AddToSection is included.
  CDbTable* row = SectionRow(tree);
  return row ? row->GetFieldDouble(CNAccountHandler::kTotal) : 0;
}

void AddToSection(CTreeSource& tree, double amount) {
  if (CDbTable* row = SectionRow(tree)) {
    row->AddFieldDouble(CNAccountHandler::kTotal, amount);
    row->Commit();
  }
}

// Clears the stack and the summing mode on every way out.
class CSumWalkScope {
 public:
  // An earlier walk's leftovers would be added to this one's groups, so the stack starts empty.
  explicit CSumWalkScope(CNAccountTree& tree) : tree_(tree) {
    tree.m_totals.clear();
    tree.m_mode = CNAccountTree::kModeSum;
  }
  ~CSumWalkScope() {
    tree_.m_mode = 0;
    tree_.m_totals.clear();
  }
  CSumWalkScope(const CSumWalkScope&) = delete;
  CSumWalkScope& operator=(const CSumWalkScope&) = delete;

 private:
  CNAccountTree& tree_;
};

}  // namespace

bool CNAccountTree::BeforeChildren(bool*, CValue*, CValue*, CValue*) {
  if (m_mode != kModeSum) return true;
  // Only groups push; during a leaf's visit the top of the stack is therefore its parent's running
  // total.
  if (IsGroup()) m_totals.push_back(0);
  return true;
}

bool CNAccountTree::AfterChildren(bool*, CValue*, CValue*, CValue*) {
  // A deleting walk uses this same hook and never reaches the summing.
  if (m_deleting) return DeleteNodeRecord(true);
  if (m_mode != kModeSum) return true;
  if (IsGroup() && !m_totals.empty()) {
    const double children = m_totals.back();
    m_totals.pop_back();
    // A group with 5 of its own and children of 10 and 20 pops 30, and its row becomes 35; the
    // step below then adds 35 to its parent.
    AddToSection(*this, children);
  }
  // At the top level the stack is empty and there is no parent to add to.
  if (!m_totals.empty()) m_totals.back() += SectionTotal(*this);
  return true;
}

bool CNAccountTree::VisitAncestor(CValue* a1, CValue*, CValue*) {
  // A missing or non-numeric amount counts as 0 and the climb goes on.
  const double amount = a1 && a1->Deref().IsNumber() ? a1->Deref().GetNumber() : 0;
  AddToSection(*this, amount);
  return true;
}

bool CNAccountTree::SumTree() {
  if (!m_fieldsBound) BindFields();
  CSumWalkScope scope(*this);
  return Walk("****");
}
