// CAcctApp::UpgradeTable: the accounting upgrade of a base whose file was
// converted to a newer structure, or filled from the DOS version (old
// version 0, older than every version).
#include "acct/AcctUpgrade.h"

#include <string>
#include <vector>

#include "acct/AcctApp.h"
#include "app/Period.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace acctup {

bool Older(double held, double version) { return CNumCmp(held).IsLess(version); }

}  // namespace acctup

namespace {

using acctup::Older;

bool Write(CDbTable& t, std::string_view field, std::string_view text) {
  const int i = t.FieldIndex(field);
  if (i >= 0) t.SetFieldText(i, text);
  return true;
}

// The root record of a plan, sought exactly in order 1 and appended when
// missing; its other fields (its name) are kept.
bool SetRoot(CDbTable& t, std::string_view upField, std::string_view up,
             std::string_view keyField, std::string_view key) {
  t.SetOrder(1);
  if (!t.Seek(key, false, tbl::kSeekExact) && !t.AppendBlank()) return false;
  Write(t, upField, up);
  Write(t, keyField, key);
  Write(t, "TYPE_C", "3");
  Write(t, "ROOT", "T");
  return t.Commit();
}

// The sums of the old journal's sides: SUM_D and SUM_R from SUM_VALUE where
// the side had a sum. A journal without these fields has nothing to fill.
bool FillSideSums(CDbTable& t) {
  const int dSum = t.FieldIndex("D_SUM"), rSum = t.FieldIndex("R_SUM");
  const int sumD = t.FieldIndex("SUM_D"), sumR = t.FieldIndex("SUM_R");
  const int value = t.FieldIndex("SUM_VALUE");
  if (dSum < 0 || rSum < 0 || sumD < 0 || sumR < 0 || value < 0) return true;
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
    const double sum = t.GetFieldDouble(value);
    bool changed = false;
    if (!plat::Trim(t.GetFieldRaw(dSum)).empty()) changed = t.SetFieldDouble(sumD, sum) || changed;
    if (!plat::Trim(t.GetFieldRaw(rSum)).empty()) changed = t.SetFieldDouble(sumR, sum) || changed;
    if (changed && !t.Commit()) return false;
  }
  return true;
}

// The postings that follow an operation's first posting (ROOT) under its
// B_CODE get "01", "02", ... in order 1; the first posting keeps its NPP.
bool NumberPostings(CDbTable& t) {
  const int npp = t.FieldIndex("NPP"), root = t.FieldIndex("ROOT");
  const int code = t.FieldIndex("B_CODE");
  if (npp < 0 || root < 0 || code < 0) return true;
  // The numbers are gathered first: writing NPP moves a record in the order.
  std::vector<std::pair<long, int>> numbers;
  t.SetOrder(1);
  t.GoTop(false);
  while (!t.IsEof()) {
    if (!t.GetLogical(root)) {
      t.Skip(1, false);
      continue;
    }
    const std::string key = t.GetFieldRaw(code);
    int n = 0;
    for (t.Skip(1, false); !t.IsEof() && t.GetFieldRaw(code) == key; t.Skip(1, false))
      numbers.emplace_back(t.GetRecNo(), ++n);
  }
  const int width = t.FieldLen(npp);
  for (const auto& [record, n] : numbers) {
    t.GoTo(record, false);
    std::string text = std::to_string(n);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    if (width > 0 && static_cast<int>(text.size()) > width) continue;
    t.SetFieldText(npp, text);
    if (!t.Commit()) return false;
  }
  return true;
}

// The total rows of the monthly balances get their new key. Each row found
// is renamed before the next seek, so the loop ends.
bool RenameTotals(CDbTable& t) {
  const int count = t.FieldIndex("N_COUNT");
  if (count < 0 || t.GetIndexCount() == 0) return true;
  t.SetOrder(1);
  while (t.Seek("Итого"_w, false, tbl::kSeekPrefix)) {
    t.SetFieldText(count, "ITOGO");
    if (!t.Commit()) return false;
  }
  return true;
}

bool UpgradeForms(CDbTable& t, double old) {
  if (!acctup::AddTemplateRows(t, "RCLS", "NODE", false, false)) return false;
  if (Older(old, 11.05) && !acctup::ConvertNumberFormulas(t)) return false;
  if (Older(old, 12.2) && g_pPeriod && g_pPeriod->m_year == 2004 && !acctup::ReplaceDeclRows(t))
    return false;
  return true;
}

bool UpgradeGoods(CDbTable& t, double old, std::string_view first, std::string_view second,
                  bool bothRoot) {
  if (Older(old, 11.05) && !acctup::ConvertGroupCodes(t, first, second)) return false;
  if (Older(old, 12.0) && old > 0 &&
      !acctup::ConvertRootGroup(t, first, bothRoot ? second : std::string_view()))
    return false;
  return true;
}

}  // namespace

bool CAcctApp::UpgradeTable(CDbTable* table, int base, double, double old, bool* failed) {
  if (!table) return false;
  CDbTable& t = *table;
  bool ok = true;
  switch (base) {
    case 25: ok = SetRoot(t, "N_UPCOUNT", "##", "N_COUNT", "**"); break;
    case 26: ok = SetRoot(t, "UP_NODE", "####", "NODE", "****"); break;
    case 30:
      if (Older(old, 11.03) && old > 0) ok = FillSideSums(t);
      if (ok && Older(old, 11.04)) ok = NumberPostings(t);
      break;
    case 35: ok = RenameTotals(t); break;
    case 32: ok = acctup::AddTemplateRows(t, "FDOCS", "F_TP", true, false); break;
    case 41: ok = acctup::AddTemplateRows(t, "RLC", "CODE", false, false); break;
    case 42: ok = UpgradeForms(t, old); break;
    case 44: ok = acctup::AddTemplateRows(t, "RREG", "CODE", false, false); break;
    case 48: ok = acctup::AddTemplateRows(t, "T_OP", "NODE", false, false); break;
    case 49: ok = acctup::AddTemplateRows(t, "T_PP", "CODE", false, false); break;
    case 52: ok = acctup::AddTemplateRows(t, "TOP", "TYPE", true, Older(old, 11.05)); break;
    case 60: ok = UpgradeGoods(t, old, "UP_NODE", "NODE", true); break;
    case 61: ok = UpgradeGoods(t, old, "NODE", "T_CODE", false); break;
    case 62:
      if (!Older(old, 11.05)) return false;
      ok = acctup::ConvertWaybillLines(t);
      break;
    default: return false;
  }
  if (!ok && failed) *failed = true;
  return true;
}
