// The date keys of operations and the journal's walk position.
#include <string>

#include "acct/JournalDetail.h"
#include "app/Period.h"
#include "core/Format.h"
#include "db/DbTable.h"

CJournalPosition::CJournalPosition(CDbTable& table)
    : table_(table), record_(table.GetRecNo()), order_(table.GetOrder()), filterOn_(table.m_filterOn) {
  table_.m_filterOn = false;
  table_.SetOrder(1);
}

CJournalPosition::~CJournalPosition() {
  table_.Commit(false);
  table_.SetOrder(order_);
  if (record_ > 0) table_.GoTo(record_, true);
  table_.m_filterOn = filterOn_;
}

namespace journal {

int WorkingYear() { return g_pPeriod ? g_pPeriod->m_year : 0; }

std::string PeriodKey(int month, int day) {
  if (month < 1 || month > 12 || day < 0 || day > 31) return {};
  std::string key = std::to_string(QuarterOfMonth(month)) + FormatZeroPadded(static_cast<unsigned>(month), 2, '0');
  if (day > 0) key += FormatZeroPadded(static_cast<unsigned>(day), 2, '0');
  return key;
}

bool CodeKey(const CValue& date, std::string_view number, std::string* key) {
  const CValue& d = date.Deref();
  key->clear();
  if (d.Type() != VT_DATE || !d.GetDate()) return false;
  std::string n(plat::Trim(number));
  if (n.size() > 4) return false;
  if (n.empty()) n = "0000";
  *key = PeriodKey(d.GetMonth(), d.GetDay()) + std::string(4 - n.size(), '0') + n;
  return true;
}

bool KeyDate(std::string_view key, int year, CValue* date) {
  date->SetBlankDate();
  if (year == 0) year = WorkingYear();
  if (key.size() < 5) return false;
  auto two = [&](std::size_t at) {
    const char a = key[at], b = key[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int month = two(1), day = two(3);
  if (month < 1 || day < 1) return false;
  date->SetDate(year, month, day);
  return date->GetDate().has_value();
}

CValue DefaultDate() {
  CValue d;
  d.SetBlankDate();
  if (!g_pPeriod) return d;
  const CPeriod& p = *g_pPeriod;
  if (p.m_today.IsGreaterOrEqual(p.m_start) && p.m_today.IsLessOrEqual(p.m_end)) return p.m_today;
  return p.m_start;
}

bool InWorkingYear(const CValue& date) {
  const CValue& d = date.Deref();
  return d.Type() == VT_DATE && d.GetDate().has_value() && d.GetYear() == WorkingYear();
}

}  // namespace journal
