/*
 * Handles the firms of base 27: supplies their index keys, builds their display names and
 * translates between a firm's code and its analytic code. Opening the base makes sure that the
 * organisation's own firm has a record, made from the system variable A_Firm when it is absent.
 * The name methods read the current record, while the two translations open a scope of their own
 * and seek.
 */
#include "acct/FirmHandler.h"

#include <iterator>

#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {
// Must follow the order of the Field enumeration; the assertion below checks the count, not the
// order.
constexpr const char* kNames[] = {"CODE",   "C_TYPE", "C_NAME", "C_INN", "C_OKONX", "C_OKPO",
                                  "C_TEL",  "C_ADDR", "F_DIR",  "F_BUX", "F_KAS",   "F_KLAD",
                                  "C_KPP",  "A_CODE", "C_COUNT", "F_SVD"};
static_assert(std::size(kNames) == CFirmHandler::kFieldCount);
}  // namespace

CFirmHandler::CFirmHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  // Tells the table that its keys come from the handler, through SupplyKey.
  if (table) table->m_handlerKeys = true;
}

void CFirmHandler::BindFields() { BindFieldNames(kNames, m_fields); }

// The parts must match the index expressions in content and width, so the raw fields are taken
// untrimmed. An order outside 1 to 4 is left to the caller by returning false.
bool CFirmHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  const CDbTable& t = *m_pTable;
  // The name's leading characters, as SUBSTR(C_NAME,1,n) gives them.
  auto name = [&t, this](std::size_t n) { return t.GetFieldRaw(FieldNumber(C_NAME)).substr(0, n); };
  switch (t.GetOrder()) {
    case 1: *key = t.GetFieldRaw(FieldNumber(CODE)); return true;
    case 2: *key = name(25); return true;
    case 3: *key = t.GetFieldRaw(FieldNumber(C_COUNT)) + name(20); return true;
    case 4: *key = t.GetFieldRaw(FieldNumber(A_CODE)); return true;
    default: return false;
  }
}

std::string CFirmHandler::GetCodeNameText() const {
  if (!m_pTable) return {};
  const std::string form(plat::Trim(m_pTable->GetFieldString(FieldNumber(C_TYPE))));
  const std::string name(plat::Trim(m_pTable->GetFieldString(FieldNumber(C_NAME))));
  if (form.empty()) return name;
  return name.empty() ? form : form + " " + name;
}

namespace {

constexpr const char* kOwnCode = "00000";

// Counts from 0, and gives empty text for an element that is absent or is not text.
std::string Element(const CValue* array, int i) {
  const CValue* item = array ? array->Deref().ArrayItem(i) : nullptr;
  return item && item->Deref().IsText() ? std::string(plat::Trim(item->Deref().String())) : std::string();
}

// Seeks key in base 27 in order, through a scope of its own, and gives the
// raw field of the record found.
bool FirmField(int order, const std::string& key, bool exact, CFirmHandler::Field field, std::string* out) {
  // Cleared first, so a failed search leaves no old value in out.
  out->clear();
  if (plat::Trim(key).empty()) return false;
  CTableUseScope scope(CFirmHandler::kBase, order);
  if (!scope.Open(false)) return false;
  CDbTable* t = GetTable(CFirmHandler::kBase);
  auto* firms = t ? dynamic_cast<CFirmHandler*>(t->m_pHandler) : nullptr;
  if (!firms || firms->FieldNumber(field) < 0) return false;
  if (!t->Seek(key, false, exact ? tbl::kSeekExact : tbl::kSeekPrefix)) return false;
  *out = t->GetFieldRaw(firms->FieldNumber(field));
  return true;
}

}  // namespace

void CFirmHandler::OnOpened() {
  // Without an index the search below could not tell whether the own firm is there, and a second
  // record might be added.
  if (!m_pTable || !m_pTable->IsOpen() || m_pTable->m_ownIndexCount <= 0 || FieldNumber(CODE) < 0) return;
  CDbTable& t = *m_pTable;
  const int saved = t.SetOrder(1);
  const long record = t.GetRecNo();
  const bool found = t.Seek(kOwnCode, false, tbl::kSeekExact);
  if (!found) {
    const CValue* own = SysVarValue(SysVar::A_Firm);
    if (t.AppendBlank()) {
      t.SetFieldText(FieldNumber(CODE), kOwnCode);
      // Elements from 1: 2 the name, 3 the director, 4 the telephone, 6 the address.
      const std::string name = Element(own, 1);
      const std::size_t blank = name.find(' ');
      // A first word of one to four characters with text after it is taken as the legal form. "OOO
      // Alfa" has its blank at 3 and gives the form OOO and the name Alfa; "Vector Plus" has it at
      // 6 and stays whole as the name.
      const bool typed = blank != std::string::npos && blank <= 4 && blank > 0 &&
                         !plat::Trim(name.substr(blank + 1)).empty();
      if (FieldNumber(C_TYPE) >= 0 && typed) t.SetFieldText(FieldNumber(C_TYPE), name.substr(0, blank));
      if (FieldNumber(C_NAME) >= 0)
        t.SetFieldText(FieldNumber(C_NAME), typed ? std::string(plat::Trim(name.substr(blank + 1))) : name);
      if (FieldNumber(C_TEL) >= 0) t.SetFieldText(FieldNumber(C_TEL), Element(own, 3));
      if (FieldNumber(C_ADDR) >= 0) t.SetFieldText(FieldNumber(C_ADDR), Element(own, 5));
      if (FieldNumber(F_DIR) >= 0) t.SetFieldText(FieldNumber(F_DIR), Element(own, 2));
      t.Commit();
    }
  }
  t.SetOrder(saved);
  if (found && record > 0) t.GoTo(record, false);
}

// The form follows the name here, where GetCodeNameText puts it in front. A blank name gives empty
// text even when there is a form.
std::string CFirmHandler::GetNameText() const {
  if (!m_pTable) return {};
  std::string name(plat::TrimLeft(m_pTable->GetFieldString(FieldNumber(C_NAME))));
  // The opening quote goes together with the last one in the name: "Alfa" in quotes with the form
  // OOO becomes Alfa OOO. A name that does not begin with a quote keeps those inside it.
  if (name.size() > 1 && name[0] == '"') {
    name.erase(0, 1);
    const std::size_t last = name.rfind('"');
    if (last != std::string::npos) name.erase(last, 1);
  }
  if (name.empty()) return name;
  return std::string(plat::TrimRight(name + " " + m_pTable->GetFieldString(FieldNumber(C_TYPE))));
}

// Order 4 is the index on A_CODE, and the whole key must match. The code comes back raw, with its
// padding.
bool CFirmHandler::AnalyticToCode(const std::string& analytic, std::string* code) {
  return FirmField(4, analytic, true, CODE, code);
}

// Order 1 is the index on CODE. The search is by prefix, so a code given without its padding still
// finds its firm. A blank code finds nothing.
bool CFirmHandler::CodeToAnalytic(const std::string& code, std::string* analytic) {
  return FirmField(1, code, false, A_CODE, analytic);
}
