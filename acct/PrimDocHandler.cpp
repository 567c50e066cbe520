// CPrimDocHandler: re-keying and deleting the documents behind posting sides.
#include "acct/PrimDocHandler.h"

#include <algorithm>
#include <string>

#include "acct/AcctSettings.h"
#include "acct/JournalHandler.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {
// A posting side's kind leads through base 31 to the base that holds its document, and the
// document is then re-keyed, copied, deleted, or opened on its card. OpenDocument creates a
// missing document with numbers from the year counters and writes its code back into the journal's
// current posting. Tables are shared, so each lookup moves the current row, and the caller must
// have the journal on the right posting beforehand. Locks on document and posting are taken last
// and held around the opening of the card.
constexpr const char* kFieldNames[] = {"B_TYPE", "NAME", "DOC_BASE", "INC", "CODE", "BL_IN", "BL_OUT"};
static_assert(std::size(kFieldNames) == CPrimDocHandler::kFieldCount);
}  // namespace

CPrimDocHandler::~CPrimDocHandler() = default;

void CPrimDocHandler::BindFields() {
  BindFieldNames(kFieldNames, m_fields);
  CDbTable* counters = GetTable(CDocNumHandler::kBase);
  // Stays null when the counter base or its handler is missing; IssueYearNumber then fails and no
  // document can be created.
  m_pCounters = counters ? dynamic_cast<CDocNumHandler*>(counters->m_pHandler) : nullptr;
}

bool CPrimDocHandler::RekeyDocument(std::string_view kind, std::string_view docKey, bool ask,
                                    const std::string* newKey, bool copy) {
  CTableUseScope kinds(kBase, 1);
  if (!kinds.Open(false)) return true;
  CDbTable& k = *m_pTable;
  if (!k.Seek(kind, false, tbl::kSeekExact)) return true;
  const int base = k.GetFieldInt(FieldNumber(DOC_BASE));
  const std::string name(plat::Trim(k.GetFieldString(FieldNumber(NAME))));
  // A kind that names base 31 itself is treated as having no documents, as in FindKind.
  if (base <= 0 || !GetTable(base) || base == kBase) return true;

  CTableUseScope docs(base, 1);
  if (!docs.Open(false)) return true;
  CDbTable& d = *GetTable(base);
  if (!d.Seek(docKey, false)) return true;
  const int keyField = d.FieldIndex("B_CODE");
  if (newKey) {
    // With copy the new key goes onto the appended record, and the document under docKey keeps its
    // own key.
    if (copy && !d.Append(true, false, nullptr, nullptr)) return false;
    d.SetFieldText(keyField, *newKey);
    return d.Commit(true);
  }
  if (ask) {
    const std::string number(plat::Trim(d.GetFieldStringByName("DOC_NUM")));
    if (!AskYesNo(plat::LoadTemplate(kMsgDeleteDocument, {name, number}))) return false;
  }
  return d.Delete() && d.Commit(true);
}

// Leaves base 31 on the kind's row. An unknown kind leaves name and code untouched, but a known
// kind without a base still fills them although the result is 0.
int CPrimDocHandler::FindKind(std::string_view kind, std::string* name, std::string* code) {
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& k = *m_pTable;
  if (!k.Seek(kind, false, tbl::kSeekExact)) return 0;
  const int base = k.GetFieldInt(FieldNumber(DOC_BASE));
  if (name) *name = std::string(plat::Trim(k.GetFieldString(FieldNumber(NAME))));
  if (code) *code = std::string(plat::Trim(k.GetFieldString(FieldNumber(CODE))));
  return base == kBase ? 0 : std::max(base, 0);
}

namespace {

// New_Doc is false again on every way out of an opening.
struct NewDocGuard {
  ~NewDocGuard() { SetAcctSetting(AcctSetting::New_Doc, CValue(false)); }
};

}  // namespace

// On failure out keeps its old value. Without a working period the year passed is 0.
bool IssueYearNumber(CDocNumHandler* counters, std::string_view code, std::string* out) {
  if (!counters) return false;
  const CValue year(g_pPeriod ? g_pPeriod->m_year : 0);
  CValue result;
  if (!counters->NextNumber(code, &result, &year, nullptr, "", nullptr, 6, 0, true, "")) return false;
  *out = result.Deref().String();
  return true;
}

