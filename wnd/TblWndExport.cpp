// The export of a table window's rows into a new DBF file: one field a
// shown column, named after the column (F1, F3, ... with gaps for hidden
// columns), written through the utility base.
//
// What the export keeps true:
// - The file it creates is a DBF the engine accepts: every type and length
//   is one the format holds.
// - A value that its field cannot hold leaves the field blank; a number too
//   wide for its field is told once for that field, not once a row.
// - Nothing in use is replaced (CreateTable refuses a file in use).
#include <algorithm>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "wnd/BusyScope.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kUtilityBase = 10;
// "Служебная база занята (в окне просмотра файла DBF): ..."
constexpr int kMsgUtilityBusy = 1750;
// "Выгрузка прервана: записано строк: %d"
constexpr int kMsgExportStopped = 1751;
constexpr int kEscPollRows = 100;

struct ExportField {
  int column = 0;
  char columnType = 'C';
  char type = 'C';
  int length = 1;
  int decimals = 0;
  bool told = false;  // the number-too-wide message was shown
};

// The field a column becomes: D 8, L 1, M 10, N 1..19 with decimals below
// the length minus 1, C 1..255; any other letter becomes C.
ExportField FieldOf(const CColumn& c, int column) {
  ExportField f;
  f.column = column;
  f.columnType = c.m_type;
  const int length = c.m_length > 0 ? c.m_length : 1;
  switch (c.m_type) {
    case 'D': f = {column, c.m_type, 'D', 8, 0}; break;
    case 'L': f = {column, c.m_type, 'L', 1, 0}; break;
    case 'M': f = {column, c.m_type, 'M', 10, 0}; break;
    case 'N': {
      const int n = std::clamp(length, 1, 19);
      f = {column, c.m_type, 'N', n, std::clamp<int>(c.m_decimals, 0, std::max(0, n - 2))};
      break;
    }
    default: f = {column, c.m_type, 'C', std::clamp(length, 1, 255), 0}; break;
  }
  return f;
}

}  // namespace

bool CTblWnd::ExportDbf() {
  CDbTable* util = GetTable(kUtilityBase);
  if (!util) return false;
  if (util->IsOpen()) {
    ShowMessage(nullptr, kMsgUtilityBusy);
    return false;
  }
  const std::string filter("Файлы DBF (*.dbf) |*.dbf|"_w);
  const std::string file = AskOpenFileName("DBF", filter.c_str(), nullptr, true);
  if (file.empty()) return false;

  std::vector<ExportField> fields;
  CValue structure;
  structure.MakeArray(0);
  for (int k = 0; k < GetColumnCount(); ++k) {
    if (!ColumnShown(k)) continue;
    const ExportField f = FieldOf(m_columns[static_cast<std::size_t>(k)], k);
    CValue entry;
    entry.MakeArray(4);
    *entry.ArrayItem(0) = CValue("F" + std::to_string(k + 1));
    *entry.ArrayItem(1) = CValue(std::string(1, f.type));
    *entry.ArrayItem(2) = CValue(f.length);
    *entry.ArrayItem(3) = CValue(f.decimals);
    structure.ArrayAdd(entry);
    fields.push_back(f);
  }
  if (fields.empty() || !CreateTable(file, &structure, true)) return false;

  CBusyScope busy(m_pGrid, true);
  CTableUseScope scope;
  scope.Add(kUtilityBase, 0);
  // The file was named once; the scope must not ask for it again.
  scope.Find(kUtilityBase)->m_presetFile = file;
  // A file just made is ours alone: exclusive use writes it faster.
  const bool shared = util->m_sharedWanted;
  util->m_sharedWanted = false;
  const bool opened = scope.Open(false, false, false);
  util->m_sharedWanted = shared;
  if (!opened) return false;

  if (m_pTable) m_pTable->Select();
  const int row = m_curRow;
  m_addWndNumber = 0;
  SetSysVarLogical(SysVar::Print_Nxt, false);
  Build(true);
  RestoreLevel(1);

  int written = 0;
  bool stopped = false;
  bool more = !m_rows.empty();
  while (more) {
    if (!util->Append(false, false, nullptr, nullptr)) break;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      ExportField& f = fields[i];
      CColumn& column = m_columns[static_cast<std::size_t>(f.column)];
      CValue value;
      if (f.columnType == 'U' || f.columnType == 'X') {
        std::string text;
        SetCurrentRow(m_curRow);
        column.GetDisplayText(&text);
        value = CValue(text);
      } else {
        GetColumnValue(value, f.column);
      }
      const CValue& v = value.Deref();
      const int index = static_cast<int>(i);
      switch (f.type) {
        case 'N':
          if (!v.IsNumber()) break;
          if (plat::FormatNumber(plat::RoundTo(v.GetNumber(), f.decimals), f.length, f.decimals)
                  .find('*') != std::string::npos) {
            if (!f.told) ShowMessage(plat::LoadTemplate(kMsgNumberTooWide, {"F" + std::to_string(f.column + 1)}));
            f.told = true;
            break;
          }
          util->SetFieldValue(index, &v);
          break;
        case 'D':
          if (v.TypeLetter() == 'D') util->SetFieldValue(index, &v);
          break;
        case 'L':
          if (v.TypeLetter() == 'L') util->SetFieldValue(index, &v);
          break;
        default: {
          // C and M take any value as its text.
          const CValue text(v.IsText() ? v.String() : v.PlainText());
          util->SetFieldValue(index, &text);
          break;
        }
      }
    }
    util->Commit();
    ++written;
    if (written % kEscPollRows == 0 && IsKeyPressed(plat::kVkEscape)) {
      stopped = true;
      break;
    }
    more = Build(false);
  }
  scope.Release();
  ClearLevels();
  SetCurrentRow(row);
  if (m_rows.empty()) m_endOfRows = true;
  if (stopped) ShowInfo(plat::LoadTemplate(kMsgExportStopped, {written}));
  return true;
}
