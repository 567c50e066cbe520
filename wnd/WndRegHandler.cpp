/*
 * Moves a window's description between its register record and the window object. BindFields turns
 * the names in kNames into field indexes, and the reads and writes here reach the record through
 * them by way of F. Reading finds the record, fills the window and keeps the record number in
 * m_regRecord; writing goes back to that number without a new search, so a window has to be read
 * before it can be written. The table's current record is shared state: the layout variants carry
 * on at the record where ReadWindow or WriteWindow left the table, then turn to the columns.
 */
#include "wnd/WndRegHandler.h"

#include "core/Evaluator.h"
#include "core/Fonts.h"
#include "core/Units.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/SysColors.h"
#include "platform/Text.h"
#include "wnd/ColRegHandler.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"

// The order must match enum Field entry for entry, because BindFields stores the index of the i-th
// name under the i-th Field. Two names swapped here would compile and silently exchange two fields
// of the window.
const char* const CWndRegHandler::kNames[kCount] = {
    "W_ID",      "W_INC",    "W_HEAD",   "W_TITLE",  "W_PROMPT",  "W_INIT",    "W_KEY",
    "W_BHEAD",   "W_BIN",    "W_BOUT",   "W_BADD",   "W_BAPOST",  "W_BPOST",   "W_BDEL",
    "W_BDISP",   "W_INWIND", "W_SAFETY", "W_BKCOLOR", "W_PANCOLOR", "W_BKSLT",  "W_TXTSLT",
    "W_TOP",     "W_LEFT",   "W_RIGHT",  "W_BOTTOM", "W_BASES",   "W_FONT",    "W_BKDEL",
    "W_TXTDEL",  "W_BKFIX",  "W_TXTFIX", "W_ISFOOT", "W_ISHEAD",  "W_VSCROLL", "W_HEADH",
    "W_FOOTH",   "W_ROWH",   "W_ASIZE",  "W_TTYPE",  "W_GRIDCLR", "W_CURCLR",  "W_START",
    "W_MENU",    "W_BRESET", "W_MOVE",   "W_HELP",   "W_CONTEXT", "W_BLK",     "W_BFIRST",
    "W_SAF",     "W_AWT",    "W_SYS"};

// Until BindFields has run, each index holds -1, which is no field's position.
CWndRegHandler::CWndRegHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CWndRegHandler::BindFields() {
  for (int i = 0; i < kCount; ++i) m_fields[static_cast<std::size_t>(i)] = wreg::ToShort(BindField(kNames[i]));
}

CWndRegHandler* CWndRegHandler::Get() {
  CDbTable* t = GetTable(kBase);
  // The cast also gives null when the table's handler is of another class.
  return t ? dynamic_cast<CWndRegHandler*>(t->m_pHandler) : nullptr;
}

// Seeks the first record of the key and walks on in index order to the first one whose W_INC
// holds. With three records under one key whose conditions give false, true, true, it stops on the
// second. The table stays on the record found, and ReadWindow relies on that; after false the
// position may have moved as well.
bool CWndRegHandler::FindDescription(int number) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  const std::string key = wreg::WindowKey(number);
  if (!t.Seek(key)) return false;
  // The key is compared at each step because Skip runs on into the records of the next window.
  while (!t.IsEof() && wreg::Text(t, F(W_ID)) == key) {
    if (EvalCondition(wreg::Text(t, F(W_INC)))) return true;
    t.Skip();
  }
  return false;
}

namespace {
// A stored 0 stands for "no colour chosen" and gives the system colour, so these fields cannot ask
// for colour value 0 itself. Fields read without this helper keep 0 as it is.
std::uint32_t ColourOr(CDbTable& t, int field, int sysIndex) {
  const auto c = static_cast<std::uint32_t>(wreg::Number(t, field));
  return c == 0 ? plat::SysColor(sysIndex) : c;
}
}  // namespace

