// Reading forms: the header from base 15, the rows and cells from base 16.
#include <string>

#include "core/Fonts.h"
#include "core/Units.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/Text.h"

namespace {

// A stored font text. A negative height was taken in device units at scale
// dots per inch (0: the screen's) and becomes tenths of a point; a text that
// does not read gives the default cell font.
plat::LogFont FontOfText(std::string_view text, int scale) {
  plat::LogFont font;
  if (!TextToFont(text, font)) return DefaultCellFont();
  // Tenths of a point are 720 to the inch: a height of -16 at 96 dots per inch gives 16 * 720 / 96
  // = 120, that is 12 points. A height that is not negative is taken as it stands.
  if (font.height < 0) {
    const int dpi = scale != 0 ? scale : (g_ScreenDpiY != 0 ? g_ScreenDpiY : 96);
    font.height = MulDiv(-font.height, 720, dpi);
  }
  return font;
}

// A field's integer, or fallback when the base lacks the field.
int IntOr(const CDbTable& t, int field, int fallback) {
  return field >= 0 ? t.GetFieldInt(field) : fallback;
}

std::uint32_t ColorOr(const CDbTable& t, int field, std::uint32_t fallback) {
  if (field < 0) return fallback;
  // The number is read as a double because an unsigned 32-bit colour can exceed what an int holds.
  // The range test comes before the cast, as converting a value outside the range is undefined.
  const double d = t.GetFieldDouble(field);
  return d >= 0 && d <= 4294967295.0 ? static_cast<std::uint32_t>(d) : fallback;
}

std::string Trimmed(const CDbTable& t, int field) {
  return std::string(plat::TrimRight(t.GetFieldRaw(field)));
}

// Loads the rows of code, which stand from the current position of base 16
// on, into rows; false when one cannot be read.
bool LoadRows(CBlankItemHandler& items, CBlankWnd& wnd, std::string_view code,
              std::vector<CBlankRow>& rows) {
  // Rows already loaded are dropped first, so a blank code or a code without records gives an
  // empty list and still counts as success. Rows beyond kMaxFormRows are left unread, also without
  // an error.
  rows.clear();
  if (code.empty()) return true;
  CDbTable& t = *items.m_pTable;
  const int codeField = items.FieldNumber(CBlankItemHandler::CODE);
  if (!t.Seek(BlankSeekKey(t, codeField, code))) return true;
  while (!t.IsEof() && plat::TrimRight(t.GetFieldRaw(codeField)) == code) {
    if (t.IsDeleted()) {
      t.Skip();
      continue;
    }
    if (static_cast<int>(rows.size()) >= kMaxFormRows) break;
    // Nothing skips after a live row: Load must itself take the base past the row record and its
    // cells, as ReadRow does. The row is built in place in the vector and stays there, partly
    // filled, when its load fails.
    if (!rows.emplace_back().Load(&wnd)) return false;
  }
  return true;
}

}  // namespace

