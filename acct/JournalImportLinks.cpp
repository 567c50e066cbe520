// The documents of a full import from the DOS version linked to the
// postings they belong to.
#include <string>

#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {
// Gives the cash and payment orders one running series of codes, writes each code into the posting
// that the order's B_CODE names, then stamps the whole journal with the current user. The year
// counter is set after the numbering because it takes the final count. The journal's filter is off
// meanwhile and is put back before the successful return.
constexpr int kCashOrders = 37;
constexpr int kPaymentOrders = 33;
constexpr const char* kDocCounter = "DOC";
}  // namespace

bool CJournalHandler::LinkImportedDocuments() {
  CTableUseScope scope;
  scope.Add(kJournalBase, 1);
  scope.Add(CDocNumHandler::kBase, 1);
  for (int base : {51, 47})
    if (CDbTable* t = GetTable(base); t && !t->m_alias.empty()) scope.Add(base, 1);
  scope.Add(kCashOrders, 0);
  scope.Add(kPaymentOrders, 0);
  if (!scope.Open(false) || !m_pTable) return false;
  CDbTable& t = *m_pTable;
  const bool filtered = t.m_filterOn;
  t.m_filterOn = false;
  int running = 0;
  for (int base : {kCashOrders, kPaymentOrders}) {
    CDbTable& d = *GetTable(base);
    const int codeField = d.FieldIndex("CODE");
    const int width = codeField >= 0 ? d.FieldLen(codeField) : 6;
    for (d.GoTop(false); !d.IsEof(); d.Skip(1, false)) {
      // The count runs on from one table into the next, so codes stay distinct: after three cash
      // orders the first payment order gets 4.
      ++running;
      std::string code = std::to_string(running);
      // With width 6, 12 becomes "000012". The size test also keeps the unsigned subtraction from
      // wrapping when the number is wider than the field.
      if (static_cast<int>(code.size()) < width) code.insert(0, static_cast<std::size_t>(width) - code.size(), '0');
      d.SetFieldText(codeField, code);
      const std::string key(plat::TrimRight(d.GetFieldStringByName("B_CODE")).substr(0, 9));
      if (!key.empty() && t.Seek(key, false, tbl::kSeekExact)) {
        // A document flag already set decides, credit first; otherwise an account starting with 5
        // does, debit first. With no flags, debit 50 against credit 62 gives side 1.
        int side = 0;  // 1 debit, 2 credit, 0 none
        if (Logical(C_ISDOC)) side = 2;
        else if (Logical(D_ISDOC)) side = 1;
        else if (Text(D_COUNT).starts_with('5')) side = 1;
        else if (Text(C_COUNT).starts_with('5')) side = 2;
        if (side) {
          PutText(side == 1 ? D_DCODE : C_DCODE, code);
          PutLogical(side == 1 ? D_ISDOC : C_ISDOC, true);
          // The document is found by its posting's key and the side's code.
          d.SetFieldTextByName("B_CODE", Raw(B_CODE) + code);
        }
        const std::string number(plat::Trim(d.GetFieldStringByName("DOC_NUM")));
        const std::string prefix(base == kPaymentOrders ? "ПП №"_w : side == 1 ? "ПКО №"_w : "РКО №"_w);
        PutText(P_DOC, prefix + number);
        t.Commit(false);
      }
      d.Commit(false);
    }
  }
  // The counter "DOC" of the working year goes on after the last code.
  CDocNumHandler* counters = Counters();
  std::string issued;
  if (IssueYearNumber(counters, kDocCounter, &issued)) SetYearCounterLast(counters, kDocCounter, running);
  const std::string user = SysVarText(SysVar::User_Code);
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
    PutText(U_CODE, user);
    if (Text(TYPE).empty()) PutNumber(N_OBJ, 0);
    t.Commit(false);
  }
  t.Commit(true);
  t.m_filterOn = filtered;
  return true;
}
