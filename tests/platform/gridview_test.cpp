/*
 * Checks that nested paint locks keep the headless grid view busy until the last one is lowered.
 */
#include <gtest/gtest.h>

#include "platform/HeadlessGridView.h"

namespace {

using Lines = std::vector<std::string>;

TEST(HeadlessGridView, PaintLockNestsAndPaintsWhenTheLastLockGoes) {
  plat::HeadlessGridView view;
  view.RaisePaintLock();
  view.RaisePaintLock();
  EXPECT_TRUE(view.IsBusy());
  view.LowerPaintLock();
  EXPECT_TRUE(view.IsBusy());
  view.LowerPaintLock();
  EXPECT_FALSE(view.IsBusy());
  // The final unlock is logged as a paint, not as unlock 0.
  EXPECT_EQ(view.calls, (Lines{"lock 1", "lock 2", "unlock 1", "paint"}));
}

}  // namespace
