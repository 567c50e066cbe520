// CAssetHandler::OnAppend: a new fixed-asset card.
#include <string>

#include "acct/AssetGroupHandler.h"
#include "acct/AssetHandler.h"
#include "acct/DocKeys.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kTopGroup = "0000";

// The current group of base 63 when it is open, else the top group.
std::string CurrentGroup() {
  // A missing handler, an unbound NODE, the end of the base and a blank key all give the top
  // group. The result is therefore never empty, which OnAppend relies on when it reads group[0].
  auto* groups = PartnerHandler<CAssetGroupHandler>(CAssetGroupHandler::kBase, true);
  if (!groups || groups->FieldNumber(CAssetGroupHandler::NODE) < 0 || groups->m_pTable->IsEof())
    return kTopGroup;
  const std::string node(plat::Trim(groups->m_pTable->GetFieldRaw(groups->FieldNumber(CAssetGroupHandler::NODE))));
  return node.empty() ? kTopGroup : node;
}

}  // namespace

// Given values are loaded first, so the group and code written afterwards take precedence over
// those in the array. The record is committed only at the end of a successful path.
bool CAssetHandler::OnAppend(bool fromCurrent, CValue* argument, CValue* values) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  const bool given = values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0;
  if (given) {
    if (!fromCurrent && !t.RecordArray(values, 0, false, 0)) return false;
    m_valuesFilled = true;
  }
  const std::string group = CurrentGroup();
  if (FieldNumber(NODE) >= 0) t.SetFieldText(FieldNumber(NODE), group);
  const std::string code =
      argument && argument->Deref().IsText() ? std::string(plat::Trim(argument->Deref().String())) : "";
  // A given code bypasses the counter and commits at once, without touching I_CODE, the quantity
  // or the dates.
  if (!code.empty()) {
    t.SetFieldText(FieldNumber(T_CODE), code);
    return t.Commit();
  }
  auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
  if (!counters || FieldNumber(T_CODE) < 0) return false;
  const char letter = group[0];
  // Group O001 draws from OSN with prefix O, while 0000 draws from MBP with no prefix.
  const char* counter = letter == 'O' ? "OSN" : letter == 'N' ? "NMA" : "MBP";
  const std::string prefix = letter == 'O' || letter == 'N' ? std::string(1, letter) : std::string();
  const int width = t.GetFields()[static_cast<std::size_t>(FieldNumber(T_CODE))].len;
  CValue issued;
  if (!counters->NextNumber(counter, &issued, nullptr, nullptr, prefix, &t, width, 1, true, ""))
    return false;
  const std::string number = issued.Deref().String();
  t.SetFieldText(FieldNumber(T_CODE), number);
  // I_CODE drops the first character: O00012 would become 00012.
  if (FieldNumber(I_CODE) >= 0) t.SetFieldText(FieldNumber(I_CODE), number.substr(1));
  // Defaults are for a blank card only; a copy or a card with given values keeps its own quantity
  // and dates.
  if (!fromCurrent && !given) {
    CValue one(1);
    if (FieldNumber(T_QUANT) >= 0) t.PutField(FieldNumber(T_QUANT), &one);
    CValue date;
    SetPeriodBound(&date);
    if (FieldNumber(T_DATEK) >= 0) t.PutField(FieldNumber(T_DATEK), &date);
    if (FieldNumber(T_DATEIN) >= 0) t.PutField(FieldNumber(T_DATEIN), &date);
  }
  return t.Commit();
}
