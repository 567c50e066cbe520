// CInvRegHandler: fields, keys, new documents and the texts of a document.
#include "acct/InvRegHandler.h"

#include <cstdlib>
#include <iterator>

#include "acct/AcctSettings.h"
#include "acct/DocJournal.h"
#include "acct/DocKeys.h"
#include "acct/FirmHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "builtins/Args.h"
#include "core/Format.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// Ties the register's field names to their places in the table and builds from them index keys,
// the document's date, a new record, link keys and printed texts. BindFields has to run before
// Raw, Text or Number are used, as these go through the positions it stores. YEAR and B_CODE carry
// the date between them, so OnAppend writes both from one date and DocumentDate joins them again.
// GetLinkKey answers the journal by passing the work to SetJournalLink and TakeOutOfJournal, which
// change the link in those same fields.
constexpr const char* kNames[] = {
    "YEAR",   "TYPE",   "CODE",   "D_GOODS", "B_CODE", "D_DOC",  "D_DATE",  "L_CODE", "ISCONT",
    "ISGREP", "ISNREP", "D_SALL", "D_RALL",  "D_SUM",  "D_SUM1", "D_SUM2",  "D_SUM3", "D_SUM4",
    "D_SUM5", "D_SUM6", "D_SUM7", "D_SUM8",  "D_SUM9", "D_SUM10", "D_TYPE", "D_MEMO", "D_VID",
    "ISREST", "D_REP",  "N_CODE", "P_COD",   "ISPREP", "ISVED"};
static_assert(std::size(kNames) == CInvRegHandler::kFieldCount);

// The counter of the documents' numbers, kept per year.
constexpr const char* kNumberCounter = "SFD";
constexpr int kNumberWidth = 10;
constexpr int kYearWidth = 4;
// The kind of the rows made with a given number (statement rows).
constexpr const char* kStatementKind = "10";

int WorkingYear() { return g_pPeriod ? g_pPeriod->m_year : 0; }

}  // namespace

// Padding keeps the year at a fixed width inside joined keys: 5 becomes "0005", and 0, the year
// without a working period, becomes "0000".
std::string DocYearText(int year) { return FormatZeroPadded(static_cast<unsigned>(year), 4, '0'); }

CInvRegHandler::CInvRegHandler(CDbTable* table) : CTblHandler(table) {
  // No field has a position until BindFields fills the array.
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

// Names and positions are paired by index, so kNames must follow the order of Field. The assertion
// beside the list checks the count alone: two swapped names would still compile.
void CInvRegHandler::BindFields() { BindFieldNames(kNames, m_fields); }

std::string CInvRegHandler::Raw(Field f) const { return m_pTable ? m_pTable->GetFieldRaw(FieldNumber(f)) : ""; }
std::string CInvRegHandler::Text(Field f) const { return std::string(plat::Trim(Raw(f))); }
double CInvRegHandler::Number(Field f) const {
  return m_pTable ? m_pTable->GetFieldDouble(FieldNumber(f)) : 0;
}

bool CInvRegHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  // The parts are joined untrimmed, since a trimmed part would shift the ones behind it. Order 2
  // is the layout that GetLinkKey puts together for TakeOutOfJournal, so the two must change
  // together.
  switch (m_pTable->GetOrder()) {
    case 1: *key = Raw(YEAR) + Raw(CODE); return true;
    case 2: *key = Raw(TYPE) + Raw(YEAR) + Raw(B_CODE); return true;
    case 3: *key = Raw(YEAR) + Raw(B_CODE); return true;
    default: return false;
  }
}

bool CInvRegHandler::DocumentDate(CValue* out) const {
  const int year = std::atoi(Text(YEAR).c_str());
  // A blank or unreadable YEAR comes out of atoi as 0, which leaves the choice of the year to
  // MakeDateFromDayMonth.
  return MakeDateFromDayMonth(out, Raw(B_CODE), year > 0 ? year : 0);
}

