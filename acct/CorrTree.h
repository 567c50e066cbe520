#pragma once
// CCorrTree: the tree source of base 39, the correspondences of an account:
// under an account of one side the top accounts of the other side it was
// posted against, and under each of those its sub-accounts. By debit (the
// default) the tree runs in order 1, D_COUNT+C_UPCOUNT+C_COUNT, by credit
// in order 2, C_COUNT+D_UPCOUNT+D_COUNT; the keys are raw: the side's five
// characters and two of the other side's top account. The other side's
// account is a group, and has its text, as the chart says: base 39 is
// related to the chart by that account.
#include <string>

#include "db/TreeSource.h"

class CCorrHandler;

class CCorrTree : public CTreeSource {
 public:
  static constexpr int kChartBase = 25;

  explicit CCorrTree(CDbTable* table) : CTreeSource(table) {}

  std::string GetParentKey() override;
  std::string GetNodeKey() override;
  std::string GetDisplayText() override;
  bool IsGroup() override;
  // False unless base 39 and the chart are open: the order of the side,
  // and base 39 related to the chart by the other side's account.
  bool BindFields(const char* upNode = nullptr, const char* node = nullptr,
                  const char* root = nullptr, const char* name = nullptr) override;

  CCorrHandler* m_pCorr = nullptr;  // set by the handler's BindFields
  bool m_byDebit = true;

 private:
  // The chart's tree source while the chart is open.
  CTreeSource* Chart() const;
  std::string Raw(int field) const;
};
