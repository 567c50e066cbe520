// The frame host's entries and the slots whose base behaviour is a neutral
// answer (the derived windows and the window actions give them their work).
#include "wnd/WndBase.h"

#include "core/Evaluator.h"
#include "wnd/ViewHandler.h"

void CWndBase::OnFrameClose() {
  // The frame closes (the user's doing or ours): the window closes with it,
  // and the frame is not closed a second time.
  m_frameClosing = true;
  Close();
  if (m_frame) {
    // A window that stays open (the panel) lets go of the frame alone.
    ApplyMenuStates(false);
    m_frame = 0;
    m_pFrame = nullptr;
  }
  m_frameClosing = false;
}

bool CWndBase::RunWithWindow(CCodeArray& code, CValue* result) {
  CValue window(this);
  CValue scratch;
  return EvalCode(code, result ? result : &scratch, 1, &window);
}

int CWndBase::LoadMoreRows(int) { return 0; }
void CWndBase::UpdateCommand(bool&, const CMenuCmd&) {}
void CWndBase::OnPopupCommand(int) {}
bool CWndBase::FindValue(const std::string&, bool, bool, int*) { return false; }
bool CWndBase::ReplaceValue(const std::string&, const std::string&, bool, int*) { return false; }
bool CWndBase::Reload(const CValue*, bool, bool) { return true; }
bool CWndBase::Build(bool) { return false; }
void CWndBase::GetContentRect(plat::Rect&) {}
int CWndBase::SaveLevel(int) { return 0; }
void CWndBase::RestoreLevel(int) {}
short CWndBase::SetPrintScale(double) { return 0; }
std::unique_ptr<CBusyScope> CWndBase::BeginBusy(bool) { return nullptr; }
void CWndBase::Refresh(bool, bool) { m_statusUpdate = true; }

int CWndBase::SetCurrentRow(int row) {
  const int previous = m_curRow;
  m_curRow = row;
  return previous;
}

bool CWndBase::GoIn() { return HasRows() && OpenLinked(); }

bool CWndBase::GoOut() {
  Close();
  return true;
}

void CWndBase::ExtraAction(int) {}
bool CWndBase::IsRowSelected(int) { return false; }
void CWndBase::SelectRow(int) {}
void CWndBase::UnselectRow(int) {}
void CWndBase::GetCopyText(std::string&) {}
void CWndBase::PasteText(const std::string&) {}
void CWndBase::EditValue(bool) {}
bool CWndBase::AddRows(int, bool, bool, bool) { return false; }
bool CWndBase::DeleteCurrentRow(int*, int*) { return false; }
void CWndBase::GetRowValues(CValue&) {}
