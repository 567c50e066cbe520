/*
 * Makes the current row of the register the working organisation. SelectFirm needs the table open
 * for the whole of Select and opens it itself when necessary. Select then works in stages:
 * folders, defaults in the row, system variables. Since the folders come first, a folder that
 * fails leaves the later stages undone.
 */
#include "app/FirmRegHandler.h"

#include "app/SystemApp.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

// The names follow the order of the Field enum, which indexes m_fields; the assertion checks their
// number but not their order.
constexpr const char* kFields[] = {"F_PATH", "F_NAME", "F_BOSS", "F_TEL",
                                   "F_FAX", "F_ADDRESS", "F_TWO", "F_WORK"};
static_assert(std::size(kFields) == CFirmRegHandler::kFieldCount);

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Makes the folder; a failure is shown with the folder's name.
bool MakeFolder(const std::string& folder) {
  if (MakeDirsForPath(folder)) return true;
  ShowMessage(plat::LoadTemplate(kMsgFolderNotMade, {folder}));
  return false;
}

}  // namespace

CFirmRegHandler::CFirmRegHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

void CFirmRegHandler::BindFields() { BindFieldNames(kFields, m_fields); }

bool CFirmRegHandler::SelectFirm() {
  if (m_pTable && m_pTable->IsOpen()) return Select();
  CTableUseScope scope;
  scope.Add(kBase, 1, true);
  if (!scope.Open(false, false, false)) return false;
  return Select();
}

bool CFirmRegHandler::Select() {
  CDbTable& t = *m_pTable;
  auto text = [&](Field f) { return std::string(plat::Trim(t.GetFieldString(FieldNumber(f)))); };
  std::string data = text(F_PATH), work = text(F_WORK);
  const bool fillPath = data.empty();
  if (fillPath) data = SysVarText(SysVar::Sys_Dir) + "WORK";
  const std::string fill = data;
  data = WithBackslash(data);
  work = work.empty() ? data : WithBackslash(work);
  if (!MakeFolder(data) || !MakeFolder(work)) return false;
  if (fillPath) {
    t.SetFieldText(FieldNumber(F_PATH), fill);
    t.SetFieldText(FieldNumber(F_WORK), fill);
    t.Commit();
  }
  SetSysVarText(SysVar::Net_Dir, data);
  SetSysVarText(SysVar::Work_Dir, work);
  const std::string two = text(F_TWO);
  SetSysVarLogical(SysVar::IsTwo, !two.empty());
  // An organisation without a second folder must not keep the previous one's.
  SetSysVarText(SysVar::Two_Dir, two.empty() ? std::string() : WithBackslash(two));
  SetSysVar(SysVar::Firm, t.GetFieldValue(FieldNumber(F_NAME)));
  CValue row;
  t.RecordArray(&row, 0, false, 0);
  for (int i = 0; i < row.ArrayCount(); ++i) {
    CValue* item = row.ArrayItem(i);
    if (!item->IsText()) continue;
    const std::string trimmed(plat::TrimRight(item->TextView()));
    item->SetText(std::string_view(trimmed));
  }
  SetSysVar(SysVar::A_Firm, row);
  // The variables are complete by now, so the application can read the new organisation from them
  // when it is told.
  if (g_pSystemApp) g_pSystemApp->OnDatabaseOpened();
  m_selected = t.GetRecNo();
  return true;
}
