#pragma once
// CAcctPlanTree: the tree source of the chart of accounts (base 25). The
// tree is walked in order 2 (N_UPCOUNT+N_COUNT): the node key of a record
// that is not a sub-account is cut to its first two characters, the root's
// "**" included, so that the parent key of the level below is found. The
// walk mode selects what the node steps do; every caller sets it and puts
// it back to 0 on every way out.
#include <string>
#include <vector>

#include "db/TreeSource.h"

class CAcctPlanHandler;
class CTblHandler;

class CAcctPlanTree : public CTreeSource {
 public:
  // The walk modes served here; the balance computations add theirs.
  static constexpr int kModeClimb = 0;     // completing a new account
  static constexpr int kModeRenumber = 1;  // the walk value is the new own number
  static constexpr int kModeSetType = 2;   // the walk value is the balance type
  // The sheet's amounts a group of the chart sums in walk mode 10.
  static constexpr int kSheetValues = 6;

  explicit CAcctPlanTree(CDbTable* table) : CTreeSource(table) {}
  ~CAcctPlanTree() override;

  std::string GetParentKey() override;
  std::string GetNodeKey() override;
  // "Счет " and the trimmed key.
  std::string GetDisplayText() override;
  bool IsGroup() override;
  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  // Completes a new account under the parent that NewChildKey wrote; the
  // result is the commit's.
  bool CheckCondition() override;
  // The field numbers come from the chart's handler; the names are unused.
  bool BindFields(const char* upNode = nullptr, const char* node = nullptr,
                  const char* root = nullptr, const char* name = nullptr) override;
  // Mode 0: TYPE_C into a1 and C_ACH into a2, and the climb stops. Mode
  // 11: the balance carried into the ancestor, up to the root.
  bool VisitAncestor(CValue* a1, CValue* a2, CValue* a3) override;

  CAcctPlanHandler* m_pPlan = nullptr;       // set by the handler's BindFields
  CTblHandler* m_pSheet = nullptr;           // the turnover sheet's (base 40)
  CTblHandler* m_pMonthRest = nullptr;       // the monthly balances' (base 35)
  std::vector<std::vector<double>> m_accumulators;  // one per open group of a walk
  std::string m_text;

 private:
  // Mode 1 on the current record; false when it could not be written.
  bool Renumber(const CValue& own);
};
