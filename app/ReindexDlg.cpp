#include "app/ReindexDlg.h"

#include "app/SystemApp.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "db/BaseRegister.h"
#include "db/TableRegistry.h"
#include "platform/FileLock.h"
#include "platform/Path.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Ui.h"

bool CReindexDlg::DoModal() {
  OnInitDialog();
  plat::Ui().RunProgressBox(m_caption, "", [this](plat::IProgressBox& box) {
    m_pBox = &box;
    box.SetStep(1);
    OnRunCommand();
    m_pBox = nullptr;
  });
  return m_done;
}

void CReindexDlg::OnInitDialog() {
  if (m_pRegister)
    m_caption = plat::LoadString(kMsgReindexCaption);
  else if (m_updateChoice != 0)
    m_caption = plat::LoadString(kMsgUpdateCaption);
}

void CReindexDlg::OnRunCommand() {
  if (m_running) return;
  m_running = true;
  m_done = false;
  if (m_pRegister)
    ReindexOpenBases();
  else if (m_updateChoice != 0)
    m_done = RunUpdate();
  m_running = false;
}

void CReindexDlg::SetCaption(std::string_view caption) {
  m_caption = std::string(caption);
  if (m_pBox) m_pBox->SetCaption(caption);
}

void CReindexDlg::SetText(std::string_view text) {
  if (m_pBox) m_pBox->SetText(text.substr(0, std::min<std::size_t>(text.size(), 255)));
}

void CReindexDlg::StepProgress() {
  if (m_pBox) m_pBox->StepProgress();
}

bool CReindexDlg::RunUpdate() {
  return g_pSystemApp && g_pSystemApp->UpdateBases(this, m_allOrganisations);
}

namespace {

// Rebuilds the indexes of the base on its file, opened for this station
// alone; false when it cannot be had so (its mark then stays).
bool Reindex(CDbTable& t, const std::string& file) {
  // Never a busy question at start-up: a file in use elsewhere waits for
  // the next start.
  if (t.m_readOnly || t.IsOpen() || plat::IsFileInUse(plat::DiskPath(file))) return false;
  if (!t.Open(file, t.m_alias, false, false, t.m_ownIndexCount)) return false;
  const bool ok = t.Select() && tbl::Reindex() != 0;
  t.Close();
  return ok;
}

}  // namespace

void CReindexDlg::ReindexOpenBases() {
  CBsReg& reg = *m_pRegister;
  if (!reg.IsOpen() || reg.m_openField < 0) return;
  const int order = reg.SetOrder(0);
  for (reg.GoTop(false); !reg.IsEof(); reg.Skip(1, false)) {
    const std::string file(plat::Trim(reg.GetFieldString(reg.m_nameField)));
    if (!reg.IsDeleted() && reg.GetLogical(reg.m_openField) && !file.empty()) {
      bool clear = true;
      if (FileExists(file)) {
        SetText(file);
        CDbTable* t = GetTable(reg.GetFieldInt(reg.m_idField));
        // A number without a table has nothing left to reindex.
        if (t && t->GetTableNumber() == reg.GetFieldInt(reg.m_idField)) clear = Reindex(*t, file);
      }
      if (clear) {
        reg.SetFieldInt(reg.m_openField, 0);
        reg.Commit(true);
      }
    }
    StepProgress();
    if (IsKeyPressed(plat::kVkEscape)) break;
  }
  reg.SetOrder(order);
}
