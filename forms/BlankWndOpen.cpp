// The form window's life: preparing (loading the form, its entry code, the
// link to the window it prints, the printer fit), closing, saving, loading
// again and refreshing the values.
#include <memory>

#include "app/DocNumHandler.h"
#include "app/ProcessingWindow.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/FrameHost.h"
#include "platform/Literal.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kMsgChangedAsk = 762;  // "%s был изменен и не записан\n Записать?"
constexpr int kRunFormsExport = 32800;
constexpr const char* kFormCounter = "BLK";
constexpr char kFixedMark = '*';

// The print options a form window keeps while it is open.
constexpr SysVar kSavedPrintVars[] = {SysVar::Copy_Print, SysVar::Min_Page, SysVar::Is_Tree,
                                      SysVar::Print_Nxt};

CValue SysVarCopy(SysVar v) {
  const CValue* value = SysVarValue(v);
  CValue copy;
  if (value) copy.Assign(value->Deref());
  return copy;
}

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }

}  // namespace

CWndBase* CBlankWnd::LinkedWindow() const {
  return m_pLinked && m_pLinked->m_open ? m_pLinked : nullptr;
}

bool CBlankWnd::RunFormCode(const std::string& code, CValue* result) {
  CQuietEvalErrors quiet;
  CProcessingWindow processing(LinkedWindow());
  CValue window(this);
  CValue scratch;
  return EvalText(code, result ? result : &scratch, 1, &window);
}

bool CBlankWnd::Prepare(int mode) {
  if (!CWndBase::Prepare(mode)) return false;
  m_prepared = false;
  m_onPlace = false;
  m_rtfOutput = false;
  m_repeatHeight = 0;
  m_statusMode = 0;
  m_curRow = 0;
  m_curCol = 0;
  m_modified = false;

  CBlankHeadHandler* heads = BlankHeads();
  if (!heads || !heads->LoadBlank(*this)) return false;
  if (m_rows.empty()) InsertRows(false, false, false, 0);
  // The default row of an empty form is no edit.
  m_modified = false;

  m_savedPrintVars.MakeArray(0);
  for (SysVar v : kSavedPrintVars) m_savedPrintVars.ArrayAdd(SysVarCopy(v));

  m_pLinked = m_pCaller ? m_pCaller->m_pCaller : nullptr;
  CWndBase* linked = LinkedWindow();
  SetSysVar(SysVar::PFrame, linked ? CValue(linked) : CValue());
  if (linked) {
    m_linkedRow = linked->m_curRow;
    m_linkedCol = linked->m_curCol;
  }

  m_currentPage = 0;
  m_pageVars.MakeArray(0);
  SetSysVarLogical(SysVar::Save_Vars, false);
  SetSysVar(SysVar::DopTbl, CValue(0));
  SetSysVarLogical(SysVar::KeepFoot, true);

  if (!m_entryCode.empty()) {
    SetSysVarLogical(SysVar::Stop, false);
    CValue result(true);
    if (linked) linked->m_formEntryRunning = true;
    const bool ran = RunFormCode(m_entryCode, &result);
    if (linked) linked->m_formEntryRunning = false;
    m_onPlace = SysVarLogical(SysVar::OnPlace);
    SetSysVarLogical(SysVar::OnPlace, false);
    m_repeatHeight = std::max(0, SysVarInt(SysVar::BSize)) * 100;
    SetSysVar(SysVar::BSize, CValue(0));
    const CValue& r = result.Deref();
    const bool refused = ran && r.Type() == VT_LOGICAL && !r.GetLogical();
    const bool exporting = g_pSystemApp && g_pSystemApp->m_printRunState == kRunFormsExport;
    if (refused && !exporting) {
      for (int i = 0; i < m_savedPrintVars.ArrayCount(); ++i)
        SetSysVar(kSavedPrintVars[i], *m_savedPrintVars.ArrayItem(i));
      SetSysVar(SysVar::PFrame, CValue());
      m_pLinked = nullptr;
      return false;
    }
  }

  if (auto* table = dynamic_cast<CTblWnd*>(linked); table && IsTableKind(linked->m_kind))
    table->m_addWndNumber = static_cast<std::uint8_t>(SysVarInt(SysVar::DopTbl));
  SetSysVar(SysVar::DopTbl, CValue(0));

  m_keepPageVars = SysVarLogical(SysVar::Save_Vars);
  if (m_keepPageVars) {
    CValue vars;
    StoreVars(vars);
    m_pageVars.ArrayAdd(vars);
  }

  if (plat::Printer().HasPrinter()) {
    SetupPrinter();
    FitToPrinter(plat::Printer().Geometry());
  }

  m_prepared = true;
  m_selCount = 0;
  m_selectedCells = 0;
  m_cellSelection = false;
  if (m_pCaller) m_readOnly = m_pCaller->m_readOnly;
  return true;
}