// Returns false before touching the window when no description is found. On success the table is
// still on the record, which ReadWindowLayout needs for the remaining fields.
bool CWndRegHandler::ReadWindow(CWndBase* window) {
  if (!window || !FindDescription(window->m_number)) return false;
  CDbTable& t = *m_pTable;
  CWndBase& w = *window;
  // WriteWindow returns to this record by number and takes 0 to mean that the window was never
  // read.
  w.m_regRecord = static_cast<int>(t.GetRecNo());
  w.m_heading = wreg::Text(t, F(W_HEAD));
  w.m_captionBar = wreg::Logical(t, F(W_TITLE));
  w.m_prompt = wreg::Text(t, F(W_PROMPT));
  const std::pair<Field, CCodeArray*> blocks[] = {
      {W_INIT, &w.m_initCode},   {W_KEY, &w.m_keyCode},         {W_BHEAD, &w.m_headCode},
      {W_BIN, &w.m_inCode},      {W_BOUT, &w.m_outCode},        {W_BADD, &w.m_addCode},
      {W_BPOST, &w.m_postCode},  {W_BAPOST, &w.m_afterAddCode}, {W_BDEL, &w.m_delCode},
      {W_BDISP, &w.m_dispCode},  {W_BRESET, &w.m_resetCode},    {W_BFIRST, &w.m_firstCode}};
  // A new code block needs a Field, its name in kNames and a pair in the list above; this loop
  // does the rest.
  for (const auto& [field, code] : blocks) EvalCompileBlock(wreg::Text(t, F(field)), *code);
  w.m_innerWindow = wreg::ToByte(wreg::Number(t, F(W_INWIND)));
  w.m_regReadOnly = wreg::Logical(t, F(W_SAFETY));
  // m_readOnly is the flag DeleteRows tests; m_regReadOnly holds the register's own answer beside
  // it.
  w.m_readOnly = w.m_regReadOnly;
  w.m_movable = wreg::Logical(t, F(W_MOVE));
  w.m_bkColor = ColourOr(t, F(W_BKCOLOR), plat::kColorWindow);
  w.m_textColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_PANCOLOR)));
  w.m_bkSelColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_BKSLT)));
  w.m_txtSelColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_TXTSLT)));
  w.m_bkFixColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_BKFIX)));
  w.m_txtFixColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_TXTFIX)));
  w.m_gridColor = ColourOr(t, F(W_GRIDCLR), plat::kColorBtnFace);
  w.m_bkDelColor = ColourOr(t, F(W_BKDEL), plat::kColorGrayText);
  w.m_txtDelColor = static_cast<std::uint32_t>(wreg::Number(t, F(W_TXTDEL)));
  // The order is left, top, right, bottom, unlike the enum, where W_TOP comes first. The values
  // stay in tenths of a millimetre until ScaleToScreen converts them.
  w.m_rect = {wreg::Number(t, F(W_LEFT)), wreg::Number(t, F(W_TOP)), wreg::Number(t, F(W_RIGHT)),
              wreg::Number(t, F(W_BOTTOM))};
  w.SetBases(plat::TrimLeft(wreg::Text(t, F(W_BASES))));
  w.SetMenuStates(plat::TrimLeft(wreg::Text(t, F(W_MENU))));
  // A font text that does not parse is kept for writing back; the window
  // uses the default font meanwhile.
  w.m_fontText = wreg::Text(t, F(W_FONT));
  if (!TextToFont(w.m_fontText, w.m_font)) TextToFont("", w.m_font);
  w.m_autosize = wreg::Logical(t, F(W_ASIZE));
  w.m_vScroll = wreg::Logical(t, F(W_VSCROLL));
  w.m_widthOnlyAutosize = wreg::Logical(t, F(W_AWT));
  w.m_helpTopic = wreg::Logical(t, F(W_HELP));
  w.m_formsNumber = wreg::ToByte(wreg::Number(t, F(W_BLK)));
  const int rights = wreg::Number(t, F(W_SAF));
  // Without a number of its own in W_SAF the window uses its window number: window 12 with 0 gets
  // 12, with 7 it gets 7.
  w.m_rightsNumber = wreg::ToShort(rights == 0 ? w.m_number : rights);
  w.m_windowMenu = wreg::ToShort(wreg::Number(t, F(W_CONTEXT)));
  w.m_system = wreg::Logical(t, F(W_SYS));
  return true;
}

