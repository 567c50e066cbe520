#pragma once
// CAnalPlanTree: the tree source of the plan of analytic accounts (base
// 26), on the default fields UP_NODE, NODE, ROOT, N_NAME and ROWS. A new
// child gets its parent's key and four digits of the parent's ROWS, so a
// level of the plan is four characters and a key longer than eleven is a
// leaf. The walk mode selects what the node steps do; every caller sets it
// and puts it back to 0 on every way out.
#include <string>
#include <vector>

#include "db/TreeSource.h"

class CAnalPlanHandler;
class CTblHandler;

class CAnalPlanTree : public CTreeSource {
 public:
  static constexpr int kModeClimb = 0;  // completing a new node
  // A trimmed key longer than this is a leaf.
  static constexpr int kLeafKeyAbove = 11;
  // The sheet's amounts and quantities a group of the plan sums in walk
  // mode 10.
  static constexpr int kSheetValues = 12;

  explicit CAnalPlanTree(CDbTable* table) : CTreeSource(table) {}
  ~CAnalPlanTree() override;

  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  // Completes a new node under the parent that NewChildKey wrote: a section
  // is a group, a node below takes the quantity flag of its parent.
  bool CheckCondition() override;
  // Mode 0: A_QUANT into a1, and the climb stops. Mode 11: the balance
  // carried into the ancestor, up to the root.
  bool VisitAncestor(CValue* a1, CValue* a2, CValue* a3) override;

  CAnalPlanHandler* m_pPlan = nullptr;  // set by the handler's BindFields
  CTblHandler* m_pSheet = nullptr;      // the turnover sheet's (base 40)
  CTblHandler* m_pMonthRest = nullptr;  // the monthly balances' (base 35)
  std::vector<std::vector<double>> m_accumulators;  // one per open group of a walk
  std::string m_text;
};
