// The form window's slots of the window object: its menu, its commands,
// help, layout, building, refreshing and its current cell for the text
// window.
#include "forms/BlankWnd.h"

#include "core/Fonts.h"
#include "core/Units.h"
#include "forms/BlankViewPort.h"
#include "forms/PrintPreview.h"
#include "platform/FrameHost.h"
#include "wnd/Frame.h"

namespace {

constexpr int kFormPopup = 7;
constexpr int kCmdCellFirst = 33054;  // the cell commands that need a cell
constexpr int kCmdCellSecond = 33055;
constexpr int kHelpPreview = 65804;

}  // namespace

void CBlankWnd::ShowWindowMenu() {
  if (m_pFrame) m_pFrame->m_popupNumber = kFormPopup;
  ShowPopupMenu(kFormPopup);
  if (m_pFrame) m_pFrame->m_popupNumber = 0;
}

void CBlankWnd::UpdateCommand(bool& enabled, const CMenuCmd& entry) {
  if (m_pFrame && m_pFrame->m_popupNumber == kPreviewPopup) {
    // The preview's menu: the font is the linked window's only.
    if (entry.HasId(CMyPrev::kCmdFont)) enabled = enabled && m_linkedFont;
    return;
  }
  if (m_readOnly) {
    enabled = false;
    return;
  }
  if (entry.HasId(kCmdCellFirst) || entry.HasId(kCmdCellSecond)) {
    const CBlankCell* cell = GetRow(-1) ? GetRow(-1)->GetCell(m_curCol) : nullptr;
    enabled = cell && !cell->IsRowEnd();
  }
}

void CBlankWnd::OnPopupCommand(int id) {
  // The frame's routing hands the command to the view first.
  if (m_frame) plat::FrameHost().PostCommand(m_frame, id);
}

int CBlankWnd::GetHelpId() { return m_previewShown ? kHelpPreview : CWndBase::GetHelpId(); }

bool CBlankWnd::SaveLayout(bool keepForm) {
  // A form that could not be written is not reported saved.
  if (!keepForm && !Save(true)) return false;
  return CWndBase::SaveLayout(keepForm);
}

bool CBlankWnd::Build(bool full) {
  if (full) return BeginPrinting(false);
  CWndBase* linked = LinkedWindow();
  return linked && linked->Build(false);
}

void CBlankWnd::Refresh(bool repaint, bool rescale) {
  if (!m_pView) return;
  if (rescale) {
    plat::LogFont font;
    if (!TextToFont(m_fontText, font)) TextToFont("", font);
    FontHeightToTenthPoints(font, FormScreenDpiY());
    m_font = font;
    for (CBlankRow& row : m_rows)
      for (CBlankCell& cell : row.m_cells) cell.m_font = font;
    m_modified = true;
  }
  m_pView->UpdateCurrentCell(m_curRow, m_curCol);
  if (repaint || m_cellSelection) m_pView->Repaint();
  CWndBase::Refresh(repaint, false);
}

CBlankRow* CBlankWnd::GetRow(int n) {
  if (n == -1) n = m_curRow;
  if (n < 0 || n >= static_cast<int>(m_rows.size())) return nullptr;
  return &m_rows[static_cast<std::size_t>(n)];
}

bool CBlankWnd::GetCurrentCellText(std::string& out) {
  CBlankRow* row = GetRow(-1);
  CBlankCell* cell = row ? row->GetCell(m_curCol) : nullptr;
  if (!cell) return false;
  out = cell->m_text;
  return true;
}

bool CBlankWnd::SetCurrentCellText(const std::string& text) {
  CBlankRow* row = GetRow(-1);
  CBlankCell* cell = row ? row->GetCell(m_curCol) : nullptr;
  if (m_readOnly || !cell || cell->IsRowEnd()) return false;
  cell->m_text = text;
  cell->m_textChanged = 1;
  m_modified = true;
  return true;
}
