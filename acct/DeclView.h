#pragma once
// CDeclView: the behaviour of one declaration (window 45), a report-form
// view over the tree of base 42 with its results in base 43. Its formulas
// are entered with a search aid that asks where to look (the chart, the
// analytic plan or the registers).
#include "forms/RepFormView.h"

class CDeclView : public CRepFormView {
 public:
  static constexpr int kWindow = 45;

  CDeclView();

  // The calculation writes the references base when Ctrl_Talm is set, and
  // records problems only when NO_RCNTS is. The lines are walked as a tree.
  void Prepare() override;
  // A section's name goes into its lines.
  int FilterAction(int action) override;
};
