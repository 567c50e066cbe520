// CDeclHandler: calculating every declaration at once.
#include "acct/DeclHandler.h"

#include <string>

#include "acct/AcctSettings.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/RepFormTree.h"
#include "platform/Text.h"

namespace {

// The declaration's root key: position 1 of the list's record.
constexpr int kListRoot = 1;

}  // namespace

CDeclHandler::CDeclHandler(CDbTable* table) : CRepFormHandler(table) {
  m_secondBase = kRefsBase;
  m_resultBase = kResultBase;
  m_writeSecond = true;
}

// The value is dropped: the base method gets the trimmed key with 0.
void CDeclHandler::PutResult(std::string_view key, double) {
  CRepFormHandler::PutResult(plat::Trim(key), 0);
}

bool CDeclHandler::Evaluate() {
  CRepFormTree* tree = Tree();
  if (!tree || !m_pTable) return false;
  CTableUseScope scope;
  scope.Add(kBase, 2);
  scope.Add(kResultBase, 1, true);
  scope.Add(kListBase, 1);
  m_writeSecond = AcctSettingLogical(AcctSetting::Ctrl_Talm);
  // Reset at each run, so that NO_RCNTS counts only while the references are written.
  m_problemsOnly = false;
  if (m_writeSecond) {
    scope.Add(kRefsBase, 1, true);
    m_problemsOnly = AcctSettingLogical(AcctSetting::NO_RCNTS);
  }
  if (!scope.Open(false)) return false;
  if (!tree->m_fieldsBound) BindFields();
  if (!Results()) return false;
  // Cleared before the walks, so that a flag left by an earlier run does not open the references
  // window.
  m_secondWritten = false;
  if (!EmptyResults()) return false;

  CDbTable& list = *GetTable(kListBase);
  CDbTable& results = *Results();
  CDbTable& decl = *m_pTable;
  CRepFormWalkScope walk(*tree, CRepFormTree::kModeCalculateResult);
  list.SetOrder(0);
  bool ok = true;
  for (list.GoTop(false); ok && !list.IsEof(); list.Skip(1, false)) {
    if (list.IsDeleted()) continue;
    const std::string root = list.GetFieldRaw(kListRoot);
    const long listRecord = list.GetRecNo();
    // CUR_DOC follows the declaration being calculated and holds the last one reached when the run
    // ends.
    SetAcctSetting(AcctSetting::CUR_DOC, CValue(root));
    m_rootKey = root;
    CValue rez(0L);
    {
      CRepFormDocScope doc(*this, std::string(plat::TrimRight(root)));
      ok = tree->Walk(root, &rez);
    }
    // The walk hands back the record of the "REZ" node in rez; 0 means that there is none, and no
    // row is copied.
    const long rezRecord = rez.Deref().IsNumber() ? static_cast<long>(rez.Deref().GetNumber()) : 0;
    if (ok && rezRecord > 0) {
      decl.GoTo(rezRecord, true);
      if (SeekResult(decl.GetFieldRaw(FieldNumber(NODE)))) {
        // The row is taken before AppendBlank, which moves to the new record; the copy then
        // differs from it in its key alone.
        const std::string row = results.GetBuffer();
        if (results.AppendBlank()) {
          results.SetBuffer(row);
          results.SetFieldText(kResKey, root);
          results.Commit();
        }
      }
    }
    // The walk may have moved base 44, so the list returns to its own record before Skip.
    list.GoTo(listRecord, false);
  }
  // The first walk that fails ends the loop; the rows of the declarations before it remain.
  return ok;
}
