// The links of documents to the journal and to the document register, and
// the choice of an operation's document.
#include "acct/AcctSettings.h"
#include "acct/Builtins.h"
#include "acct/DeclHandler.h"
#include "acct/DocLinks.h"
#include "acct/DocPicking.h"
#include "acct/FirmHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/JournalHandler.h"
#include "acct/OperTypeHandler.h"
#include "app/Period.h"
#include "core/Value.h"
#include "db/TableUseScope.h"
#include "db/TblHandler.h"

namespace acctbi {

// Rekeys the run's current base only for a date argument; for any other type nothing happens, the
// result is left as it was and the call still ends with 0.
BI_HANDLER(FnTalmCode) {
  (void)r;
  const CValue& date = bi::Arg(a, 0);
  if (date.Type() == VT_DATE) RekeyDocumentCode(CurrentBase(ev), date);
  return 0;
}

BI_HANDLER(FnIsCont) {
  const bool show = bi::Given(a, 0) && !bi::Arg(a, 0).IsEmpty();
  r.SetLogical(CheckIsCont(CurrentBase(ev), show));
  return 0;
}

BI_HANDLER(FnSetCont) {
  (void)ev;
  if (a.GetSize() < 2 || !bi::IsNumberArg(a, 0)) return kMsgBadArgs;
  // A number that names no base is refused as a bad argument, not answered with false; false can
  // only come from the handler itself.
  CDbTable* base = GetTable(bi::ArgInt(a, 0, -1));
  if (!base) return kMsgBadArgs;
  // A base without a handler of its own answers as the default one does.
  bool answer = true;
  if (base->m_pHandler) {
    // The handler gets pointers to local values, so the caller's arguments are not the objects it
    // works on. A missing third argument goes as a blank value, never as null.
    CValue mode(2);
    CValue flag(bi::Arg(a, 1));
    CValue number(bi::Given(a, 2) ? bi::Arg(a, 2) : CValue());
    answer = base->m_pHandler->GetLinkKey(&mode, &flag, &number);
  }
  r.SetLogical(answer);
  return 0;
}

BI_HANDLER(FnGetTop) {
  (void)ev;
  // Only two arguments are required: a missing third counts as 0, and a missing fourth is passed
  // on as null, which keeps it distinct from a blank value.
  if (a.GetSize() < 2) return kMsgBadArgs;
  const CValue key(bi::Arg(a, 0));
  const CValue value(bi::Given(a, 3) ? bi::Arg(a, 3) : CValue());
  const int chosen = ChooseOperationDocument(key, bi::ArgInt(a, 1, 0), bi::ArgInt(a, 2, 0),
                                             bi::Given(a, 3) ? &value : nullptr);
  r.SetNumber(chosen);
  return 0;
}

BI_HANDLER(FnDoDoc) {
  CDbTable* base = CurrentBase(ev);
  // The journal must be the base the run stands on; an open journal elsewhere does not count and
  // the result is false.
  auto* journal = base ? dynamic_cast<CJournalHandler*>(base->m_pHandler) : nullptr;
  const CValue& input = bi::Arg(a, 0);
  const bool typed = bi::Given(a, 0) && input.Type() == VT_LOGICAL && input.GetLogical();
  r.SetLogical(journal && journal->DoDocument(typed, CurrentWindow()));
  return 0;
}

BI_HANDLER(FnDelNal) {
  (void)a;
  CDbTable* base = CurrentBase(ev);
  // -1 stands for no current base, so the one test below covers that and a base without the field.
  const int field = base ? base->FieldIndex("ISPREP") : -1;
  r.SetLogical(field >= 0 && ClearDocumentLink(base, field));
  return 0;
}

namespace {

// The register's handler when base 51 is open.
CInvRegHandler* OpenRegister() {
  auto* docs = HandlerOf<CInvRegHandler>(CInvRegHandler::kBase);
  return docs && docs->m_pTable && docs->m_pTable->IsOpen() ? docs : nullptr;
}

// A flag argument: a logical as it is, anything else as not given.
bool FlagArg(const CArgList& a, int i, bool fallback) {
  // The number 1 is not a logical, so it gives the fallback, not true.
  if (!bi::Given(a, i) || bi::Arg(a, i).Type() != VT_LOGICAL) return fallback;
  return bi::Arg(a, i).GetLogical();
}

}  // namespace

BI_HANDLER(FnOpenDoc) {
  (void)ev;
  r.SetLogical(false);
  const bool ask = FlagArg(a, 1, false);
  // Without a document text the register's current row is opened, and the register must already be
  // open; with one, the bases are opened here and the row is sought.
  if (!bi::Given(a, 0)) {
    CInvRegHandler* docs = OpenRegister();
    r.SetLogical(docs && docs->OpenDocument(ask));
    return 0;
  }
  if (!bi::Arg(a, 0).IsText()) return 0;
  auto* docs = HandlerOf<CInvRegHandler>(CInvRegHandler::kBase);
  if (!docs || !g_pPeriod) return 0;
  // The document found stays current for the card.
  CTableUseScope scope;
  scope.Add(CInvRegHandler::kBase, 1, false);
  scope.Add(CFirmHandler::kBase, 1);
  scope.Add(COperTypeHandler::kBase, 1);
  if (!scope.Open(false)) return 0;
  CDbTable& t = *docs->m_pTable;
  // The period's year leads the key, so the text is looked for only among that year's documents.
  if (!t.Seek(DocYearText(g_pPeriod->m_year) + bi::ValueText(bi::Arg(a, 0)), true)) return 0;
  // Set from the row just found, before the card opens, and not put back if opening fails.
  SetAcctSetting(AcctSetting::IsTo, CValue(docs->Raw(CInvRegHandler::TYPE)));
  r.SetLogical(docs->OpenDocument(ask));
  return 0;
}

BI_HANDLER(FnGetSDoc) {
  (void)ev;
  CInvRegHandler* docs = OpenRegister();
  // Each part is included unless its flag is a logical false, so a call without arguments asks for
  // all three.
  r.SetText(docs ? docs->GetDocumentText(FlagArg(a, 0, true), FlagArg(a, 1, true), FlagArg(a, 2, true))
                 : std::string());
  return 0;
}

BI_HANDLER(FnGetSCust) {
  (void)ev;
  (void)a;
  CInvRegHandler* docs = OpenRegister();
  r.SetText(docs ? docs->GetCustomerName() : std::string());
  return 0;
}

BI_HANDLER(FnDclAccount) {
  (void)ev;
  (void)r;
  if (!bi::IsTextArg(a, 0)) return kMsgBadArgs;
  auto* decl = HandlerOf<CDeclHandler>(CDeclHandler::kBase);
  if (!decl) return 0;
  const bool payments = bi::IsNumberArg(a, 1) && bi::Arg(a, 1).GetNumber() != 0;
  // A bound not given goes as null, not as a blank value.
  const CValue* from = bi::Given(a, 2) ? &bi::Arg(a, 2) : nullptr;
  const CValue* to = bi::Given(a, 3) ? &bi::Arg(a, 3) : nullptr;
  decl->AddDocumentSums(AcctSettingInt(AcctSetting::CUR_DECL), payments, from, to);
  return 0;
}

}  // namespace acctbi