bool CWndRegHandler::ReadWindowLayout(CTblWnd* window) {
  if (!ReadWindow(window)) return false;
  CDbTable& t = *m_pTable;
  window->m_footShown = wreg::Logical(t, F(W_ISFOOT));
  window->m_headShown = wreg::Logical(t, F(W_ISHEAD));
  window->m_headHeight = wreg::ToShort(wreg::Number(t, F(W_HEADH)));
  window->m_footHeight = wreg::ToShort(wreg::Number(t, F(W_FOOTH)));
  window->m_rowHeight = wreg::ToShort(wreg::Number(t, F(W_ROWH)));
  CColRegHandler* columns = CColRegHandler::Get();
  // Without its columns the window counts as not read, although its own fields are already filled
  // in by then.
  return columns && columns->ReadColumns(window);
}

bool CWndRegHandler::WriteWindow(CWndBase* window) {
  if (!window || !m_pTable || !m_pTable->IsOpen() || window->m_regRecord == 0) return false;
  CDbTable& t = *m_pTable;
  CWndBase& w = *window;
  t.GoTo(w.m_regRecord);
  // The number alone does not prove that the record is still this window's, so its key is compared
  // before anything is written.
  if (t.IsEof() || wreg::Text(t, F(W_ID)) != w.RegisterKey()) return false;
  const std::pair<Field, std::uint32_t> colours[] = {
      {W_BKCOLOR, w.m_bkColor},   {W_PANCOLOR, w.m_textColor}, {W_BKSLT, w.m_bkSelColor},
      {W_TXTSLT, w.m_txtSelColor}, {W_BKFIX, w.m_bkFixColor},  {W_TXTFIX, w.m_txtFixColor},
      {W_GRIDCLR, w.m_gridColor}, {W_BKDEL, w.m_bkDelColor},   {W_TXTDEL, w.m_txtDelColor}};
  for (const auto& [field, colour] : colours) t.SetFieldInt(F(field), static_cast<int>(colour));
  wreg::PutLogical(t, F(W_TITLE), w.m_captionBar);
  // Lengths still in tenths of a millimetre are written as they are.
  const bool scaled = !w.m_scalePending;
  // Vertical lengths go through the Y conversion and horizontal ones through X, the same pairing
  // as in ScaleToScreen; the two resolutions may differ.
  t.SetFieldInt(F(W_TOP), scaled ? DeviceToTenthMmY(w.m_rect.top) : w.m_rect.top);
  t.SetFieldInt(F(W_BOTTOM), scaled ? DeviceToTenthMmY(w.m_rect.bottom) : w.m_rect.bottom);
  t.SetFieldInt(F(W_LEFT), scaled ? DeviceToTenthMmX(w.m_rect.left) : w.m_rect.left);
  t.SetFieldInt(F(W_RIGHT), scaled ? DeviceToTenthMmX(w.m_rect.right) : w.m_rect.right);
  t.SetFieldText(F(W_FONT), w.m_fontText);
  wreg::PutLogical(t, F(W_ASIZE), w.m_autosize);
  wreg::PutLogical(t, F(W_VSCROLL), w.m_vScroll);
  return true;
}

// The result speaks for the window's own record alone. The columns are written even when that
// record was refused, and their outcome is not reported.
bool CWndRegHandler::WriteWindowLayout(CTblWnd* window) {
  const bool written = WriteWindow(window);
  if (written) {
    CDbTable& t = *m_pTable;
    const bool scaled = !window->m_scalePending;
    wreg::PutLogical(t, F(W_ISFOOT), window->m_footShown);
    wreg::PutLogical(t, F(W_ISHEAD), window->m_headShown);
    const std::pair<Field, int> heights[] = {{W_HEADH, window->m_headHeight},
                                             {W_FOOTH, window->m_footHeight},
                                             {W_ROWH, window->m_rowHeight}};
    for (const auto& [field, h] : heights) t.SetFieldInt(F(field), scaled ? DeviceToTenthMmY(h) : h);
  }
  // Each column checks its own record; window 6 keeps only its first.
  const std::size_t count = window && window->m_number == 6 ? 1 : window ? window->m_columns.size() : 0;
  // The second test covers window 6 without columns, where count is 1 but the vector is empty. For
  // a null window count is 0, so the pointer is not followed.
  for (std::size_t i = 0; i < count && i < window->m_columns.size(); ++i)
    window->m_columns[i].WriteToRegister();
  return written;
}
