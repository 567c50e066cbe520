#pragma once
// CTablePlace: a base's order and record for the life of one operation,
// given back when it goes.
#include "db/DbTable.h"
#include "db/TableRegistry.h"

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

// The handler of a registered base as class H, null when the base is not
// registered, has another handler or, with open, is not open: partners are
// looked up when used, never kept.
template <class H>
H* PartnerHandler(int base, bool open = false) {
  CDbTable* t = GetTable(base);
  if (!t || (open && !t->IsOpen())) return nullptr;
  return dynamic_cast<H*>(t->m_pHandler);
}
