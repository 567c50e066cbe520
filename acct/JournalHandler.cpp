// CJournalHandler: its fields, the links it keeps, the keys it gives and
// the names of a posting's sides.
#include "acct/JournalHandler.h"

#include <string>

#include "acct/PrimDocHandler.h"
#include "acct/SheetLink.h"
#include "app/DocNumHandler.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

// BindFields pairs these names with the Field values by position, so both lists must change
// together and in the same order. The assertion below compares only their lengths and would not
// notice two names exchanged.
constexpr const char* kFieldNames[] = {
    "U_CODE", "B_CODE", "N_OBJ",  "ROOT",     "SUM_VALUE", "D_COUNT", "C_COUNT", "CONTENTS",
    "LD_CODE", "LC_CODE", "D_QUANT", "C_QUANT", "D_ISDOC",  "C_ISDOC", "B_INC",   "OD_COUNT",
    "OC_COUNT", "ERR",    "P_DOC",  "D_DCODE",  "C_DCODE",  "TYPE",    "ISPREP",  "NPP"};
static_assert(std::size(kFieldNames) == CJournalHandler::kFieldCount);

constexpr int kCounterBase = 17;
constexpr int kDocKindBase = 31;
constexpr int kChartBase = 25;
constexpr int kPlanBase = 26;

}  // namespace

std::string AccountMatchText(std::string_view account) {
  std::string text(account);
  // The search for the dot starts at the second character, so a leading dot does not make a
  // sub-account. "60.1" becomes "60.1 ", while "60", "60.12" and "60.*" are returned unchanged.
  const bool sub = text.size() > 1 && text.find('.', 1) != std::string::npos &&
                   text.find('*') == std::string::npos;
  if (sub && text.size() < 5) text.resize(5, ' ');
  return text;
}

CJournalHandler::CJournalHandler(CDbTable* table) : CTblHandler(table) {
  // -1 marks a field as not bound; the numbers come from BindFields, and the accessors below
  // depend on them.
  m_fields.fill(-1);
  m_defaultDate.SetBlankDate();
  // Base 30 gives its own keys; base 50 is keyed by its index expressions.
  if (table && table->GetTableNumber() == kJournalBase) table->m_handlerKeys = true;
}

CJournalHandler::~CJournalHandler() = default;

void CJournalHandler::BindFields() { BindFieldNames(kFieldNames, m_fields); }

bool CJournalHandler::IsSecondJournal() const {
  return m_pTable && m_pTable->GetTableNumber() == kSecondJournalBase;
}

// The text keeps its blanks, which matters where raw fields are joined into keys or compared with
// padded account texts. Text gives the trimmed form for display and for tests of emptiness.
std::string CJournalHandler::Raw(Field f) const { return m_pTable->GetFieldRaw(FieldNumber(f)); }

std::string CJournalHandler::Text(Field f) const {
  return std::string(plat::Trim(m_pTable->GetFieldString(FieldNumber(f))));
}

bool CJournalHandler::Logical(Field f) const { return m_pTable->GetLogical(FieldNumber(f)); }

double CJournalHandler::Number(Field f) const { return m_pTable->GetFieldDouble(FieldNumber(f)); }

// The Put functions write the field and leave the sheet alone. A caller changing something the
// sheet counts must put Apply(false) before the write and Apply(true) after it.
void CJournalHandler::PutText(Field f, std::string_view text) {
  m_pTable->SetFieldText(FieldNumber(f), text);
}

void CJournalHandler::PutLogical(Field f, bool b) {
  const CValue v(b);
  m_pTable->SetFieldValue(FieldNumber(f), &v);
}

void CJournalHandler::PutNumber(Field f, double d) { m_pTable->SetFieldDouble(FieldNumber(f), d); }

// Does nothing without a linked sheet, so callers need not test for one.
void CJournalHandler::Apply(bool add) {
  if (m_pSheet) m_pSheet->ApplyPosting(add);
}

// Null when the base is not there or its handler is of another type, so callers have to test the
// result.
CDocNumHandler* CJournalHandler::Counters() const {
  CDbTable* t = GetTable(kCounterBase);
  return t ? dynamic_cast<CDocNumHandler*>(t->m_pHandler) : nullptr;
}

