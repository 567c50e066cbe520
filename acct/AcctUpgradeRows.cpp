// The row steps of the accounting upgrade: rows added from the template
// files, the old formulas and group codes converted, the old waybill lines
// given their second sums and prices.
#include <string>
#include <vector>

#include "acct/AcctUpgrade.h"
#include "acct/ExchangeExport.h"
#include "core/Files.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace acctup {

namespace {

std::string TemplatePath(std::string_view file) { return SysVarText(SysVar::Tmpl_Dir) + std::string(file); }

// The template file opened shared and read-only without indexes; false when
// it does not open (the step is then passed over).
bool OpenTemplate(CDbTable& templ, std::string_view file) {
  return templ.Open(TemplatePath(file), "TEMPL", true, true, 0) != 0;
}

std::string Trimmed(const CDbTable& t, int field) {
  return field < 0 ? std::string() : std::string(plat::Trim(t.GetFieldRaw(field)));
}

// Writes text into field when it differs from what is there.
void Put(CDbTable& t, int field, const std::string& text, bool* changed) {
  if (field < 0 || Trimmed(t, field) == text) return;
  t.SetFieldText(field, text);
  *changed = true;
}

// An old goods or group code: numbers and signs get "B" in front, the roots
// their new widths.
std::string NewGroupCode(const std::string& code) {
  if (code == "0000") return "00000";
  if (code.empty()) return code;
  const char c = code[0];
  if (c >= '+' && c <= '9') return "B" + code;
  if (c == '*') return "*****";
  if (c == '#') return "#####";
  return code;
}

// Runs step over every record in the natural order; false when a commit failed.
template <class F>
bool EveryRecord(CDbTable& t, F step) {
  const int order = t.SetOrder(0);
  bool ok = true;
  for (t.GoTop(false); ok && !t.IsEof(); t.Skip(1, false)) {
    bool changed = false;
    step(&changed);
    if (changed) ok = t.Commit();
  }
  t.SetOrder(order);
  return ok;
}

}  // namespace

bool AddTemplateRows(CDbTable& t, std::string_view file, std::string_view keyField, bool pair,
                     bool prices) {
  CDbTable templ;
  if (!OpenTemplate(templ, file)) return true;
  const int key = templ.FieldIndex(keyField);
  bool ok = key >= 0 && t.GetIndexCount() > 0;
  if (!ok) {
    templ.Close();
    return true;
  }
  t.SetOrder(1);
  for (templ.GoTop(false); ok && !templ.IsEof(); templ.Skip(1, false)) {
    std::string text = templ.GetFieldRaw(key);
    if (pair && key + 1 < templ.GetFieldCount()) text += templ.GetFieldRaw(key + 1);
    if (!t.Seek(text, false, tbl::kSeekExact)) {
      ok = t.AppendBlank();
      if (ok) CopyFieldsByName(templ, t);
      ok = ok && t.Commit();
    } else if (prices) {
      for (const char* name : {"PRICE", "NDS1", "NDS2"}) {
        const int from = templ.FieldIndex(name), to = t.FieldIndex(name);
        if (from >= 0 && to >= 0) t.SetFieldDouble(to, templ.GetFieldDouble(from));
      }
      ok = t.Commit();
    }
  }
  templ.Close();
  return ok;
}

bool ConvertNumberFormulas(CDbTable& t) {
  CDbTable templ;
  if (!OpenTemplate(templ, "RCLS")) return true;
  const int up = templ.FieldIndex("UP_NODE"), node = templ.FieldIndex("NODE");
  const int fml = templ.FieldIndex("FML"), baseFml = t.FieldIndex("FML");
  bool ok = true;
  if (up >= 0 && node >= 0 && fml >= 0 && baseFml >= 0 && t.GetIndexCount() > 0) {
    t.SetOrder(1);
    for (templ.GoTop(false); ok && !templ.IsEof(); templ.Skip(1, false)) {
      const std::string formula = Trimmed(templ, fml);
      if (Trimmed(templ, up) != "1002" || formula.empty()) continue;
      if (!t.Seek(templ.GetFieldRaw(node), false, tbl::kSeekExact)) continue;
      const std::string own = Trimmed(t, baseFml);
      if (own.find("GETNUMBER") == std::string::npos) continue;
      // The old call's own argument, from the eleventh character on.
      t.SetFieldText(baseFml, (own.size() > 10 ? own.substr(10) : std::string()) + "," + formula);
      ok = t.Commit();
    }
  }
  templ.Close();
  return ok;
}

bool ReplaceDeclRows(CDbTable& t) {
  // Without the template the old rows stay: nothing would replace them.
  const std::string path = TemplatePath("RCLS");
  if (!FileExists(path + ".DBF") || t.GetIndexCount() < 3) return true;
  std::vector<long> old;
  t.SetOrder(3);
  for (bool found = t.Seek("*006", false); found && !t.IsEof() && t.KeyMatches("*006");
       t.Skip(1, false))
    old.push_back(t.GetRecNo());
  for (long record : old) {
    t.GoTo(record, false);
    if (!t.Delete()) return false;
  }
  if (!t.AppendFrom(path, false, "DCODE='*006'")) return false;
  return t.Maintain(2);
}

bool ConvertGroupCodes(CDbTable& t, std::string_view first, std::string_view second) {
  const int a = t.FieldIndex(first), b = t.FieldIndex(second);
  return EveryRecord(t, [&](bool* changed) {
    for (int field : {a, b})
      if (field >= 0) Put(t, field, NewGroupCode(Trimmed(t, field)), changed);
  });
}

bool ConvertRootGroup(CDbTable& t, std::string_view first, std::string_view second) {
  const int a = t.FieldIndex(first), b = second.empty() ? -1 : t.FieldIndex(second);
  return EveryRecord(t, [&](bool* changed) {
    for (int field : {a, b})
      if (field >= 0 && Trimmed(t, field) == "B0000") Put(t, field, "00000", changed);
  });
}

bool ConvertWaybillLines(CDbTable& t) {
  const int code = t.FieldIndex("T_CODE"), quant = t.FieldIndex("T_QUANT");
  const int price = t.FieldIndex("T_PRICE"), price2 = t.FieldIndex("T_PRICE2");
  const char* const pairs[][2] = {{"T_SUM", "T_SUM2"}, {"T_NDS", "T_NDS2"}, {"T_NP", "T_NP2"},
                                  {"T_SNDS", "T_SNDS2"}, {"T_SNP", "T_SNP2"}};
  return EveryRecord(t, [&](bool* changed) {
    const std::string c = Trimmed(t, code);
    if (!c.empty() && c[0] >= '+' && c[0] <= '9') Put(t, code, "B" + c, changed);
    for (const auto& p : pairs) {
      const int from = t.FieldIndex(p[0]), to = t.FieldIndex(p[1]);
      if (from >= 0 && to >= 0) *changed = t.SetFieldDouble(to, t.GetFieldDouble(from)) || *changed;
    }
    const double q = quant >= 0 ? t.GetFieldDouble(quant) : 0;
    const int sum = t.FieldIndex("T_SUM"), sum2 = t.FieldIndex("T_SUM2");
    if (price >= 0)
      *changed = t.SetFieldDouble(price, q != 0 && sum >= 0 ? t.GetFieldDouble(sum) / q : 0) || *changed;
    if (price2 >= 0)
      *changed = t.SetFieldDouble(price2, q != 0 && sum2 >= 0 ? t.GetFieldDouble(sum2) / q : 0) || *changed;
  });
}

}  // namespace acctup
