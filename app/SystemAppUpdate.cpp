// The first start, the question and the run of the database test or
// rebuild, the update of every organisation's bases year by year, and the
// reindex of the bases an earlier run left open.
//
// The update keeps these true:
// - files are converted only through CDbTable::UpgradeFiles, which keeps a
//   file's old set whole when its conversion fails;
// - a run that failed or was stopped is not reported as done, so the start
//   mode keeps asking;
// - the working period comes back whole, and no year folder is made.
#include <string>

#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/RegKeys.h"
#include "app/ReindexDlg.h"
#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/ChoiceBox.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/BaseRegister.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/UpdateRegisters.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Ui.h"

using namespace plat::literals;

namespace {

constexpr int kMsgFirstStart = 701;  // "Первый запуск программы"
constexpr int kMsgRegSys = 702;      // "REGSYS.DBF"
constexpr int kFirmsWindow = 9;
constexpr int kFirstStartHelp = 15;
constexpr int kFirstYear = 2001;
constexpr int kBasesRegister = 1;

// The working period as a whole, put back after the update has walked the
// years.
struct SavedPeriod {
  explicit SavedPeriod(const CPeriod& p)
      : date(p.m_date), start(p.m_start), end(p.m_end), savedStart(p.m_savedStart),
        savedEnd(p.m_savedEnd), year(p.m_year), month(p.m_month), quarter(p.m_quarter),
        first(p.m_firstMonth), last(p.m_lastMonth) {}
  void Restore(CPeriod& p) const {
    p.m_date = date;
    p.m_start = start;
    p.m_end = end;
    p.m_savedStart = savedStart;
    p.m_savedEnd = savedEnd;
    p.m_year = year;
    p.m_month = month;
    p.m_quarter = quarter;
    p.m_firstMonth = first;
    p.m_lastMonth = last;
  }
  CValue date, start, end, savedStart, savedEnd;
  int year, month, quarter, first, last;
};

std::string Year4(int year) { return plat::PadLeft(std::to_string(year), 4, '0'); }

// One record of BASES as the update reads it.
struct BaseRow {
  CDbTable* table = nullptr;
  int mode = 0;
  std::string filter;
  double version = 0;
};

bool ReadBaseRow(CDbTable& bases, int choice, BaseRow* row) {
  const int id = bases.GetFieldIntByName("BS_ID");
  if (!EvalCondition(bases.GetFieldStringByName("BS_INC"))) return false;
  row->mode = bases.GetFieldIntByName("BS_APP");
  if (row->mode >= 3 || id < 1 || id >= static_cast<int>(GetTableArray().size())) return false;
  row->table = GetTable(id);
  if (!row->table || row->table->GetTableNumber() != id) return false;
  if (choice == 2 && row->table->m_sharedWanted) return false;
  row->filter = bases.GetFieldStringByName("BS_UP");
  row->version = bases.GetFieldDoubleByName("BS_VER");
  return true;
}

}  // namespace

bool CSystemApp::TestRebuildBases(bool atStart, bool test) {
  CTableUseScope scope(CFirmRegHandler::kBase, 1);
  if (!scope.Open(false)) return false;
  CDbTable& firms = *GetTable(CFirmRegHandler::kBase);
  auto* firmHandler = dynamic_cast<CFirmRegHandler*>(firms.m_pHandler);
  CRegKeys keys;
  int readMode = m_startMode;
  keys.Open(m_profileName.c_str(), &readMode, false, nullptr);
  // A key that holds no "Setup" is open all the same, for the first start.
  if (!keys.IsOpen(CRegKeys::kSubKey) || !firmHandler) return false;

  if (m_startMode == kFirstStart) {
    firms.GoTop();
    const int pathField = firmHandler->FieldNumber(CFirmRegHandler::F_PATH);
    const std::string path(plat::Trim(firms.GetFieldString(pathField)));
    if (!path.empty() && FileExists(path + "\\" + plat::LoadString(kMsgRegSys)))
      m_startMode = kTestPending;
    if (m_startMode == kFirstStart) {
      // Only a data folder nobody has set yet is a new installation; a
      // folder that cannot be reached now keeps every password.
      if (path.empty()) {
        CTableUseScope users(CUserHandler::kBase, 1);
        CUserHandler* handler = CUserHandler::Get();
        if (handler && users.Open(false)) {
          CDbTable& u = *GetTable(CUserHandler::kBase);
          u.GoTop();
          if (!u.IsEof() && !handler->IsEmptyPassword(true) && handler->CheckPassword(true, nullptr))
            u.Commit(true);
        }
        const std::string work = SysVarText(SysVar::Sys_Dir) + "WORK";
        firms.SetFieldText(pathField, work);
        firms.SetFieldText(firmHandler->FieldNumber(CFirmRegHandler::F_WORK), work);
        firms.Commit(true);
      }
      SetSysVarText(SysVar::F_HEAD, plat::LoadString(kMsgFirstStart));
      SetSysVar(SysVar::N_FORM, CValue(kFirstStartHelp));
      OpenWindow(kFirmsWindow, nullptr, true);
      m_startMode = kNormalStart;
      keys.WriteSetup(m_startMode);
      return true;
    }
  }

  m_startMode = kTestPending;
  keys.WriteSetup(m_startMode);
  const std::string question =
      std::string(test ? "Тестирование"_w : "Перестройка"_w) + std::string(" Баз данных"_w);
  const int answer = ShowChoiceBox(question.c_str(), 0, 3, "Все Базы"_w, "Локальные Базы"_w,
                                   "Отменить"_w);
  if (answer == 1 || answer == 2) {
    CReindexDlg dialog;
    dialog.m_allOrganisations = atStart;
    dialog.m_test = test;
    dialog.m_updateChoice = answer;
    if (dialog.DoModal()) {
      m_startMode = kNormalStart;
      keys.WriteSetup(m_startMode);
    }
  } else if (!atStart) {
    m_startMode = kNormalStart;
    keys.WriteSetup(m_startMode);
  }
  return true;
}

