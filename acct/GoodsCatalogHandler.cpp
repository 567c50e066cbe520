/*
 * Fills, numbers and keys the records of the goods catalogue. A new goods goes through OnAppend,
 * which takes the group from the current record of the groups' table and the code from the caller
 * or the counter. A take-over goes through AddFromGoodsBase, which looks the code up first and
 * turns to the goods base, the receiving group and the append on a miss. BindFields has to run
 * before either, since both write by the field numbers it finds.
 */
#include "acct/GoodsCatalogHandler.h"

#include <algorithm>
#include <iterator>

#include "acct/GoodsBaseFiles.h"
#include "acct/GoodsGroupTree.h"
#include "app/DocNumHandler.h"
#include "acct/TablePlace.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// The names stand in the order of Field, because position i is bound to field i here and again for
// the goods base. The assertion below catches a missing name but not two names swapped.
constexpr const char* kNames[] = {"NODE",    "NDS",    "NP",    "T_CODE", "STRP",
                                  "NGTD",    "T_PRICE", "T_NAME", "ACZ",   "T_EI",
                                  "UPK",     "NUPK",   "IN_PRICE", "IN_DATE"};
static_assert(std::size(kNames) == CGoodsCatalogHandler::kFieldCount);

constexpr const char* kNewGoodsGroup = "G0000";
constexpr const char* kNoGroup = "00000";
// The counter of new goods codes and their prefix.
constexpr const char* kGoodsCounter = "TOV";
constexpr const char* kCodePrefix = "B";
constexpr int kNameKeyLength = 25;

// The fields of a catalogue record that a take-over copies from the goods base.
constexpr CGoodsCatalogHandler::Field kCopied[] = {
    CGoodsCatalogHandler::T_EI, CGoodsCatalogHandler::T_NAME,  CGoodsCatalogHandler::T_PRICE,
    CGoodsCatalogHandler::NDS,  CGoodsCatalogHandler::NP,      CGoodsCatalogHandler::UPK,
    CGoodsCatalogHandler::NUPK, CGoodsCatalogHandler::ACZ,     CGoodsCatalogHandler::STRP,
    CGoodsCatalogHandler::NGTD, CGoodsCatalogHandler::IN_PRICE, CGoodsCatalogHandler::IN_DATE};

// A code padded to its field's width, for an exact seek.
std::string PaddedKey(std::string_view key, int width) {
  // The wider of the two lengths is used, so a key longer than its field keeps its full length:
  // "G12" in a field of 6 gets three blanks, while a key of 7 characters stays at 7.
  return plat::PadRight(key, std::max<long>(width, static_cast<long>(key.size())));
}

}  // namespace

CGoodsCatalogHandler::CGoodsCatalogHandler(CDbTable* table) : CTblHandler(table) {
  // -1 marks a field as not bound, and code that uses these numbers tests for a negative one.
  m_fields.fill(-1);
  m_baseFields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CGoodsCatalogHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  // The groups' tree moves and rates the goods of a group.
  CDbTable* groups = GetTable(kGroupBase);
  // When base 60 is not there or has another kind of tree source, nothing is linked here and the
  // tree finds this handler through its own lookup.
  if (auto* tree = groups ? dynamic_cast<CGoodsGroupTree*>(groups->m_pTreeSource) : nullptr) tree->m_pGoods = this;
}

bool CGoodsCatalogHandler::OnAppend(bool fromCurrent, CValue* argument, CValue* values) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  const bool given = values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0;
  if (!fromCurrent && given) {
    // The given values go in first, so the group and the code written further down replace
    // whatever the array held for them.
    if (!t.RecordArray(values, 0, false, 0)) return false;
    m_valuesFilled = true;
  }
  CDbTable* groups = GetTable(kGroupBase);
  const bool grouped = groups && groups->IsOpen() && !groups->IsEof();
  t.SetFieldText(FieldNumber(NODE), grouped ? groups->GetFieldRawByName("NODE") : kNoGroup);
  // A copy and a goods with given values already have their rates, and the group's must not
  // overwrite them.
  if (!fromCurrent && !given && grouped) {
    t.SetFieldDouble(FieldNumber(NDS), groups->GetFieldDoubleByName("NDS"));
    t.SetFieldDouble(FieldNumber(NP), groups->GetFieldDoubleByName("NP"));
  }
  std::string code;
  // A code passed as non-empty text is used as it is and leaves the counter untouched.
  if (argument && argument->Deref().IsText() && !argument->Deref().IsEmpty()) {
    code = argument->Deref().String();
  } else {
    auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
    CValue issued;
    if (!counters || !counters->NextNumber(kGoodsCounter, &issued, nullptr, nullptr, kCodePrefix, &t,
                                           t.FieldLen(FieldNumber(T_CODE)), 1, true, ""))
      return false;
    code = issued.Deref().String();
    if (!fromCurrent && !given) {
      t.SetFieldText(FieldNumber(STRP), "Россия"_w);
      t.SetFieldText(FieldNumber(NGTD), "-");
    }
  }
  t.SetFieldText(FieldNumber(T_CODE), code);
  return true;
}

