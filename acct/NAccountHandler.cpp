// CNAccountHandler: the sections of the document register and their totals.
#include "acct/NAccountHandler.h"

#include <iterator>
#include <string>

#include "acct/DocKeys.h"
#include "acct/DocPicking.h"
#include "acct/DocRegHandler.h"
#include "acct/NAccountTree.h"
#include "app/Period.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"

namespace {

constexpr const char* kNames[] = {"UP_NODE", "NODE", "N_PP", "ROOT", "N_NAME"};
static_assert(std::size(kNames) == CNAccountHandler::kFieldCount);

}  // namespace

CNAccountHandler::CNAccountHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

void CNAccountHandler::BindFields() { BindFieldNames(kNames, m_fields); }

bool CNAccountHandler::FillResults(int first, int last) {
  if (!m_pTable) return false;
  CTableUseScope scope;
  scope.Add(kTotalsBase, 1);
  scope.Add(kBase, 2);
  scope.Add(CDocRegHandler::kBase, 2);
  if (!scope.Open(false)) return false;
  CDbTable& totals = *GetTable(kTotalsBase);
  CDbTable& sections = *m_pTable;
  CDbTable& entries = *GetTable(CDocRegHandler::kBase);
  auto* tree = dynamic_cast<CNAccountTree*>(sections.m_pTreeSource);
  if (!tree) return false;

  if (first < 0) first = g_pPeriod ? g_pPeriod->m_firstMonth : 1;
  if (last < 0) last = g_pPeriod ? g_pPeriod->m_lastMonth : 12;
  if (last < first) last = first;
  // A month outside the year would read every entry of the section.
  if (first < 1 || last > 12) return false;
  // A shared base refuses Zap: its rows go one by one, so that a second
  // run never appends a second set of totals.
  if (!EmptyWorkBase(&totals)) return false;

  const int entrySum = entries.FieldIndex("D_SUM");
  sections.ClearRelations();
  for (sections.GoTop(false); !sections.IsEof(); sections.Skip(1, false)) {
    if (sections.IsDeleted()) continue;
    const std::string node = sections.GetFieldRaw(FieldNumber(NODE));
    if (!totals.AppendBlank()) return false;
    totals.SetFieldText(kTotalNode, node);
    double sum = 0;
    for (int m = first; m <= last; ++m) {
      const std::string prefix = node + FormatPeriodKey(0, m, 0);
      for (bool found = entries.Seek(prefix, false); found && !entries.IsEof() && entries.KeyMatches(prefix);
           entries.Skip(1, false))
        if (!entries.IsDeleted()) sum += entries.GetFieldDouble(entrySum);
    }
    totals.SetFieldDouble(kTotal, sum);
    if (!totals.Commit()) return false;
  }
  sections.SetRelation("NODE", kTotalsBase);
  sections.GoTop();
  const bool ok = tree->SumTree();
  sections.GoTop();
  return ok;
}
