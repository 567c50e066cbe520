#pragma once
// CTablePlace: a base's order and record for the life of one operation,
// given back when it goes.
#include "db/DbTable.h"

class CTablePlace {
 public:
  CTablePlace(CDbTable& t, int order) : t_(t), record_(t.GetRecNo()), order_(t.SetOrder(order)) {}
  ~CTablePlace() {
    t_.SetOrder(order_);
    t_.GoTo(record_, true);
  }
  CTablePlace(const CTablePlace&) = delete;
  CTablePlace& operator=(const CTablePlace&) = delete;

 private:
  CDbTable& t_;
  long record_;
  int order_;
};