bool CGoodsCatalogHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  CDbTable& t = *m_pTable;
  switch (t.GetOrder()) {
    case 1: *key = t.GetFieldRaw(FieldNumber(T_CODE)); return true;
    // The name part has a fixed length, so a name of 3 letters is followed by 22 blanks and one of
    // 40 is cut to 25.
    case 2:
      *key = t.GetFieldRaw(FieldNumber(NODE)) +
             plat::PadRight(plat::Left(t.GetFieldRaw(FieldNumber(T_NAME)), kNameKeyLength), kNameKeyLength);
      return true;
    default: return false;
  }
}

bool CGoodsCatalogHandler::SeekCode(std::string_view code) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  // The caller's order is put back whether or not the code is found; on a hit the catalogue stays
  // on the record, which AddFromGoodsBase relies on.
  const int previous = t.SetOrder(1);
  const bool found =
      t.Seek(PaddedKey(code, t.FieldLen(FieldNumber(T_CODE))), false, tbl::kSeekExact);
  t.SetOrder(previous);
  return found;
}

bool CGoodsCatalogHandler::MakeNewGoodsGroup() {
  CDbTable* groups = GetTable(kGroupBase);
  if (!groups || !groups->IsOpen()) return false;
  CDbTable& g = *groups;
  CTablePlace place(g, 1);
  const int node = g.FieldIndex("NODE");
  // An existing group is left as it is, with whatever name and rates it has by now, so repeated
  // calls append it once.
  if (g.Seek(PaddedKey(kNewGoodsGroup, g.FieldLen(node)), false, tbl::kSeekExact)) return true;
  if (!g.AppendBlank()) return false;
  g.SetFieldText(g.FieldIndex("UP_NODE"), "*****");
  g.SetFieldText(node, kNewGoodsGroup);
  g.SetFieldText(g.FieldIndex("N_NAME"), "Новые Товары"_w);
  g.SetFieldText(g.FieldIndex("N_PP"), "99999");
  g.SetFieldInt(g.FieldIndex("NDS"), 20);
  g.SetFieldInt(g.FieldIndex("NP"), 5);
  return g.Commit(false);
}

std::string CGoodsCatalogHandler::AddFromGoodsBase(std::string_view goodsCode, CGoodsBaseFiles* files) {
  if (!m_pTable || !m_pTable->IsOpen()) return "";
  const std::string code = "G" + std::string(goodsCode);
  // The catalogue is asked before the goods base, so a goods already taken over is found even when
  // files is null or its base is closed, and its record is not refreshed.
  if (SeekCode(code)) return code;
  if (!files || !files->Base().IsOpen()) return "";
  CDbTable& base = files->Base();
  // The goods base is keyed by the goods-keeping code as stored.
  if (!base.Seek(goodsCode, false, tbl::kSeekExact)) return "";
  // The field numbers are looked up once and serve later calls with other files objects too, so
  // the goods bases of one run must share one field layout.
  if (!m_baseBound) {
    for (std::size_t i = 0; i < kFieldCount; ++i)
      m_baseFields[i] = static_cast<std::int16_t>(base.FieldIndex(kNames[i]));
    m_baseBound = true;
  }
  MakeNewGoodsGroup();
  CDbTable& t = *m_pTable;
  // Without the new-record hook: the code is given, not counted.
  if (!t.AppendBlank()) return "";
  t.SetFieldText(FieldNumber(T_CODE), code);
  t.SetFieldText(FieldNumber(NODE), kNewGoodsGroup);
  for (Field f : kCopied) {
    const int from = m_baseFields[static_cast<std::size_t>(f)];
    // A field the goods base does not have is passed over and stays blank in the new record.
    if (from < 0) continue;
    CValue v = base.GetFieldValue(from);
    t.SetFieldValue(FieldNumber(f), &v);
  }
  if (!t.Commit(false)) return "";
  return code;
}
