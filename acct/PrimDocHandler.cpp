// CPrimDocHandler: re-keying and deleting the documents behind posting sides.
#include "acct/PrimDocHandler.h"

#include <string>

#include "app/DocNumHandler.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {
constexpr const char* kFieldNames[] = {"B_TYPE", "NAME", "DOC_BASE", "INC", "CODE", "BL_IN", "BL_OUT"};
static_assert(std::size(kFieldNames) == CPrimDocHandler::kFieldCount);
}  // namespace

CPrimDocHandler::~CPrimDocHandler() = default;

void CPrimDocHandler::BindFields() {
  BindFieldNames(kFieldNames, m_fields);
  CDbTable* counters = GetTable(CDocNumHandler::kBase);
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
  if (base <= 0 || !GetTable(base) || base == kBase) return true;

  CTableUseScope docs(base, 1);
  if (!docs.Open(false)) return true;
  CDbTable& d = *GetTable(base);
  if (!d.Seek(docKey, false)) return true;
  const int keyField = d.FieldIndex("B_CODE");
  if (newKey) {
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
