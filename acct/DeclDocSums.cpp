// CDeclHandler: the VAT columns of the register's documents or of their
// payments added to the declaration lines the documents name.
#include <string>

#include "acct/DeclHandler.h"
#include "acct/DocKeys.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "app/Period.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kPeriodPart = 5;  // quarter, month and day of B_CODE

// The period part of a date's code key; a value that is no date takes the
// fallback.
std::string PeriodBound(const CValue* date, const CValue& fallback) {
  // Null, another type and the blank date all count as not given.
  const bool given = date && date->Deref().Type() == VT_DATE && date->Deref().GetDate();
  CValue key;
  MakeCodeKey(&key, given ? date->Deref() : fallback, nullptr);
  return std::string(key.Deref().TextView().substr(0, kPeriodPart));
}

// Base 42's order and record, put back on every way out.
class CDeclPlace {
 public:
  explicit CDeclPlace(CDbTable& t) : t_(t), order_(t.GetOrder()), record_(t.GetRecNo()) {}
  // The order goes back first and the record after it, so the base ends on the record it had. With
  // no record number there is nothing to return to.
  ~CDeclPlace() {
    t_.SetOrder(order_);
    if (record_ > 0) t_.GoTo(record_, true);
  }
  CDeclPlace(const CDeclPlace&) = delete;
  CDeclPlace& operator=(const CDeclPlace&) = delete;

 private:
  CDbTable& t_;
  int order_;
  long record_;
};

}  // namespace

// Walks the documents or their payments by type and period, finds the declaration line through the
// document's N_CODE and adds to that line's result row. The sums are added to what the row holds,
// so a second call over the same dates counts them twice.
void CDeclHandler::AddDocumentSums(int mode, bool payments, const CValue* from, const CValue* to) {
  if (!m_pTable || !m_pTable->IsOpen() || !g_pPeriod) return;
  CTableUseScope scope;
  scope.Add(CInvRegHandler::kBase, payments ? 1 : 2);
  scope.Add(CPaymentHandler::kBase, 1);
  if (!scope.Open(false)) return;
  CDbTable& docs = *GetTable(CInvRegHandler::kBase);
  CDbTable& source = payments ? *GetTable(CPaymentHandler::kBase) : docs;
  CDbTable* results = Results();
  if (!results) return;
  // Built before the order changes, so that it remembers the caller's.
  CDeclPlace place(*m_pTable);
  m_pTable->SetOrder(1);

  const std::string upper = PeriodBound(to, g_pPeriod->m_end);
  const std::string lower = PeriodBound(from, g_pPeriod->m_start);
  const std::string year = std::to_string(g_pPeriod->m_year);
  // Column 5 is filled only in mode 1, for payments, with a working year from 2004 on.
  const bool before2004 = mode == 1 && g_pPeriod->m_year >= 2004 && payments;
  const int bcode = source.FieldIndex("B_CODE");
  const int lineField = docs.FieldIndex("N_CODE");
  const int nodeWidth = m_pTable->FieldLen(FieldNumber(NODE));
  auto number = [&](const char* name) { return source.GetFieldDoubleByName(name); };

  for (const char* type : {"2", "1"}) {
    // Documents are sought by type and year, such as "22005"; payments by type alone, so the year
    // of the paid document does not limit them.
    const std::string prefix = payments ? std::string(type) : type + year;
    for (bool found = source.Seek(prefix, false); found && !source.IsEof() && source.KeyMatches(prefix);
         source.Skip(1, false)) {
      if (source.IsDeleted()) continue;
      const std::string period = source.GetFieldRaw(bcode).substr(0, kPeriodPart);
      // The keys rise by period within a prefix: an earlier row is skipped, while the first one
      // past the upper bound ends this type.
      if (period < lower) continue;
      if (period > upper) break;
      // A payment leads to its document by YEAR and CODE, and that document supplies N_CODE. One
      // without a document is left out.
      if (payments && !docs.Seek(source.GetFieldRawByName("YEAR") + source.GetFieldRawByName("CODE"), false,
                                 tbl::kSeekExact))
        continue;
      const std::string line(plat::Trim(docs.GetFieldRaw(lineField)));
      // The exact seek needs the line padded to the width of NODE. SeekResult also places base 43
      // on the row that the sums below go to.
      if (line.empty() || !m_pTable->Seek(plat::PadRight(line, nodeWidth), false, tbl::kSeekExact) ||
          !SeekResult(line))
        continue;
      for (int n = 1; n <= 4; ++n)
        results->AddFieldDouble(n, number(("D_SUM" + std::to_string(n)).c_str()));
      // D_SUM7 joins column 1 and D_SUM10 column 2: a D_SUM1 of 100 and a D_SUM7 of 20 add 120 to
      // column 1.
      results->AddFieldDouble(1, number("D_SUM7"));
      results->AddFieldDouble(2, number("D_SUM10"));
      // Here YEAR is that of the payment row; four-digit years compare rightly as text.
      if (before2004 && source.GetFieldRawByName("YEAR") < "2004")
        results->AddFieldDouble(5, number("D_SUM1") + number("D_SUM7"));
      results->Commit();
    }
  }
}