bool SetYearCounterLast(CDocNumHandler* counters, std::string_view code, int last) {
  CDbTable* table = GetTable(CDocNumHandler::kBase);
  if (!counters || !table) return false;
  CDbTable& c = *table;
  const CValue year(g_pPeriod ? g_pPeriod->m_year : 0);
  std::string key(code);
  // The code is padded to the full width of D_CODE so that the year part begins where the index
  // key expects it. In a field of six, "DOC" gets three blanks before the year.
  key.resize(static_cast<std::size_t>(c.FieldLen(counters->FieldNumber(CDocNumHandler::D_CODE))), ' ');
  key += CDocNumHandler::YearPart(&year);
  // A counter record that does not exist yet is not created here; the result is false.
  if (!c.Seek(key, false) || !c.Lock(true)) return false;
  c.SetFieldInt(counters->FieldNumber(CDocNumHandler::D_LAST), last);
  // The result is kept so that the record is unlocked whether or not the write succeeded.
  const bool ok = c.Commit(true);
  c.Unlock(true);
  return ok;
}

bool CPrimDocHandler::OpenDocument(CJournalHandler* journal, std::string_view kind,
                                   std::string_view docKey, bool debit, std::string* number,
                                   CWndBase* caller) {
  CTableUseScope kinds(kBase, 1);
  if (!kinds.Open(false)) return false;
  std::string name, typeCode;
  const int base = FindKind(kind, &name, &typeCode);
  if (base <= 0 || !GetTable(base)) {
    ShowMessage(plat::LoadTemplate(kMsgUnknownDocKind, {std::string(kind)}));
    return false;
  }
  CDbTable* posting = journal ? journal->m_pTable : nullptr;
  if (!posting || !posting->IsOpen()) return false;

  CTableUseScope docs(base, 1);
  if (!docs.Open(false)) return false;
  CDbTable& d = *GetTable(base);
  SetAcctSetting(AcctSetting::CUR_TALM, CValue(posting->GetTableNumber()));
  bool created = false;
  // docKey serves only this search; a created document gets a key of its own from the newly issued
  // code.
  if (!d.Seek(docKey, false, tbl::kSeekExact)) {
    if (!AskYesNo(plat::LoadTemplate(kMsgCreateDocument, {name}), 0, true)) return false;
    std::string code, issued;
    if (!d.AppendBlank()) return false;
    // The blank record is appended first, so a failed append uses up no number. If either counter
    // fails, that record is deleted again. The kind's counter is not touched when "DOC" has
    // already failed.
    if (!IssueYearNumber(m_pCounters, "DOC", &code) || !IssueYearNumber(m_pCounters, kind, &issued)) {
      d.Delete();
      d.Commit(true);
      return false;
    }
    // The counter gives text with leading zeros, so "000012" is stored as 12.
    const int documentNumber = std::stoi(issued);
    const std::string key = posting->GetFieldRawByName("B_CODE") + code;
    d.SetFieldTextByName("CODE", code);
    d.SetFieldInt(d.FieldIndex("DOC_NUM"), documentNumber);
    d.SetFieldTextByName("B_CODE", key);
    // The document is saved before the posting is changed, so a failure here leaves the posting
    // without a reference to it.
    if (!d.Commit(true)) return false;
    // The code and its flag go to the same side of the posting, while P_DOC is one field for both
    // sides.
    const int side = journal->FieldNumber(debit ? CJournalHandler::D_DCODE : CJournalHandler::C_DCODE);
    const int flag = journal->FieldNumber(debit ? CJournalHandler::D_ISDOC : CJournalHandler::C_ISDOC);
    posting->SetFieldText(side, code);
    const CValue yes(true);
    posting->SetFieldValue(flag, &yes);
    posting->SetFieldText(journal->FieldNumber(CJournalHandler::P_DOC), std::to_string(documentNumber));
    if (!posting->Commit(true)) return false;
    created = true;
  }
  if (number) *number = std::string(plat::Trim(d.GetFieldStringByName("DOC_NUM")));

  // Another station may be at the document or the posting: the card does
  // not open, and whatever lock was had is given back.
  if (!d.Lock(true)) return false;
  // The document is locked first, so it must be released when the posting is refused.
  if (!posting->Lock(true)) {
    d.Unlock(true);
    return false;
  }
  {
    // The guard stands before the setting is made and ends with this block, so New_Doc is back to
    // false before the locks are given up.
    NewDocGuard guard;
    SetAcctSetting(AcctSetting::New_Doc, CValue(created));
    SetAcctSetting(AcctSetting::Cur_Type, CValue(typeCode));
    CWndBase* from = caller ? caller : (g_pSystemApp ? g_pSystemApp->m_pActiveWindow : nullptr);
    if (g_pSystemApp) g_pSystemApp->OpenWindow(kDocCardWindow, from, false);
  }
  // Released only after OpenWindow has returned, in the reverse of the order in which they were
  // taken.
  posting->Unlock(true);
  d.Unlock(true);
  return true;
}