bool CBlankItemHandler::ReadCell(CBlankCell& cell) {
  CDbTable& t = *m_pTable;
  const int text = FieldNumber(TEXT);
  // The test for a negative number must come before the lookup, as it would otherwise index
  // outside the field list.
  if (!t.IsOpen() || text < 0 || t.GetFields()[static_cast<std::size_t>(text)].type != 'M')
    return false;
  int kind = t.GetFieldInt(FieldNumber(TYPE));
  // A row keeps exactly one row end: a stored kind we never write is text.
  if (kind < kCellText || kind > kCellPicture) kind = kCellText;
  cell.m_kind = static_cast<std::uint8_t>(kind);
  cell.m_text.clear();
  // Kinds that show no fixed text keep the m_text just cleared, even if the record holds a memo.
  if (kind != kCellResult && kind != kCellPicture) t.ReadMemo(text, &cell.m_text);
  cell.m_formula = Trimmed(t, FieldNumber(FORMULA));
  const std::string font = Trimmed(t, FieldNumber(FONT));
  CBlankWnd* form = cell.m_pOwner;
  // A cell without a font of its own takes the form's, which LoadBlank has already converted to
  // tenths of a point. A stored font is converted here with the form's scale.
  if (font.empty())
    cell.m_font = form ? form->m_font : DefaultCellFont();
  else
    cell.m_font = FontOfText(font, form ? form->m_fontScale : 0);
  // From here on a field the base lacks leaves the cell's present value, so a newly built cell
  // keeps its defaults.
  cell.m_vAlign = static_cast<std::uint8_t>(IntOr(t, FieldNumber(VFORMAT), cell.m_vAlign));
  cell.m_hAlign = static_cast<std::uint8_t>(IntOr(t, FieldNumber(HFORMAT), cell.m_hAlign));
  cell.m_borders = static_cast<std::uint8_t>(IntOr(t, FieldNumber(BORDER), cell.m_borders));
  cell.m_lineType = static_cast<std::uint8_t>(IntOr(t, FieldNumber(BSTYLE), cell.m_lineType));
  cell.SetWidth(IntOr(t, FieldNumber(SIZE), cell.m_width));
  cell.m_direction = IntOr(t, FieldNumber(DIR), cell.m_direction);
  cell.m_bkColor = ColorOr(t, FieldNumber(BKCLR), cell.m_bkColor);
  cell.m_patColor = ColorOr(t, FieldNumber(PANCLR), cell.m_patColor);
  cell.m_pattern = static_cast<std::uint8_t>(IntOr(t, FieldNumber(PAT), cell.m_pattern));
  cell.m_extraRows = static_cast<std::uint8_t>(IntOr(t, FieldNumber(SCNT), cell.m_extraRows));
  cell.m_record = static_cast<std::int32_t>(t.GetRecNo());
  return true;
}

// Row and cell records share one layout, and a row reads some fields in its own sense: SIZE is the
// height, BORDER the repeat, HFORMAT the print mark and FORMULA the condition. Code and key are
// copied out before the first Skip, since the cells that follow are compared with them.
bool CBlankItemHandler::ReadRow(CBlankRow& row) {
  CDbTable& t = *m_pTable;
  if (!t.IsOpen()) return false;
  const int codeField = FieldNumber(CODE);
  const std::string code = Trimmed(t, codeField);
  const std::string nPP = t.GetFieldRaw(FieldNumber(N_PP));
  row.m_key = nPP.substr(0, 3);
  row.SetHeight(IntOr(t, FieldNumber(SIZE), row.m_height));
  row.m_record = static_cast<std::int32_t>(t.GetRecNo());
  const std::string sym = t.GetFieldRaw(FieldNumber(SYM));
  row.m_function = sym.empty() ? kRowPlain : sym[0];
  row.m_repeat = static_cast<std::int16_t>(IntOr(t, FieldNumber(BORDER), 0));
  row.m_printOn = static_cast<std::uint8_t>(IntOr(t, FieldNumber(HFORMAT), 0));
  row.m_condition = Trimmed(t, FieldNumber(FORMULA));
  t.Skip();

  // The cells follow their row record: the same code and a key that begins
  // with the row's key and goes on (a row record's key has three digits).
  row.m_cells.clear();
  const int key = FieldNumber(N_PP);
  while (!t.IsEof() && plat::TrimRight(t.GetFieldRaw(codeField)) == code) {
    const std::string raw = t.GetFieldRaw(key);
    const std::string_view cellKey = plat::TrimRight(raw);
    // For row "002", the key "002001" is one of its cells, while "003" has just three characters
    // and is the next row. The base is left on that record for the next call.
    if (cellKey.size() <= 3 || cellKey.substr(0, 3) != row.m_key) break;
    // A deleted cell is passed over without ending the run, so the live cells after it are still
    // read.
    if (!t.IsDeleted()) {
      if (static_cast<int>(row.m_cells.size()) >= kMaxRowCells) break;
      if (!row.m_cells.emplace_back().Load(row.m_pOwner)) return false;
    }
    t.Skip();
  }
  return true;
}

