// CWaybillHandler: the list of the day files of the working period and the
// period title of the open one.
#include "acct/WaybillHandler.h"

#include <iterator>

#include "acct/AcctSettings.h"
#include "acct/InvRegHandler.h"
#include "app/Period.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[] = {"D_TYPE", "D_NUM",  "D_INSUM",  "D_SUM",   "D_TSUM",
                                  "D_USUM", "B_CODE", "D_DOC",    "D_DATE",  "D_RSUM",
                                  "D_MEMO", "L_CODE", "D_SALL",   "D_NPSUM", "D_CLOSED",
                                  "YES_OPL", "D_NPP", "D_OPL",    "D_CSUM",  "D_FROM"};
static_assert(std::size(kNames) == CWaybillHandler::kFieldCount);

int WorkingYear() { return g_pPeriod ? g_pPeriod->m_year : 0; }

std::string TwoDigits(int n) { return FormatZeroPadded(static_cast<unsigned>(n), 2, '0'); }

// The date's text as values show it, "" for a day that is no date.
std::string DayText(int year, int month, int day) {
  CValue d;
  d.SetDate(year, month, day);
  return d.GetDate() ? d.PlainText() : std::string();
}

// The name part of a program path.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

void CWaybillHandler::BindFields() { BindFieldNames(kNames, m_fields); }

std::string CWaybillHandler::Raw(Field f) const {
  return m_pTable ? m_pTable->GetFieldRaw(FieldNumber(f)) : std::string();
}

bool CWaybillHandler::ListDayFiles(bool fromTemporary) {
  m_files.clear();
  m_count = 0;
  m_index = 0;
  const std::string root = AcctSettingText(AcctSetting::G_DIR);
  if (root.empty() || !FileExists(root) || !g_pPeriod) return false;
  // G_DIR is taken as it stands: one without its closing backslash names
  // another folder.
  const std::string folder =
      root + DocYearText(WorkingYear()) + (fromTemporary ? ".TMP" : "") + "\\";
  if (!FileExists(folder)) return false;
  for (int month = g_pPeriod->m_firstMonth; month <= g_pPeriod->m_lastMonth; ++month)
    for (int day = 1; day <= 31; ++day) {
      std::string path = folder + TwoDigits(month) + TwoDigits(day) + "d.DBF";
      if (FileExists(path)) m_files.push_back(std::move(path));
    }
  m_fromTemporary = fromTemporary;
  m_count = static_cast<int>(m_files.size());
  return m_count > 0;
}

std::string CWaybillHandler::GetCurrentName() const {
  if (m_index < 0 || m_index >= m_count) return "";
  return m_files[static_cast<std::size_t>(m_index)];
}

bool CWaybillHandler::CanStep(bool forward) const {
  return forward ? m_index + 1 < m_count : m_index > 0;
}

bool CWaybillHandler::Step(bool forward) {
  if (!CanStep(forward)) return false;
  m_index += forward ? 1 : -1;
  return true;
}

void CWaybillHandler::OnOpened() {
  std::string first, last;
  const std::string_view name = m_pTable ? FileNameOf(m_pTable->GetPath()) : std::string_view();
  const std::string root = AcctSettingText(AcctSetting::G_DIR);
  if (name.size() >= 4 && !root.empty()) {
    const int year = WorkingYear();
    const int month = std::atoi(std::string(name.substr(0, 2)).c_str());
    const std::string key = "CRD" + DocYearText(year) + std::string(name.substr(0, 4));
    // The counter file is the goods-keeping side's: opened apart from the
    // registry, and closed when this object goes on every way out.
    const std::string counts = root + "NCOUNTS";
    CDbTable table;
    if (FileExists(counts + ".DBF") && table.Open(counts, "TNCNT", true, true, 1) &&
        table.Seek(key, false, tbl::kSeekExact)) {
      first = DayText(year, month, table.GetFieldIntByName("D_FIRST"));
      last = DayText(year, month, table.GetFieldIntByName("D_LAST"));
    }
  }
  m_title = first + " : " + last;
  if (m_fromTemporary) m_title = "*" + m_title + "*";
}

std::string CWaybillHandler::MapKind(std::string_view type, std::string_view from) {
  std::string kind(plat::Trim(type));
  if (kind == "14") kind = "11";
  else if (kind == "2T") kind = "22";
  else if (kind == "00") kind = "10";
  if (kind == "20" && from.substr(0, 2) == "0*") kind = "201";
  return kind;
}
