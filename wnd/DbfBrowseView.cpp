/*
 * Lets the user browse a DBF file, choose or build indexes, append records from another file and
 * edit the field structure. Both views work on base 10: the browser turns its fields into grid
 * columns, while the structure view loads them as rows, checks each edit in OnColumn and applies
 * them together in OnClose. The rule checks at the top serve the single edit as well as the final
 * pass over all rows. After a restructure the structure view has the browser that called it
 * rebuild its columns, which still describe the old fields.
 */
#include "wnd/DbfBrowseView.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/SystemApp.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/TblView.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kBrowsedBase = 10;
constexpr std::size_t kExtensionLength = 4;  // ".DBF"
constexpr int kInputLength = 255;

// The structure rows: {name, type letter, length, decimals}.
enum : int { kName = 0, kType = 1, kLength = 2, kDecimals = 3 };

// Messages of the structure's entry rules.
constexpr int kMsgBadName = 1952;
constexpr int kMsgNameRepeats = 1953;
constexpr int kMsgCharLength = 1954;
constexpr int kMsgCharDecimals = 1955;
constexpr int kMsgNumberLength = 1956;
constexpr int kMsgNumberDecimals = 1957;
constexpr int kMsgBadType = 1958;

constexpr int kMaxNameLength = 10;
constexpr int kMaxCharLength = 255;
constexpr int kMaxNumberLength = 19;

// Asks a text of up to 255 characters, preset, checked as an expression as
// it is typed; false when cancelled.
bool AskExpression(std::string_view heading, std::string& text) {
  CSystemApp* app = g_pSystemApp;
  if (!app) return false;
  const std::string title(heading);
  CValue value;
  value.SetText(text);
  if (!app->InputValue(title.c_str(), &value, 'C', kInputLength, 0, nullptr, &CheckExpression,
                       nullptr, false))
    return false;
  // text is replaced only after the user accepts, so a cancel leaves the caller's preset as it
  // was.
  text = plat::Trim(value.Deref().PlainText());
  return true;
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kMaxNameLength)) return false;
  // Small letters are refused, which is why OnColumn puts a typed name in capitals before it is
  // checked.
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

std::string TypeLetter(CValue& row) {
  const std::string t(plat::Trim(row.At(kType).Deref().PlainText()));
  // A blank type counts as character, so callers may take the first letter without testing for an
  // empty text.
  return t.empty() ? std::string("C") : t;
}

// The rule that row breaks, 0 when the engine can create its field.
int BrokenRule(CValue& row) {
  if (!ValidName(plat::Trim(row.At(kName).Deref().PlainText()))) return kMsgBadName;
  const std::string t = TypeLetter(row);
  const int length = row.At(kLength).Deref().GetInt();
  const int decimals = row.At(kDecimals).Deref().GetInt();
  // D, L and M pass on the letter alone: OnColumn sets their length and decimals itself.
  if (t.size() != 1 || std::string_view("CNDLM").find(t[0]) == std::string_view::npos)
    return kMsgBadType;
  if (t[0] == 'C') {
    if (length < 1 || length > kMaxCharLength) return kMsgCharLength;
    if (decimals != 0) return kMsgCharDecimals;
  } else if (t[0] == 'N') {
    if (length < 1 || length > kMaxNumberLength) return kMsgNumberLength;
    // Decimals need room for the point and one digit before it: length 5 allows up to 3, as in
    // 9.999.
    if (decimals != 0 && (decimals < 0 || decimals >= length - 1)) return kMsgNumberDecimals;
  }
  return 0;
}

// The rule that some row breaks, a name that repeats included; 0 when the
// engine can create every field.
int BrokenRuleOfRows(CValue& rows, const CValue* only = nullptr) {
  for (int i = 0; i < rows.ArrayCount(); ++i) {
    CValue& row = rows.ArrayItem(i)->Deref();
    // only is matched by address, so it has to be the row inside rows and not a copy. The other
    // rows' own rules are then skipped, but their names are still compared below.
    if (only && &row != only) continue;
    if (const int rule = BrokenRule(row)) return rule;
    const std::string name(plat::Trim(row.At(kName).Deref().PlainText()));
    for (int j = 0; j < rows.ArrayCount(); ++j) {
      CValue& other = rows.ArrayItem(j)->Deref();
      if (j != i && plat::Trim(other.At(kName).Deref().PlainText()) == name) return kMsgNameRepeats;
    }
  }
  return 0;
}

}  // namespace

// ---- window 6 -----------------------------------------------------------------

CDbfBrowseView::CDbfBrowseView() : m_pBrowsed(GetTable(kBrowsedBase)) {}

bool CDbfBrowseView::CanShow(int) {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  // Before the window is open there is nothing to prepare again. Afterwards the scope is released
  // and opened anew, and a failure there refuses the show.
  if (!self || !self->m_open) return true;
  self->m_scope.Release();
  if (!self->m_scope.Open(true, false, false, m_filePath.c_str())) return false;
  self->m_rowsLoaded = false;
  return true;
}

