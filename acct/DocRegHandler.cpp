// CDocRegHandler: the entries of the document register and their working copy.
#include "acct/DocRegHandler.h"

#include <cstdlib>
#include <iterator>

#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

// The names must stand in the order of the Field enum, because fields are looked up by position.
// The assertion checks the count, not the order.
constexpr const char* kNames[] = {"B_CODE", "NODE", "D_SUM", "D_MEMO", "P_DOC", "N_KEY", "ISREG"};
static_assert(std::size(kNames) == CDocRegHandler::kFieldCount);

// The counter of the entry numbers, one row a year.
constexpr const char* kCounterCode = "PBK";
constexpr int kNumberWidth = 9;

// A blank date has the date type but no value, so both are tested.
bool IsDateValue(const CValue& v) { return v.Deref().Type() == VT_DATE && v.Deref().GetDate(); }

}  // namespace

bool IsRegisteredBase(int base) {
  // Either state of the path expression counts, so a row whose path failed is still a registered
  // base.
  CDbTable* t = GetTable(base);
  return t && (EvalHasCode(t->m_pathCode) || EvalHasFailed(t->m_pathCode));
}

CDocRegHandler::CDocRegHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  m_defaultDate.SetBlankDate();
  // Key supply is switched on for base 57 alone; the working copy shares this class but not
  // SupplyKey.
  if (table && table->GetTableNumber() == kBase) table->m_handlerKeys = true;
}

void CDocRegHandler::BindFields() { BindFieldNames(kNames, m_fields); }

std::string CDocRegHandler::Raw(Field f) const {
  return m_pTable ? m_pTable->GetFieldRaw(FieldNumber(f)) : std::string();
}

CValue CDocRegHandler::EntryDate() const {
  if (IsDateValue(m_defaultDate)) return m_defaultDate.Deref();
  // NL_DATE is registered as the number 0: only a date counts.
  const CValue& setting = AcctSettingValue(AcctSetting::NL_DATE).Deref();
  if (IsDateValue(setting)) return setting;
  CValue date;
  SetPeriodBound(&date);
  return date;
}

bool CDocRegHandler::OnAppend(bool, CValue*, CValue* values) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  // Passed values are stored before numbering, so a B_CODE among them is replaced by the issued
  // number.
  if (values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0) {
    if (!t.RecordArray(values, 0, false, 0)) return false;
    m_valuesFilled = true;
  }
  const CValue date = EntryDate();
  auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
  if (!counters || !IsDateValue(date)) return false;
  // The counter row is chosen by year while the prefix comes from the day, so the count does not
  // restart with a new date. An entry of 7 March gets the prefix "10307".
  const CValue year(date.GetYear());
  const std::string prefix = FormatPeriodKey(0, date.GetMonth(), date.GetDay());
  CValue issued;
  // Numbers are checked for use against base 57, even if the append is made in another table of
  // this handler.
  CDbTable* check = GetTable(kBase);
  if (!counters->NextNumber(kCounterCode, &issued, &year, nullptr, prefix, check, kNumberWidth, 1,
                            true, ""))
    return false;
  t.SetFieldText(FieldNumber(B_CODE), issued.Deref().String());
  return t.Commit();
}

// No path refuses the deletion: the method is used for its side effect on the registered record.
// Any missing link, base, record or field just ends the work early with true.
bool CDocRegHandler::CanDelete() {
  if (m_noCheck || !m_pTable || m_pTable->GetTableNumber() != kBase) return true;
  const std::string link(plat::TrimRight(Raw(N_KEY)));
  if (link.size() < 3) return true;
  // A link of "511103070012" splits into base 51, order 1 and the key "103070012". A link shorter
  // than three characters has no order digit to read.
  const int base = std::atoi(link.substr(0, 2).c_str());
  const int order = link[2] - '0';
  if (base <= 0 || order < 0 || order > 9 || !IsRegisteredBase(base)) return true;
  const std::string key(plat::TrimRight(link.substr(3)));
  // The order from the link must be the active one, since the rest of the link is a key of that
  // index.
  CTableUseScope scope(base, order);
  if (!scope.Open(false)) return true;
  CDbTable& reg = *GetTable(base);
  if (key.empty() || !reg.Seek(key, false)) return true;
  const int flag = reg.FieldIndex("ISPREP");
  if (flag < 0) return true;
  const CValue no(false);
  reg.PutField(flag, &no);
  reg.Commit();
  return true;
}

// The current order picks the key: by number, by section and then number, or by link. Another
// order gives false and leaves key unchanged.
bool CDocRegHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  switch (m_pTable->GetOrder()) {
    case 1: *key = Raw(B_CODE); return true;
    case 2: *key = Raw(NODE) + Raw(B_CODE); return true;
    case 3: *key = Raw(N_KEY); return true;
    default: return false;
  }
}

CDocRegNoCheckScope::CDocRegNoCheckScope() {
  handler_ = PartnerHandler<CDocRegHandler>(CDocRegHandler::kBase);
  if (handler_) {
    // Keeping the earlier flag lets scopes nest: an inner one puts back true, and the outer one
    // still suppresses the check.
    saved_ = handler_->m_noCheck;
    handler_->m_noCheck = true;
  }
}

CDocRegNoCheckScope::~CDocRegNoCheckScope() {
  if (handler_) handler_->m_noCheck = saved_;
}
