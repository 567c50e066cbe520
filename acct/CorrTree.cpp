/*
 * Lets a tree window walk base 39 from either side of the pair. BindFields has to succeed first:
 * it sets the order and the relation through which the chart follows the current pair, and the
 * text and group answers are then read from the chart's current row.
 */
#include "acct/CorrTree.h"

#include "acct/CorrHandler.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Text.h"

namespace {
using Corr = CCorrHandler;
}  // namespace

std::string CCorrTree::Raw(int field) const {
  if (!m_pTable || !m_pCorr) return "";
  return m_pTable->GetFieldRaw(m_pCorr->FieldNumber(static_cast<Corr::Field>(field)));
}

CTreeSource* CCorrTree::Chart() const {
  CDbTable* chart = GetTable(kChartBase);
  return chart && chart->IsOpen() ? chart->m_pTreeSource : nullptr;
}

std::string CCorrTree::GetParentKey() {
  return m_byDebit ? Raw(Corr::D_COUNT) + Raw(Corr::C_UPCOUNT) : Raw(Corr::C_COUNT) + Raw(Corr::D_UPCOUNT);
}

std::string CCorrTree::GetNodeKey() {
  return m_byDebit ? Raw(Corr::D_COUNT) + plat::Left(Raw(Corr::C_COUNT), Corr::kUpperWidth)
                   : Raw(Corr::C_COUNT) + plat::Left(Raw(Corr::D_COUNT), Corr::kUpperWidth);
}

std::string CCorrTree::GetDisplayText() {
  CTreeSource* chart = Chart();
  if (!chart || GetTable(kChartBase)->IsEof()) return std::string(plat::Trim(Raw(m_byDebit ? Corr::C_COUNT : Corr::D_COUNT)));
  return chart->GetDisplayText();
}

bool CCorrTree::IsGroup() {
  CTreeSource* chart = Chart();
  return chart && !GetTable(kChartBase)->IsEof() && chart->IsGroup();
}

bool CCorrTree::BindFields(const char*, const char*, const char*, const char*) {
  // Cleared first, so a failed call does not leave an earlier binding looking valid.
  m_fieldsBound = false;
  CDbTable* chart = GetTable(kChartBase);
  if (!m_pTable || !m_pTable->IsOpen() || !m_pCorr || !chart || !chart->IsOpen()) return false;
  m_pTable->SetOrder(m_byDebit ? 1 : 2);
  // The relation of the other side must go before the new one is set.
  m_pTable->ClearRelations();
  m_pTable->SetRelation(m_byDebit ? "C_COUNT" : "D_COUNT", kChartBase);
  m_fieldsBound = true;
  return true;
}