bool CDbfBrowseView::CanReload() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self) return false;
  self->m_showDeleted = m_showDeleted;
  SetSysVarLogical(SysVar::SetDel, m_showDeleted);
  const std::string path = m_pBrowsed ? m_pBrowsed->GetPath() : std::string();
  // The columns are rebuilt only when the path differs from the remembered one, so a plain reload
  // keeps the columns as they are. A change of structure under the same path is not noticed here,
  // which is why the structure view calls RebuildColumns itself.
  if (path != m_filePath) {
    RebuildColumns();
    m_filePath = path;
  }
  return true;
}

bool CDbfBrowseView::AdjustCaption(std::string& text) {
  text = '\xFF';
  if (m_pBrowsed) text += m_pBrowsed->GetPath();
  return true;
}

void CDbfBrowseView::RebuildColumns() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self) return;
  const bool open = m_pBrowsed && m_pBrowsed->IsOpen();
  const int n = open ? m_pBrowsed->GetFieldCount() : 0;
  // Column 0 survives while a file is open, since resize keeps it and the loop starts at 1: three
  // fields give four columns. Without an open file it goes too.
  if (!open) self->m_columns.clear();
  else self->m_columns.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    const CDbField& field = m_pBrowsed->GetFields()[static_cast<std::size_t>(i - 1)];
    CColumn& c = self->m_columns[static_cast<std::size_t>(i)];
    c.FillFromField(self, field);
    // The ordinal has eight bits and 255 is its default, so from field 254 on the columns share
    // the number 254.
    c.m_ordinal = static_cast<std::uint8_t>(std::min(i, 254));
    c.m_editable = true;
    // Widths count characters here, and the heading must fit as well: a field of length 3 named
    // AMOUNT gets 6.
    c.m_width = static_cast<std::int16_t>(std::max<std::size_t>(
        static_cast<std::size_t>(field.len), field.name.size()));
  }
  m_characterWidths = true;
  if (!self->m_open) return;
  if (auto* view = dynamic_cast<CTblView*>(self->GetGridView())) {
    view->OnInitialUpdate();
    view->InvalidateRowsFrom(0);
  }
}

bool CDbfBrowseView::EditIndex(CDbTable* base) {
  if (!base || !base->IsOpen()) return false;
  const std::string& path = base->GetPath();
  std::string proposed = path.size() > kExtensionLength
                             ? path.substr(0, path.size() - kExtensionLength)
                             : std::string();
  // One underscore is added for each index already open, so ORDERS.DBF with two gives
  // ORDERS__.NTX. The name is offered only when such a file exists.
  proposed += std::string(static_cast<std::size_t>(base->GetIndexCount()), '_');
  proposed += ".NTX";
  const std::string filter("Файлы NTX (*.ntx)|*.ntx|"_w);
  const bool offerProposed = FileExists(proposed);
  std::string chosen = AskOpenFileName("NTX", filter.c_str(),
                                       offerProposed ? proposed.c_str() : nullptr, true);
  if (chosen.empty()) return false;
  // Kept the way the database layer keeps paths; compared without regard
  // to case, as the platform finds the file in any case.
  chosen = dbi::Upper(chosen);
  const bool isNew = !FileExists(chosen);
  std::string key = m_keyText;
  // The open indexes are compared under the full name and in capitals, so another spelling of the
  // same file is still recognised as open.
  const std::string wanted = plat::UpperAnsi(ReplaceFileName(chosen, "NTX"));
  const std::vector<std::string>& open = base->m_indexes.names;
  const auto found = std::find_if(open.begin(), open.end(), [&](const std::string& name) {
    return plat::UpperAnsi(name) == wanted;
  });
  if (found != open.end()) {
    // Index numbers start at 1, while the position found starts at 0.
    const int k = static_cast<int>(found - open.begin()) + 1;
    if (!AskYesNo(std::string("Этот индекс открыт!\nИзменить его?"_w), 0, true))
      return base->AddIndex(*found, true);
    // On a yes the index's present key becomes the preset, and the file is built again under the
    // name it is already open by.
    key = base->GetIndexKey(k);
    chosen = *found;
  } else if (!isNew) {
    // An existing file that is not open is just added; the key question below is for new files and
    // rebuilt ones.
    return base->AddIndex(chosen, false);
  }
  // The base is selected before the question because the key is checked as an expression while it
  // is being typed.
  base->Select();
  if (!AskExpression("Ключевое выражение"_w, key) || key.empty()) return false;
  // Remembered only once accepted and not empty, so a cancelled question leaves the earlier key as
  // the next preset.
  m_keyText = key;
  return base->CreateIndex(chosen.c_str(), key.c_str(), true);
}

