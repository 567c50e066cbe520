// New postings: the operation a posting opens or joins, its key and number
// inside the operation, and the documents a copy takes along.
#include <string>

#include "acct/DocKeys.h"
#include "acct/ExchangeExport.h"
#include "acct/JournalDetail.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "app/DocNumHandler.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {
// The counter of operation numbers; its rows are kept per year.
constexpr const char* kCounterCode = "BK_";
constexpr int kKeyWidth = 9;
}  // namespace

bool CJournalHandler::IssueKey(const CValue& date, int year, std::string* key) {
  CDocNumHandler* counters = Counters();
  const CValue& d = date.Deref();
  if (!counters || d.Type() != VT_DATE || !d.GetDate()) return false;
  const std::string prefix = FormatPeriodKey(0, d.GetMonth(), d.GetDay());
  const CValue yearValue(year);
  CValue result;
  // Numbering runs across the year, so a number in use on another day is
  // passed over only where its day's key is taken.
  const bool wasOn = m_pTable->m_filterOn;
  m_pTable->m_filterOn = false;
  const bool ok = counters->NextNumber(kCounterCode, &result, &yearValue, nullptr, prefix, m_pTable,
                                       kKeyWidth, 1, false, "");
  m_pTable->m_filterOn = wasOn;
  if (!ok) return false;
  *key = result.Deref().String();
  return true;
}

void CJournalHandler::FindLastNpp(std::string_view key) {
  m_lastNpp = "  ";
  if (!m_pTable) return;
  const long self = m_pTable->GetRecNo();
  CJournalPosition position(*m_pTable);
  const std::string k(key);
  if (k.empty() || !m_pTable->Seek(k, false)) return;
  for (; !m_pTable->IsEof() && Raw(B_CODE) == k; m_pTable->Skip(1, false)) {
    if (m_pTable->GetRecNo() == self) continue;
    // Trimmed on the right only: " 1" of an imported journal keeps its blank.
    const std::string npp(plat::TrimRight(Raw(NPP)));
    if (!npp.empty()) m_lastNpp = npp;
  }
}

bool CJournalHandler::OnAppend(bool fromCurrent, CValue*, CValue* values) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  CValue date = m_defaultDate;

  if (IsSecondJournal()) {
    if (!journal::IsDate(date)) SetPeriodBound(&date);
    CValue key;
    MakeCodeKey(&key, date, nullptr);
    PutText(B_CODE, key.Deref().TextView());
    PutLogical(ROOT, true);
    PutLogical(B_INC, true);
    return t.Commit(false);
  }

  std::string key;
  bool copy = fromCurrent;
  const bool hasValues = values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0;
  if (hasValues) {
    t.RecordArray(values, 0, false, 0);
    m_valuesFilled = true;
    copy = true;
  }
  if (copy) {
    if (!Logical(ROOT)) {
      // A copied posting joins its source's operation; values join the
      // operation just issued.
      key = hasValues ? m_lastKey : Raw(B_CODE);
    } else if (!journal::IsDate(date)) {
      MakeDateFromDayMonth(&date, Raw(B_CODE), 0);
    }
  } else if (m_join) {
    key = m_joinKey;
  }
  const std::string sourceKey = Raw(B_CODE);

  if (plat::Trim(key).empty()) {
    if (!journal::IsDate(date)) SetPeriodBound(&date);
    if (!IssueKey(date, date.Deref().GetYear(), &key)) return false;
    PutText(B_CODE, key);
    PutLogical(ROOT, true);
    PutText(NPP, "");
    m_lastKey = key;
  } else {
    PutText(B_CODE, key);
    PutLogical(ROOT, false);
    FindLastNpp(key);
    CValue npp(m_lastNpp);
    npp.NextNumber();
    PutText(NPP, npp.Deref().TextView());
  }
  PutText(U_CODE, SysVarText(SysVar::User_Code));
  PutLogical(B_INC, true);

  bool applied = false;
  if (copy) {
    PutNumber(N_OBJ, 0);
    PutText(TYPE, "");
    CPrimDocHandler* kinds = DocKinds();
    const std::string newKey = Raw(B_CODE);
    for (bool debit : {true, false}) {
      std::string kind;
      if (!kinds || !GetDocKindKey(&kind, debit)) continue;
      const std::string code = Raw(debit ? D_DCODE : C_DCODE);
      const std::string copied = newKey + code;
      if (!kinds->RekeyDocument(kind, sourceKey + code, false, &copied, true)) return false;
    }
    if (m_pSheet) {
      Apply(true);
      applied = true;
    }
  }

  if (m_filterActive && !FilterAcceptsPosting()) {
    // Out of the sheet with the accounts it was added with, before they
    // become the filter's.
    if (applied) Apply(false);
    if (m_debitByCode)
      PutText(LD_CODE, m_debitCodeText);
    else if (!m_debitText.empty())
      PutText(D_COUNT, m_debitText);
    if (m_creditByCode && m_creditCodeText != m_debitCodeText)
      PutText(LC_CODE, m_creditCodeText);
    else if (!m_creditText.empty() && m_creditText != m_debitText)
      PutText(C_COUNT, m_creditText);
    PutLogical(B_INC, false);
  }
  return t.Commit(false);
}

bool CJournalHandler::AppendPostingFrom(CDbTable& source) {
  if (!m_pTable || !m_pTable->Append(false, false, nullptr, nullptr)) return false;
  CopyFieldsByName(source, *m_pTable, {"U_CODE", "B_CODE", "ROOT", "NPP", "ERR"});
  PutText(U_CODE, SysVarText(SysVar::User_Code));
  ValidateAccounts(nullptr, true);
  if (!m_pTable->Commit(false)) return false;
  Apply(true);
  return true;
}
