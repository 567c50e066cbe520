// The names of the goods-keeping side's current day file and the totals of
// a register document from its goods lines (SETSUMDOC: false, nothing
// written, without an open register standing on a document).
#include <string>

#include "acct/Builtins.h"
#include "acct/InvRegHandler.h"
#include "acct/WaybillHandler.h"
#include "acct/WaybillLineHandler.h"
#include "core/Value.h"
#include "platform/CodePage.h"

namespace acctbi {

namespace {

CWaybillHandler* Waybills() { return HandlerOf<CWaybillHandler>(CWaybillHandler::kBase); }

}  // namespace

BI_HANDLER(FnClkDName) {
  (void)ev;
  (void)a;
  const CWaybillHandler* w = Waybills();
  r.SetText(w ? w->GetCurrentName() : std::string());
  return 0;
}

BI_HANDLER(FnClkLName) {
  (void)ev;
  (void)a;
  const CWaybillHandler* w = Waybills();
  std::string name = w ? plat::UpperAnsi(w->GetCurrentName()) : std::string();
  if (const std::size_t at = name.rfind("D.DBF"); at != std::string::npos) name.replace(at, 5, "L.DBF");
  r.SetText(name);
  return 0;
}

BI_HANDLER(FnClkGName) {
  (void)ev;
  (void)a;
  const CWaybillHandler* w = Waybills();
  r.SetText(w ? w->GetTitle() : std::string());
  return 0;
}

BI_HANDLER(FnGToggle) {
  (void)ev;
  const CWaybillHandler* w = Waybills();
  const CValue& arg = bi::Arg(a, 0);
  const bool forward = !bi::Given(a, 0) || arg.Type() != VT_LOGICAL || arg.GetLogical();
  r.SetLogical(w && w->CanStep(forward));
  return 0;
}

BI_HANDLER(FnSetSumDoc) {
  (void)ev;
  (void)a;
  auto* lines = HandlerOf<CWaybillLineHandler>(CWaybillLineHandler::kBase);
  auto* docs = HandlerOf<CInvRegHandler>(CInvRegHandler::kBase);
  const bool open = lines && docs && lines->m_pTable && lines->m_pTable->IsOpen() && docs->m_pTable &&
                    docs->m_pTable->IsOpen() && !docs->m_pTable->IsEof();
  if (open)
    lines->SetDocSums(docs->Raw(CInvRegHandler::CODE), docs->Raw(CInvRegHandler::D_TYPE));
  r.SetLogical(open);
  return 0;
}

}  // namespace acctbi
