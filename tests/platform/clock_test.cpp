/*
 * Replaces the time source with a fixed one, reads it through Now, and then puts the previous
 * source back.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(Clock, AFixedSourceServesUntilTheSystemClockIsBack) {
  // SetClock returns the source it replaces; without restoring it, later readers would stay in
  // 2004.
  auto prev = plat::SetClock(plat::FixedClock({2004, 3, 15, 10, 30, 0, 0}));
  plat::DateTime d = plat::Now();
  EXPECT_EQ(d.year, 2004);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.hour, 10);
  plat::SetClock(prev);
  d = plat::Now();
  EXPECT_GE(d.year, 2020);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
}
