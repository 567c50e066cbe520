// Writing forms back: the header into base 15, the rows and cells into base
// 16 with the mark-and-sweep protocol on WRT.
#include <string>

#include "core/Fonts.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

// Puts the table on record, or appends a blank one when the record is not
// there any more; false when neither works.
bool GoToOrAppend(CDbTable& t, std::int32_t& record, bool* appended) {
  *appended = false;
  if (record > 0 && record <= t.GetRecCount()) {
    t.GoTo(record);
    if (!t.IsEof() && !t.IsDeleted() && t.GetRecNo() == record) return true;
  }
  if (!t.Append(false, false, nullptr, nullptr)) return false;
  record = static_cast<std::int32_t>(t.GetRecNo());
  *appended = true;
  return true;
}

void PutLogical(CDbTable& t, int field, bool b) {
  const CValue v(b);
  t.SetFieldValue(field, &v);
}

void Report(int msg, std::string_view code) {
  ShowMessage(plat::LoadTemplate(msg, {code}));
}

}  // namespace

bool CBlankItemHandler::WriteCell(CBlankCell& cell, std::string_view nPP) {
  if (cell.IsRowEnd()) return true;
  CDbTable& t = *m_pTable;
  if (!t.IsOpen() || !cell.m_pOwner) return false;
  bool appended = false;
  if (!GoToOrAppend(t, cell.m_record, &appended)) return false;
  if (appended) cell.m_textChanged = 1;
  bool ok = true;
  // The memo first: writing it commits what the record holds so far.
  const bool textWritten =
      cell.m_kind != kCellResult && cell.m_kind != kCellPicture && cell.m_textChanged;
  if (textWritten && !t.WriteMemo(FieldNumber(TEXT), cell.m_text)) ok = false;
  t.SetFieldText(FieldNumber(CODE), cell.m_pOwner->m_code);
  t.SetFieldText(FieldNumber(N_PP), nPP);
  t.SetFieldInt(FieldNumber(TYPE), cell.m_kind);
  t.SetFieldText(FieldNumber(FORMULA), cell.m_formula);
  t.SetFieldText(FieldNumber(FONT), FontToText(cell.m_font));
  t.SetFieldInt(FieldNumber(VFORMAT), cell.m_vAlign);
  t.SetFieldInt(FieldNumber(HFORMAT), cell.m_hAlign);
  t.SetFieldInt(FieldNumber(BORDER), cell.m_borders);
  t.SetFieldInt(FieldNumber(BSTYLE), cell.m_lineType);
  t.SetFieldInt(FieldNumber(SIZE), cell.m_width);
  t.SetFieldInt(FieldNumber(DIR), cell.m_direction);
  PutLogical(t, FieldNumber(WRT), true);
  t.SetFieldDouble(FieldNumber(BKCLR), cell.m_bkColor);
  t.SetFieldDouble(FieldNumber(PANCLR), cell.m_patColor);
  t.SetFieldInt(FieldNumber(PAT), cell.m_pattern);
  t.SetFieldInt(FieldNumber(SCNT), cell.m_extraRows);
  if (!t.Commit()) ok = false;
  if (ok && textWritten) cell.m_textChanged = 0;
  return ok;
}

bool CBlankItemHandler::WriteRow(CBlankRow& row) {
  CDbTable& t = *m_pTable;
  if (!t.IsOpen() || !row.m_pOwner) return false;
  bool appended = false;
  if (!GoToOrAppend(t, row.m_record, &appended)) return false;
  t.SetFieldText(FieldNumber(CODE), row.m_pOwner->m_code);
  t.SetFieldText(FieldNumber(N_PP), row.m_key);
  t.SetFieldInt(FieldNumber(SIZE), row.m_height);
  PutLogical(t, FieldNumber(WRT), true);
  t.SetFieldText(FieldNumber(SYM), std::string(1, row.m_function));
  t.SetFieldInt(FieldNumber(BORDER), row.m_repeat);
  t.SetFieldInt(FieldNumber(HFORMAT), row.m_printOn);
  t.SetFieldText(FieldNumber(FORMULA), row.m_condition);
  if (!t.Commit()) return false;
  bool ok = true;
  for (std::size_t i = 0; i < row.m_cells.size(); ++i)
    if (!row.m_cells[i].Save(static_cast<int>(i), row.m_key)) ok = false;
  return ok;
}

namespace {

// The steps of a save in base 16, each false when the layer refused a write.
struct RowsBase {
  CDbTable& t;
  int code;
  int wrt;

