/*
 * Gives a window the neutral behaviour that a derived view changes in parts, as CValueListView
 * does with CanShow and OnFrameCreated. Permission slots answer true and let the window go on,
 * while slots that would take work over from it, such as HandleCommand and LoadRow, answer false.
 * Apart from CanGoIn the defaults read no state, so they need no owner.
 */
#include "wnd/ViewHandler.h"

#include "wnd/WndBase.h"

bool CViewHandler::CanShow(int) { return true; }
bool CViewHandler::CanReopen() { return true; }
int CViewHandler::FilterAction(int action) { return action; }
bool CViewHandler::AddRecord(bool, int*) { return true; }
bool CViewHandler::WarnReadOnly() { return true; }
bool CViewHandler::CanDelete() { return true; }
bool CViewHandler::AfterAdd(bool) { return true; }
void CViewHandler::RowChanged() {}
void CViewHandler::GetStatusText(std::string&) {}
bool CViewHandler::AcceptRecord() { return true; }
bool CViewHandler::BeforeReload() { return true; }
bool CViewHandler::AfterReload() { return true; }
bool CViewHandler::CanReload() { return true; }
void CViewHandler::OnPrepared(CValue*) {}
bool CViewHandler::AdjustCaption(std::string&) { return true; }
bool CViewHandler::CanDeleteRow(bool*) { return true; }
void CViewHandler::OnClose() {}
// The null test comes first, so a behaviour without an owner answers false; inner window number 0
// means there is none.
bool CViewHandler::CanGoIn() { return m_pOwner && m_pOwner->m_innerWindow != 0; }
void CViewHandler::GetDisplayValue(int, CValue*) {}
void CViewHandler::OnColumn(int, CValue*, CValue*, bool) {}
bool CViewHandler::CanShowPopup(int) { return true; }
bool CViewHandler::HandleCommand(int) { return false; }
void CViewHandler::AfterCommand(int) {}
int CViewHandler::GetChoiceAction() { return 0; }
bool CViewHandler::CanEdit(bool) { return true; }
void CViewHandler::OnEndEdit() {}
void CViewHandler::OnShown() {}
void CViewHandler::OnFrameCreated() {}
bool CViewHandler::SwitchPanel() { return false; }
void CViewHandler::OnChildClosed() {}
void CViewHandler::OnIdleUpdate() {}
bool CViewHandler::LoadRow(bool) { return false; }
