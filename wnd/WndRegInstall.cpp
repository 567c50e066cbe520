// Installing a windows register delivered as FRSRC.DBF in the program folder.
#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "wnd/WndRegHandler.h"

namespace {

// The layout fields the user may have changed, carried over from the old
// register into the new one.
constexpr CWndRegHandler::Field kLayout[] = {
    CWndRegHandler::W_TITLE,   CWndRegHandler::W_TOP,      CWndRegHandler::W_HEADH,
    CWndRegHandler::W_ISHEAD,  CWndRegHandler::W_FOOTH,    CWndRegHandler::W_ISFOOT,
    CWndRegHandler::W_ROWH,    CWndRegHandler::W_LEFT,     CWndRegHandler::W_BOTTOM,
    CWndRegHandler::W_RIGHT,   CWndRegHandler::W_GRIDCLR,  CWndRegHandler::W_CURCLR,
    CWndRegHandler::W_PANCOLOR, CWndRegHandler::W_BKCOLOR, CWndRegHandler::W_TXTSLT,
    CWndRegHandler::W_BKSLT,   CWndRegHandler::W_TXTDEL,   CWndRegHandler::W_BKDEL,
    CWndRegHandler::W_TXTFIX,  CWndRegHandler::W_BKFIX,    CWndRegHandler::W_FONT,
    CWndRegHandler::W_ASIZE,   CWndRegHandler::W_AWT};

// The program folder, never the process's current one.
std::string ProgramFolder() {
  const int index = EvalFindVar("Sys_Dir");
  if (index < 0) return "";
  CSymbol* sym = EvalGetVar(index);
  return sym && sym->value.Deref().IsText() ? sym->value.Deref().String() : std::string();
}

// Writes the layout of base 6's records into the records of the new register.
void CarryLayouts(CDbTable& reg, CDbTable& fresh) {
  const int freshId = fresh.FieldIndex("W_ID");
  if (freshId < 0) return;
  for (fresh.GoTop(false); !fresh.IsEof(); fresh.Skip(1, false)) {
    // The first record of the number holds the layout, whatever its W_INC.
    if (!reg.Seek(fresh.GetFieldRaw(freshId))) continue;
    for (CWndRegHandler::Field f : kLayout) {
      const char* name = CWndRegHandler::kNames[f];
      const int from = reg.FieldIndex(name), to = fresh.FieldIndex(name);
      CValue v;
      if (from >= 0 && to >= 0 && reg.GetField(from, &v)) fresh.PutField(to, &v);
    }
    fresh.Commit();
  }
}

}  // namespace

bool CWndRegHandler::InstallNewRegister() {
  const std::string folder = ProgramFolder();
  if (folder.empty() || !m_pTable) return true;
  const std::string source = folder + "FRSRC";
  if (!FileExists(source + ".DBF")) return true;
  const int indexes = m_pTable->m_ownIndexCount;
  const std::string target = m_pTable->GetFilePath(0);
  if (target.empty()) return true;
  const bool haveRegister = FileExists(target + ".DBF");
  // Nothing is touched until the whole new set is there.
  const std::string missing = CDbTable::MissingTableFile(source, indexes);
  if (!missing.empty()) {
    ShowMessage(plat::LoadTemplate(kMsgNotFound, {missing}));
    return haveRegister;
  }
  if (!haveRegister) return CDbTable::ReplaceTableFiles(source, indexes, target);
  {
    CTableUseScope scope(kBase, 1);
    if (!scope.Open(false)) return true;
    CDbTable fresh;
    if (!fresh.Open(source + ".DBF", "FSRC", false, false, indexes)) return true;
    CarryLayouts(*m_pTable, fresh);
    fresh.Close();
  }
  // A switch that fails (a file held open, a rename refused) leaves the old
  // register whole; the new one waits for the next start.
  CDbTable::ReplaceTableFiles(source, indexes, target);
  return true;
}
