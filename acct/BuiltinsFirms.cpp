// The organisations: the requisites of a form, a name, and the conversion
// between an organisation's code and its analytic code.
#include "acct/Builtins.h"
#include "acct/FirmHandler.h"
#include "acct/RequisitesReader.h"
#include "core/Value.h"
#include "db/TableUseScope.h"

namespace acctbi {

namespace {

bool IsRef(const CArgList& a, int i) { return bi::Given(a, i) && a[i]->Type() == VT_REF; }

std::string TextArg(const CArgList& a, int i) {
  return bi::Given(a, i) && bi::Arg(a, i).IsText() ? bi::Arg(a, i).String() : std::string();
}

}  // namespace

BI_HANDLER(FnGetFirm) {
  r.SetLogical(false);
  const bool first = IsRef(a, 1);
  const bool second = IsRef(a, 2);
  if (!first && !second) return 0;
  CValue one, two;
  CFirmReader reader;
  const bool ok = reader.GetFirm(TextArg(a, 0), first ? &one : nullptr, second ? &two : nullptr,
                                 bi::ArgInt(a, 3, 0), TextArg(a, 4));
  // The arrays as far as they were filled, also after a cancelled choice.
  if (first) {
    if (const int refused = bi::WriteRef(ev, a, 1, one)) return refused;
  }
  if (second) {
    if (const int refused = bi::WriteRef(ev, a, 2, two)) return refused;
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnGetAName) {
  (void)ev;
  (void)a;
  auto* firms = HandlerOf<CFirmHandler>(CFirmHandler::kBase);
  r.SetText(std::string_view(firms && firms->m_pTable && firms->m_pTable->IsOpen() ? firms->GetNameText() : ""));
  return 0;
}

BI_HANDLER(FnAtoLCode) {
  if (a.GetSize() < 2) return kMsgBadArgs;
  std::string code;
  const bool found = CFirmHandler::AnalyticToCode(bi::ValueText(bi::Arg(a, 0)), &code);
  if (const int refused = bi::WriteRef(ev, a, 1, CValue(std::string_view(code)))) return refused;
  r.SetLogical(found);
  return 0;
}

BI_HANDLER(FnLtoACode) {
  (void)ev;
  if (a.GetSize() < 1) return kMsgBadArgs;
  std::string analytic;
  CFirmHandler::CodeToAnalytic(bi::ValueText(bi::Arg(a, 0)), &analytic);
  r.SetText(std::string_view(analytic));
  return 0;
}

}  // namespace acctbi
