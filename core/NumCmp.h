#pragma once
// CNumCmp: a number compared with others within the fixed absolute tolerance
// 2^-23; built around a value and asked one question.
#include "platform/Text.h"

class CNumCmp {
 public:
  explicit CNumCmp(double held) : held_(held) {}
  virtual ~CNumCmp() = default;

  bool IsEqual(double x) const { return plat::NumEqual(held_, x); }
  bool IsNotEqual(double x) const { return !IsEqual(x); }
  bool IsGreater(double x) const { return plat::NumGreater(held_, x); }
  bool IsGreaterOrEqual(double x) const { return IsEqual(x) || held_ > x; }
  bool IsLess(double x) const { return plat::NumLess(held_, x); }
  bool IsLessOrEqual(double x) const { return IsEqual(x) || held_ < x; }

 private:
  double held_;
};