// Fills the window in a fixed order: the scale before the form font that is converted with it, and
// both before the rows, whose cells fall back on them. On failure the window keeps what was read
// so far, so the caller must not take it for a whole form.
bool CBlankHeadHandler::LoadBlank(CBlankWnd& wnd) {
  CDbTable& t = *m_pTable;
  CBlankItemHandler* items = BlankItems();
  if (!t.IsOpen() || !items || !items->m_pTable->IsOpen()) return false;
  wnd.m_code = Trimmed(t, FieldNumber(CODE));
  wnd.m_entryCode = Trimmed(t, FieldNumber(FML));
  wnd.m_exitCode = Trimmed(t, FieldNumber(FML2));
  wnd.m_headerRecord = t.GetRecNo();
  wnd.m_linkedFont = Trimmed(t, FieldNumber(N_OBJ)) == "00";
  wnd.m_fontScale = static_cast<std::int16_t>(IntOr(t, FieldNumber(SCALE), 0));
  wnd.m_font = FontOfText(Trimmed(t, FieldNumber(FONT)), wnd.m_fontScale);
  wnd.m_paperWidth = IntOr(t, FieldNumber(WIDTH), wnd.m_paperWidth);
  wnd.m_paperHeight = IntOr(t, FieldNumber(HEIGHT), wnd.m_paperHeight);
  // Reads whichever header the base stands on at the time of the call: the form's own first, and
  // later the block's.
  const auto margins = [&]() {
    return CBlankMargins{IntOr(t, FieldNumber(LEFT), 0), IntOr(t, FieldNumber(TOP), 0),
                         IntOr(t, FieldNumber(RIGHT), 0), IntOr(t, FieldNumber(BOTTOM), 0)};
  };
  wnd.m_formMargins = margins();
  wnd.m_margins = wnd.m_formMargins;
  wnd.m_count = IntOr(t, FieldNumber(COUNT), 0);
  wnd.m_emphasis = static_cast<std::int16_t>(IntOr(t, FieldNumber(EMPH), 0));
  wnd.m_formFrame = static_cast<std::int16_t>(IntOr(t, FieldNumber(BRD), 0));
  // The block's code is taken while the base still stands on the form's header; the seek below
  // moves it.
  const std::string block = Trimmed(t, FieldNumber(BLK));

  if (!LoadRows(*items, wnd, wnd.m_code, wnd.m_rows)) return false;

  wnd.m_blockRows.clear();
  wnd.m_blockForm = false;
  bool ok = true;
  if (!block.empty()) {
    const int order = t.SetOrder(1);
    const int code = FieldNumber(CODE);
    if (t.Seek(BlankSeekKey(t, code, block))) {
      while (!t.IsEof() && t.IsDeleted() && plat::TrimRight(t.GetFieldRaw(code)) == block) t.Skip();
      // The skipping above may end on another code or at the end of the base. Then no live header
      // of the block exists, and the form loads without block rows and without an error.
      if (BlankRecordOf(t, code, block)) {
        wnd.m_blockMargins = margins();
        wnd.m_blockFrame = static_cast<std::int16_t>(IntOr(t, FieldNumber(BRD), 0));
        ok = LoadRows(*items, wnd, block, wnd.m_blockRows);
      }
    }
    // Reached whether or not the block was found or its rows could be read, so the caller finds
    // the base on the form's header in its former order.
    t.SetOrder(order);
    t.GoTo(wnd.m_headerRecord);
    // A block header without rows does not make a block form.
    wnd.m_blockForm = !wnd.m_blockRows.empty();
  }
  wnd.m_modified = false;
  return ok;
}