bool CSystemApp::UpdateBases(CReindexDlg* dialog, bool allOrganisations) {
  CDbTable* firms = GetTable(CFirmRegHandler::kBase);
  auto* firmHandler = firms ? dynamic_cast<CFirmRegHandler*>(firms->m_pHandler) : nullptr;
  if (!firmHandler || !firms->IsOpen() || !dialog || !g_pPeriod) return false;
  CTableUseScope scope(kBasesRegister, 1);
  if (!scope.Open(false)) return false;
  CDbTable& bases = *GetTable(kBasesRegister);

  const std::string prefix = dialog->Caption() + " ";
  if (allOrganisations)
    firms->GoTop();
  else if (firmHandler->m_selected > 0)
    firms->GoTo(firmHandler->m_selected);
  CPeriod& period = *g_pPeriod;
  const SavedPeriod saved(period);
  const bool wasMono = SysVarLogical(SysVar::IsMono);
  g_DbUpdatingBases = true;

  bool ok = true;
  for (; ok && !firms->IsEof(); firms->Skip(1)) {
    const long record = firms->GetRecNo();
    SetSysVarLogical(SysVar::IsMono, false);
    const bool selected = firmHandler->SelectFirm();
    firms->GoTo(record);
    if (selected) {
      dialog->SetCaption(prefix + std::string(plat::TrimRight(CValue(*SysVarValue(SysVar::Firm)).Text())));
      CBsUpd registers;
      if (registers.Open(true)) {
        if (!dialog->m_test) {
          if (dialog->m_updateChoice == 1) registers.ClearOk(true);
          registers.ClearOk(false);
        }
        SetSysVarLogical(SysVar::IsMono, true);
        const std::string folder = SysVarText(SysVar::Net_Dir);
        for (bases.GoTop(false); ok && !bases.IsEof(); bases.Skip(1, false)) {
          BaseRow row;
          if (!ReadBaseRow(bases, dialog->m_updateChoice, &row)) continue;
          const long here = bases.GetRecNo();
          for (int y = saved.year + 1; ok && y >= kFirstYear; --y) {
            period.m_year = y;
            for (const char* tail : {"\\", ".TMP\\"}) {
              SetSysVarText(SysVar::Y_DIR, folder + Year4(y) + tail);
              ok = row.table->UpgradeFiles(row.version, &row.filter, row.mode, &registers, dialog);
              dialog->StepProgress();
              // From a command Esc stops the run; at start-up every
              // organisation is brought up to date.
              if (ok && !allOrganisations && IsKeyPressed(plat::kVkEscape)) ok = false;
              if (!ok) break;
            }
          }
          bases.GoTo(here, false);
        }
        OnBasesUpdated();
      }
    }
    if (!allOrganisations) break;
  }

  SetSysVarLogical(SysVar::IsMono, wasMono);
  g_DbUpdatingBases = false;
  saved.Restore(period);
  period.SetYearDir(false);
  return ok;
}

void CSystemApp::ReindexOpenBases() {
  if (!g_pBsReg) return;
  CReindexDlg dialog;
  dialog.m_pRegister = g_pBsReg;
  dialog.DoModal();
}