CPrimDocHandler* CJournalHandler::DocKinds() const {
  CDbTable* t = GetTable(kDocKindBase);
  return t ? dynamic_cast<CPrimDocHandler*>(t->m_pHandler) : nullptr;
}

// Switching the join off with the default argument also empties the key, so no old operation key
// is left behind.
void CJournalHandler::SetJoin(bool on, std::string_view key) {
  m_join = on;
  m_joinKey = std::string(key);
}

bool CJournalHandler::GetLinkKey(CValue* mode, CValue* result, CValue*) {
  if (!mode || mode->Deref().GetInt() != 3 || !result || !m_pTable) return false;
  // The parts are joined without separators. In base 30, B_CODE 103150007 with NPP 01 gives
  // 30110315000701; the first posting has an empty NPP, so its raw blanks end the key.
  const std::string key = FormatZeroPadded(static_cast<unsigned>(m_pTable->GetTableNumber()), 2, '0') +
                          "1" + Raw(B_CODE) + Raw(NPP);
  result->SetText(std::string_view(key));
  return true;
}

// For an order other than these two, key is left untouched and the answer is false.
bool CJournalHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  switch (m_pTable->GetOrder()) {
    case 1:
      *key = Raw(B_CODE);
      return true;
    case 2:
      *key = Raw(U_CODE) + Raw(B_CODE);
      return true;
    default:
      return false;
  }
}

// N_OBJ holds the number of the base that created the posting, and 0 means the journal itself.
// With show false the test is silent, which suits callers that only set a column's state.
bool CJournalHandler::IsOwnPosting(bool show) {
  const int base = static_cast<int>(Number(N_OBJ));
  if (base == 0) return true;
  if (show) {
    const CDbTable* t = GetTable(base);
    std::string title = t ? std::string(plat::Trim(t->m_title)) : std::string();
    // An unknown base is named by its number, so the user still learns where
    // the operation comes from.
    if (title.empty()) title = std::to_string(base);
    ShowMessage(plat::LoadTemplate(kMsgOtherJournal, {title}));
  }
  return false;
}

// Only stores the texts. FilterByAccount has to run afterwards for the expression, the caption and
// the active flag to follow them.
void CJournalHandler::SetFilterTexts(std::string_view debit, std::string_view credit,
                                     std::string_view debitCode, std::string_view creditCode) {
  m_debitText = std::string(debit);
  m_creditText = std::string(credit);
  m_debitCodeText = std::string(debitCode);
  m_creditCodeText = std::string(creditCode);
}

// The analytic code is tried first. An empty code, a plan that cannot be opened or a code the plan
// lacks all fall through to the chart of accounts.
void CJournalHandler::GetAccountName(std::string* result, bool credit) {
  result->clear();
  if (!m_pTable || !m_pTable->IsOpen()) return;
  // All that is needed from the posting is read before the plan or the chart is opened.
  const std::string code = Text(credit ? LC_CODE : LD_CODE);
  const std::string account = Raw(credit ? C_COUNT : D_COUNT);
  const double quantity = Number(credit ? C_QUANT : D_QUANT);
  if (!code.empty()) {
    CTableUseScope plan(kPlanBase, 1);
    if (plan.Open(false)) {
      CDbTable& t = *GetTable(kPlanBase);
      if (t.Seek(PadText(code, 16, 1), false, tbl::kSeekExact)) {
        *result = std::string(plat::Trim(t.GetFieldStringByName("N_NAME")));
        // The quantity is added only for objects the plan marks with A_QUANT, and it is the
        // quantity of the side asked for.
        if (t.GetLogicalByName("A_QUANT")) {
          CValue q;
          q.SetNumber(quantity, 0, 3);
          *result += " (" + q.ShortText().String() + ")";
        }
        return;
      }
    }
  }
  CTableUseScope chart(kChartBase, 1);
  if (!chart.Open(false)) return;
  CDbTable& t = *GetTable(kChartBase);
  // The account is trimmed and padded to five characters for the exact search. If the chart lacks
  // it, result stays empty as cleared at the start.
  if (t.Seek(PadText(plat::Trim(account), 5, 1), false, tbl::kSeekExact))
    *result = std::string(plat::Trim(t.GetFieldStringByName("NAME_C")));
}
