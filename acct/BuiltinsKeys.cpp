// The period and document keys, and the name helper.
#include <string>

#include "acct/Builtins.h"
#include "acct/DocKeys.h"
#include "app/Period.h"
#include "core/Value.h"
#include "platform/Text.h"

namespace acctbi {

namespace {

constexpr int kLastYear = 9999;

// A year argument: a number, or the numeric value of a text; 0 otherwise,
// and -1 for one that no date can have.
int YearArg(const CArgList& a, int i) {
  const CValue& v = bi::Arg(a, i);
  const double year = v.IsNumber() ? v.GetNumber() : v.IsText() ? plat::Val(v.TextView()) : 0.0;
  return year >= 0 && year <= kLastYear ? static_cast<int>(year) : -1;
}

}  // namespace

BI_HANDLER(FnBtod) {
  (void)ev;
  CValue date;
  date.SetBlankDate();
  const int year = YearArg(a, 1);
  if (bi::IsTextArg(a, 0) && year >= 0)
    MakeDateFromDayMonth(&date, bi::Arg(a, 0).TextView(), year);
  r = date;
  return 0;
}

BI_HANDLER(FnDtob) {
  (void)ev;
  CValue key(std::string_view{});
  if (a.GetSize() == 0) {
    if (g_pPeriod) MakeCodeKey(&key, g_pPeriod->m_today, nullptr);
  } else {
    const CValue* code = bi::Given(a, 1) ? &bi::Arg(a, 1) : nullptr;
    MakeCodeKey(&key, bi::Arg(a, 0), code);
  }
  r = key;
  return 0;
}

BI_HANDLER(FnDateKey) {
  (void)ev;
  const CValue& first = bi::Arg(a, 0);
  if (first.Type() == VT_DATE) {
    r.SetText(FormatValueKey(first));
    return 0;
  }
  r.SetText(FormatPeriodKey(bi::ArgInt(a, 0, 0), bi::ArgInt(a, 1, 0), bi::ArgInt(a, 2, 0)));
  return 0;
}

BI_HANDLER(FnGetCName) {
  (void)ev;
  std::string name(plat::Trim(bi::ArgText(a, 0)));
  if (!name.empty()) name += ' ';
  name += bi::ArgText(a, 1);
  r.SetText(name);
  return 0;
}

}  // namespace acctbi