bool CInvRegHandler::OnAppend(bool fromCurrent, CValue* argument, CValue* values) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  // A class that is not a text (the setting starts as a logical) is none.
  std::string type = AcctSettingText(AcctSetting::IsTo);
  // A non-empty text argument is a ready number and makes a statement row; otherwise the number is
  // drawn from the counter below.
  const bool given = argument && argument->Deref().IsText() && !argument->Deref().IsEmpty();
  CValue date;
  date.SetBlankDate();
  std::string number;
  if (given) {
    type = "0";
    date.SetDate(WorkingYear(), g_pPeriod ? g_pPeriod->m_month : 1, 1);
    number = argument->Deref().String();
  } else {
    if (values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0) {
      if (!t.RecordArray(values, 0, false, 0)) return false;
      m_valuesFilled = true;
      MakeDateFromDayMonth(&date, Raw(B_CODE), 0);
    } else if (fromCurrent) {
      MakeDateFromDayMonth(&date, Raw(B_CODE), 0);
    }
    // A new document has to fall inside the working period. A blank date, or a copied one from
    // another month, gives way to the period's bound.
    if (!date.GetDate() || !g_pPeriod || !g_pPeriod->IsInPeriod(&date, false, false))
      SetPeriodBound(&date);
    auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
    // A date still blank here ends the append before a number is drawn, so none is used up.
    if (!counters || !date.GetDate()) return false;
    const CValue year(date.GetYear());
    CValue issued;
    if (!counters->NextNumber(kNumberCounter, &issued, &year, nullptr, DocYearText(date.GetYear()), &t,
                              kNumberWidth, 1, true, ""))
      return false;
    // The issued number starts with the year that was passed as its prefix, which is why CODE is
    // cut from the fifth character on.
    number = issued.Deref().String();
  }
  CValue key;
  // The key is made without a posting number, as in TakeOutOfJournal: a new document starts
  // outside the journal even when its source was in it.
  MakeCodeKey(&key, date, nullptr);
  t.SetFieldText(FieldNumber(TYPE), type);
  t.SetFieldText(FieldNumber(B_CODE), key.Deref().TextView());
  // "2004000012" is stored as "000012". A number of four characters or fewer leaves CODE empty.
  t.SetFieldText(FieldNumber(CODE), number.size() > kYearWidth ? number.substr(kYearWidth) : "");
  t.SetFieldText(FieldNumber(YEAR), DocYearText(date.GetYear()));
  t.SetFieldValue(FieldNumber(D_DATE), &date);
  // Loaded values or a copied record may bring their source's flags along, so these are set back,
  // as are ISREST and D_GOODS below.
  for (Field f : {ISCONT, ISGREP, ISNREP}) {
    const CValue no(false);
    t.SetFieldValue(FieldNumber(f), &no);
  }
  t.SetFieldText(FieldNumber(ISREST), "");
  t.SetFieldText(FieldNumber(D_GOODS), "");
  const CValue statement(given);
  t.SetFieldValue(FieldNumber(ISVED), &statement);
  if (given) {
    t.SetFieldText(FieldNumber(D_TYPE), kStatementKind);
    std::string memo, vid;
    CTableUseScope kinds(COperTypeHandler::kBase, 1);
    auto* kind = PartnerHandler<COperTypeHandler>(COperTypeHandler::kBase);
    if (kind && kinds.Open(false)) {
      CDbTable& k = *kind->m_pTable;
      // D_TYPE was written first so that Raw can read it back with its padding: type "0" and kind
      // "10" give "010 ". A kind that is not found leaves both texts blank and the append still
      // succeeds.
      if (k.Seek(type + Raw(D_TYPE), false, tbl::kSeekExact)) {
        memo = k.GetFieldString(kind->FieldNumber(COperTypeHandler::OP_NAME));
        vid = k.GetFieldString(kind->FieldNumber(COperTypeHandler::D_NAME));
      }
    }
    t.SetFieldText(FieldNumber(D_MEMO), memo);
    t.SetFieldText(FieldNumber(D_VID), vid);
  }
  return true;
}

bool CInvRegHandler::GetLinkKey(CValue* mode, CValue* first, CValue* argument) {
  if (!mode || !m_pTable) return false;
  switch (mode->Deref().GetInt()) {
    case 1: {
      // A document carried over from last year keeps last year's YEAR.
      const std::string type = first ? bi::ValueText(first->Deref()) : "";
      const std::string code = argument ? bi::ValueText(argument->Deref()) : "";
      // The year part keeps this key from being empty, so TakeOutOfJournal seeks a document and
      // does not fall back on the current one. Last year is tried after this year's key has
      // failed.
      return TakeOutOfJournal(type + DocYearText(WorkingYear()) + code) ||
             TakeOutOfJournal(type + DocYearText(WorkingYear() - 1) + code);
    }
    case 2: {
      // SetJournalLink takes the window from the member, not from a parameter, hence the exchange
      // around the call. Without a number in argument the member's own value serves.
      const int saved = m_journalWindow;
      if (argument && argument->Deref().IsNumber()) m_journalWindow = argument->Deref().GetInt();
      SetJournalLink(first && first->Deref().GetLogical());
      m_journalWindow = saved;
      return true;
    }
    case 3:
      // Behind the prefix stands the same YEAR+CODE that SupplyKey gives for order 1.
      if (first) first->SetText(std::string_view("511" + Raw(YEAR) + Raw(CODE)));
      return true;
    default:
      return false;
  }
}

std::string CInvRegHandler::GetDocumentText(bool kind, bool number, bool date) const {
  std::string text;
  if (kind) text = Text(D_VID);
  const std::string doc = Text(D_DOC);
  // A blank D_DOC drops the number sign as well, so the kind is followed directly by the date.
  if (number && !doc.empty()) {
    if (!text.empty()) text += ' ';
    text += std::string("№ "_w) + doc;
  }
  if (date && m_pTable) text += std::string(" от "_w) + bi::ValueText(m_pTable->GetFieldValue(FieldNumber(D_DATE)));
  return text;
}

std::string CInvRegHandler::GetCustomerName() const {
  // The code is sought untrimmed, as the firm's key holds it; trimming serves just to recognise a
  // blank one.
  const std::string code = Raw(L_CODE);
  if (plat::Trim(code).empty()) return {};
  auto* firms = PartnerHandler<CFirmHandler>(CFirmHandler::kBase);
  if (!firms) return {};
  CTableUseScope scope(CFirmHandler::kBase, 1);
  if (!scope.Open(false)) return {};
  CDbTable& f = *firms->m_pTable;
  if (!f.Seek(code, false, tbl::kSeekExact)) return {};
  // The text is put together while scope still holds the firms' table on the found record.
  return std::string(plat::Trim(f.GetFieldRaw(firms->FieldNumber(CFirmHandler::CODE)))) + " " +
         firms->GetCodeNameText();
}