  // Every record of from goes under to.
  bool Rename(std::string_view from, std::string_view to, int* renamed) {
    const std::string key = BlankSeekKey(t, code, from);
    while (t.Seek(key)) {
      while (!t.IsEof() && t.IsDeleted() && plat::TrimRight(t.GetFieldRaw(code)) == from) t.Skip();
      if (t.IsEof() || plat::TrimRight(t.GetFieldRaw(code)) != from) break;
      t.SetFieldText(code, to);
      if (!t.Commit()) return false;
      ++*renamed;
    }
    return true;
  }
  bool Mark(std::string_view form) {
    if (!t.Seek(BlankSeekKey(t, code, form))) return true;
    for (; !t.IsEof() && plat::TrimRight(t.GetFieldRaw(code)) == form; t.Skip()) {
      if (t.IsDeleted() || !t.GetLogical(wrt)) continue;
      PutLogical(t, wrt, false);
      if (!t.Commit()) return false;
    }
    return true;
  }
  // The records the save did not write; returns how many stay.
  int Sweep(std::string_view form) {
    int left = 0;
    if (!t.Seek(BlankSeekKey(t, code, form))) return 0;
    for (; !t.IsEof() && plat::TrimRight(t.GetFieldRaw(code)) == form; t.Skip())
      if (!t.IsDeleted() && !t.GetLogical(wrt) && !t.Delete()) ++left;
    return left;
  }
};

}  // namespace

bool CBlankHeadHandler::SaveBlank(CBlankWnd& wnd) {
  CDbTable& heads = *m_pTable;
  CBlankItemHandler* items = BlankItems();
  const std::string& code = wnd.m_code;
  const auto fail = [&code]() {
    Report(kMsgFormNotSaved, code);
    return false;
  };
  if (!heads.IsOpen() || !items || !items->m_pTable->IsOpen() || wnd.m_headerRecord <= 0 ||
      code.empty() || code[0] == ' ')
    return fail();
  if (static_cast<int>(wnd.m_rows.size()) > kMaxFormRows) {
    ShowMessage(nullptr, kMsgFormLimit);
    return fail();
  }
  for (const CBlankRow& r : wnd.m_rows)
    if (r.RealCellCount() > kMaxRowCells) {
      ShowMessage(nullptr, kMsgFormLimit);
      return fail();
    }
  const int codeField = FieldNumber(CODE);

  // The checks that move base 15 come first: a move would end the lock.
  heads.GoTo(wnd.m_headerRecord);
  if (heads.IsEof() || heads.IsDeleted() || heads.GetRecNo() != wnd.m_headerRecord) return fail();
  const std::string stored(plat::TrimRight(heads.GetFieldRaw(codeField)));
  const bool rename = stored != code;
  if (rename && BlankOtherHeader(heads, codeField, code, wnd.m_headerRecord)) {
    Report(kMsgFormCodeInUse, code);
    return false;
  }

  heads.GoTo(wnd.m_headerRecord);
  if (heads.IsEof() || heads.IsDeleted() || !heads.Lock(true)) return fail();
  heads.SetFieldText(codeField, code);
  heads.SetFieldText(FieldNumber(FML), wnd.m_entryCode);
  heads.SetFieldText(FieldNumber(FML2), wnd.m_exitCode);
  heads.SetFieldText(FieldNumber(FONT), FontToText(wnd.m_font));
  heads.SetFieldInt(FieldNumber(SCALE), wnd.m_fontScale);
  heads.SetFieldInt(FieldNumber(WIDTH), wnd.m_paperWidth);
  heads.SetFieldInt(FieldNumber(HEIGHT), wnd.m_paperHeight);
  heads.SetFieldInt(FieldNumber(LEFT), wnd.m_formMargins.left);
  heads.SetFieldInt(FieldNumber(TOP), wnd.m_formMargins.top);
  heads.SetFieldInt(FieldNumber(RIGHT), wnd.m_formMargins.right);
  heads.SetFieldInt(FieldNumber(BOTTOM), wnd.m_formMargins.bottom);
  heads.SetFieldInt(FieldNumber(COUNT), wnd.m_count);
  heads.SetFieldInt(FieldNumber(BSYS), 1);

  // Base 16 only from here until the header's commit, which ends the lock.
  RowsBase rows{*items->m_pTable, items->FieldNumber(CBlankItemHandler::CODE),
                items->FieldNumber(CBlankItemHandler::WRT)};
  bool ok = true;
  int left = 0;
  if (rename && !stored.empty() && stored[0] != ' ') {
    int renamed = 0;
    ok = rows.Rename(stored, code, &renamed);
    // Nothing moved: the header keeps the code its rows are under.
    if (!ok && renamed == 0) heads.SetFieldText(codeField, stored);
  }
  // A failure part-way stops before the sweep, which would take the rows
  // not yet written.
  if (ok) ok = rows.Mark(code);
  for (std::size_t i = 0; ok && i < wnd.m_rows.size(); ++i)
    ok = wnd.m_rows[i].Save(static_cast<int>(i));
  if (ok) left = rows.Sweep(code);
  if (!heads.Commit()) ok = false;

  if (!ok) return fail();
  if (left > 0) {
    ShowMessage(plat::LoadTemplate(kMsgFormSweepFailed, {code, left}));
    return false;
  }
  return true;
}
