// The links of documents to the journal and to the document register, and
// the choice of an operation's document.
#include "acct/Builtins.h"
#include "acct/DocLinks.h"
#include "acct/DocPicking.h"
#include "acct/JournalHandler.h"
#include "core/Value.h"
#include "db/TblHandler.h"

namespace acctbi {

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
  CDbTable* base = GetTable(bi::ArgInt(a, 0, -1));
  if (!base) return kMsgBadArgs;
  // A base without a handler of its own answers as the default one does.
  bool answer = true;
  if (base->m_pHandler) {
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
  auto* journal = base ? dynamic_cast<CJournalHandler*>(base->m_pHandler) : nullptr;
  const CValue& input = bi::Arg(a, 0);
  const bool typed = bi::Given(a, 0) && input.Type() == VT_LOGICAL && input.GetLogical();
  r.SetLogical(journal && journal->DoDocument(typed, CurrentWindow()));
  return 0;
}

BI_HANDLER(FnDelNal) {
  (void)a;
  CDbTable* base = CurrentBase(ev);
  const int field = base ? base->FieldIndex("ISPREP") : -1;
  r.SetLogical(field >= 0 && ClearDocumentLink(base, field));
  return 0;
}

}  // namespace acctbi