bool CDbfBrowseView::AppendFromFile(CDbTable* base) {
  if (!base || !base->IsOpen()) return false;
  const std::string filter("Файлы DBF (*.dbf) |*.dbf|"_w);
  const std::string chosen = AskOpenFileName("DBF", filter.c_str(), m_filePath.c_str(), true);
  if (chosen.empty() || !FileExists(chosen, true)) return false;
  std::string condition = m_condition;
  if (!AskExpression("Фильтр"_w, condition)) return false;
  // An empty condition applies to this append but does not wipe the one remembered for next time.
  if (!condition.empty()) m_condition = condition;
  return base->AppendFrom(chosen, true, condition);
}

// ---- window 10 ----------------------------------------------------------------

CDbfToolsView::CDbfToolsView() : m_pBrowsed(GetTable(kBrowsedBase)) {}

bool CDbfToolsView::CanShow(int mode) {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  // Only mode 0 loads the structure; in other modes the rows already edited are kept.
  if (mode == 0 && self && m_pBrowsed) {
    self->m_values.Clear();
    m_pBrowsed->GetStructure(&self->m_values);
  }
  return true;
}

// Serves both reading and writing of one cell. n picks the rule that applies, while the column's
// source index says which element of the row is meant. A write is tried on a copy, put in place,
// checked, and taken back if it breaks a rule.
void CDbfToolsView::OnColumn(int n, CValue* out, CValue* in, bool clearing) {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self || n < 1 || n > 4 || n >= self->GetColumnCount()) return;
  CValue* current = self->CurrentRowValue();
  if (!current || !current->Deref().ArrayPtr()) return;
  CValue& row = current->Deref();
  const int e = self->m_columns[static_cast<std::size_t>(n)].m_sourceIndex;
  CValue* element = row.ArrayItem(e);
  if (!element) return;

  // An empty input counts as a read, except when the type is being cleared: that is a write and
  // puts C there.
  const bool reading = !in || (in->Deref().Type() == VT_EMPTY && !(n == 2 && clearing));
  if (reading) {
    if (out) {
      out->Clear();
      out->Assign(*element);
    }
    const char t = TypeLetter(row)[0];
    // The type dictates length and decimals for D, L and M, so these two cells raise OnlySet when
    // they are read.
    if ((n == 3 || n == 4) && (t == 'D' || t == 'L' || t == 'M'))
      SetSysVarLogical(SysVar::OnlySet, true);
    return;
  }

  // The row as the write would leave it, taken only when the engine can
  // create its field.
  CValue candidate;
  candidate.Assign(row);
  CValue& r = candidate.Deref();
  CValue& cell = r.At(e);
  if (n == 2 && clearing) {
    cell.Clear();
    cell.SetText("C");
  } else if (n == 1 || n == 2) {
    cell.Clear();
    cell.SetText(plat::UpperAnsi(plat::Trim(in->Deref().PlainText())));
  } else {
    cell.Clear();
    cell.Assign(in->Deref());
  }
  // Read from the candidate, so a new type takes effect at once: changing N 12,2 to D gives length
  // 8 and no decimals.
  const char t = TypeLetter(r)[0];
  int decimals = r.At(kDecimals).Deref().GetInt();
  const auto fixed = [&](int length) {
    r.At(kLength).Clear();
    r.At(kLength) = CValue(length);
    decimals = 0;
  };
  if (t == 'D') fixed(8);
  else if (t == 'L') fixed(1);
  else if (t == 'M') fixed(10);
  // Written after the type has been applied, because fixed only resets the local decimals.
  r.At(kDecimals).Clear();
  r.At(kDecimals) = CValue(decimals);

  // The candidate stands in its row's place while the rows are checked.
  CValue kept;
  kept.Assign(row);
  row.Clear();
  row.Assign(r);
  // Only a changed name can repeat another, so the other cells need just their own row checked.
  // Passing &row keeps an unfinished row elsewhere from blocking this edit.
  const int broken = n == 1 ? BrokenRuleOfRows(self->m_values.Deref(), &row) : BrokenRule(row);
  if (broken) {
    row.Clear();
    row.Assign(kept);
    ShowMessage(nullptr, broken);
  }
}

void CDbfToolsView::OnClose() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  // With no rows left the window closes without touching the file.
  if (!self || !m_pBrowsed || !m_pBrowsed->IsOpen() || self->m_values.Deref().ArrayCount() == 0)
    return;
  CValue now;
  m_pBrowsed->GetStructure(&now);
  // The structure is read afresh and compared, so the user is asked only when something differs.
  if (now.IsEqual(self->m_values.Deref())) return;
  // A row added and left unfilled would reach the restructure: the file stays.
  if (const int broken = BrokenRuleOfRows(self->m_values.Deref())) {
    ShowMessage(nullptr, broken);
    return;
  }
  if (!AskYesNo(std::string("Изменить структуру базы?"_w), 0, true)) return;
  m_pBrowsed->Restructure(&self->m_values.Deref());
  // The caller may be another kind of window or none; only a browser has columns to rebuild from
  // the new fields.
  CWndBase* caller = self->m_pCaller;
  if (auto* browser = caller ? dynamic_cast<CDbfBrowseView*>(caller->View()) : nullptr)
    browser->RebuildColumns();
}