bool CBlankWnd::OfferSave() {
  if (!m_modified || m_readOnly) return true;
  const std::string text = plat::LoadTemplate(kMsgChangedAsk, {std::string("Бланк"_w)});
  if (!AskYesNo(text, 0, true)) return true;
  return Save(true);
}

void CBlankWnd::Close() {
  if (m_closing) return;
  // A text window open over a cell writes its text back first.
  if (m_pChild) m_pChild->Close();
  if (m_prepared) {
    // Asked before anything is given back, so that a window the user keeps
    // open after a failed save is still whole.
    const bool saved = OfferSave();
    const bool exiting = g_pSystemApp && g_pSystemApp->m_exiting;
    if (!saved && m_userClosing && m_open && !exiting) return;
    if (CWndBase* linked = LinkedWindow()) {
      linked->RestoreLevel(1);
      linked->m_curCol = m_linkedCol;
      linked->SetCurrentRow(m_linkedRow);
      linked->ClearLevels();
    }
    if (!m_exitCode.empty()) RunFormCode(m_exitCode, nullptr);
    for (int i = 0; i < m_savedPrintVars.ArrayCount(); ++i)
      SetSysVar(kSavedPrintVars[i], *m_savedPrintVars.ArrayItem(i));
    m_prepared = false;
  }
  SetSysVar(SysVar::PFrame, CValue());
  m_pLinked = nullptr;
  CWndBase::Close();
}

bool CBlankWnd::QueryFrameClose() {
  if (!m_open) return true;
  // Closing the window closes its frame too; a window that stays open keeps it.
  m_userClosing = true;
  Close();
  m_userClosing = false;
  return false;
}

bool CBlankWnd::Reopen() {
  if (m_open && m_prepared) OfferSave();
  return CWndBase::Reopen();
}

std::string CBlankWnd::NextFormCode() {
  CDbTable* heads = GetTable(CBlankHeadHandler::kBase);
  CBlankHeadHandler* handler = BlankHeads();
  if (!heads || !handler || m_code.empty()) return m_code;
  const int codeField = handler->FieldNumber(CBlankHeadHandler::CODE);
  if (codeField < 0) return m_code;
  const int width = heads->GetFields()[static_cast<std::size_t>(codeField)].len;
  {
    // The counters' base is taken as it is: a missing file is not offered.
    CTableUseScope counters(CDocNumHandler::kBase, 1);
    if (counters.Open(false)) {
      CDbTable* t = GetTable(CDocNumHandler::kBase);
      auto* numbers = t ? dynamic_cast<CDocNumHandler*>(t->m_pHandler) : nullptr;
      CValue next;
      if (numbers && numbers->NextNumber(kFormCounter, &next, nullptr, nullptr,
                                         std::string(1, kFixedMark), heads, width, 1, true, ""))
        return next.Deref().String();
    }
  }
  // Without a number the mark takes the place of the first character, unless
  // another form has that code: its rows would be mixed with these.
  const std::string fallback = kFixedMark + m_code.substr(1);
  if (BlankOtherHeader(*heads, codeField, fallback, m_headerRecord)) return m_code;
  return fallback;
}

bool CBlankWnd::Save(bool renumber) {
  if (!m_modified || m_headerRecord == 0 || m_readOnly) return true;
  plat::WaitCursor wait;
  const std::string own = m_code;
  if (renumber && SysVarLogical(SysVar::FixBlanks) && !m_code.empty() && m_code[0] != kFixedMark)
    m_code = NextFormCode();
  CBlankHeadHandler* heads = BlankHeads();
  if (!heads || !heads->SaveBlank(*this)) {
    // The header keeps the code it had; the next save draws again.
    m_code = own;
    return false;
  }
  m_modified = false;
  return true;
}

bool CBlankWnd::Reload(const CValue*, bool, bool runInit) {
  if (!m_entryCode.empty() && runInit) {
    if (!m_exitCode.empty()) RunFormCode(m_exitCode, nullptr);
    RunFormCode(m_entryCode, nullptr);
  }
  {
    plat::WaitCursor wait;
    for (CBlankRow& row : m_rows) row.Evaluate();
  }
  if (runInit) SetPage(1);
  Refresh(true, false);
  return true;
}
