#include "app/UpgradeSystemTable.h"

#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

namespace {

bool Below(double held, double version) { return CNumCmp(held).IsLess(version); }

// Writes the upper-cased, trimmed text of field into every record, in the
// natural order.
bool UpperCaseField(CDbTable& t, int field) {
  if (field < 0) return true;
  const int order = t.SetOrder(0);
  bool ok = true;
  for (t.GoTop(false); ok && !t.IsEof(); t.Skip(1, false)) {
    const std::string now = t.GetFieldRaw(field);
    const std::string upper = plat::UpperAnsi(plat::Trim(now));
    if (plat::PadRight(upper, static_cast<long>(now.size())) == now) continue;
    t.SetFieldText(field, upper);
    ok = t.Commit();
  }
  t.SetOrder(order);
  return ok;
}

// The variables: one record a name, upper case; a later record of a name
// gives the first its value, unless the first is kept as it was.
bool UpgradeVariables(CDbTable& t, double oldVersion) {
  const int name = t.FieldIndex("VAR_NAME"), value = t.FieldIndex("VAR_VALUE");
  const int time = t.FieldIndex("VAR_TIME");
  if (name < 0) return true;
  const bool keepTimed = time >= 0 && Below(oldVersion, 12.1);
  if (!UpperCaseField(t, name)) return false;

  struct Run {
    long record = 0;
    std::string name;
    std::string value;
    bool changed = false;
    bool kept = false;
  } run;
  std::vector<Run> firsts;
  std::vector<long> later;
  const int order = t.SetOrder(1);
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
    const std::string n = t.GetFieldRaw(name);
    if (run.record != 0 && n == run.name) {
      later.push_back(t.GetRecNo());
      if (!run.kept) {
        run.value = t.GetFieldRaw(value);
        run.changed = true;
      }
      continue;
    }
    if (run.changed) firsts.push_back(run);
    run = Run{t.GetRecNo(), n, "", false, keepTimed && t.GetLogical(time)};
  }
  if (run.changed) firsts.push_back(run);
  t.SetOrder(order);

  for (const Run& r : firsts) {
    t.GoTo(r.record, false);
    t.SetFieldText(value, r.value);
    if (!t.Commit()) return false;
  }
  for (long record : later) {
    t.GoTo(record, false);
    if (!t.Delete()) return false;
  }
  return t.Maintain(2);
}

// Multiplies the fields by 10 in the current record; false (reported by the
// layer) when a product no longer fits its field.
bool TimesTen(CDbTable& t, std::initializer_list<const char*> fields) {
  bool any = false;
  for (const char* f : fields) {
    const int i = t.FieldIndex(f);
    if (i < 0) continue;
    if (!t.SetFieldDouble(i, t.GetFieldDouble(i) * 10)) return false;
    any = true;
  }
  return !any || t.Commit();
}

bool UpgradeFormHeaders(CDbTable& t) {
  const int code = t.FieldIndex("CODE");
  if (code < 0) return true;
  const int order = t.SetOrder(0);
  bool ok = true;
  for (t.GoTop(false); ok && !t.IsEof(); t.Skip(1, false))
    if (t.GetFieldRaw(code).starts_with('*'))
      ok = TimesTen(t, {"WIDTH", "HEIGHT", "LEFT", "TOP", "RIGHT", "BOTTOM"});
  t.SetOrder(order);
  return ok;
}

// The rows and cells of the forms whose code begins with "*", which come
// first in order 1.
bool UpgradeFormRows(CDbTable& t, double oldVersion) {
  constexpr double kWhite = 16777215;
  const int colour = t.FieldIndex("BKCLR"), place = t.FieldIndex("N_PP");
  const int order = t.SetOrder(1);
  bool ok = true;
  for (t.GoTop(false); ok && t.KeyMatches("*"); t.Skip(1, false)) {
    if (Below(oldVersion, 12.0)) ok = TimesTen(t, {"SIZE"});
    if (ok && colour >= 0 && t.GetFieldDouble(colour) == 0 &&
        plat::Trim(t.GetFieldRaw(place)).size() > 3) {
      ok = t.SetFieldDouble(colour, kWhite) && t.Commit();
    }
  }
  t.SetOrder(order);
  return ok;
}

}  // namespace

bool UpgradeSystemTable(CDbTable* table, int baseNumber, double version, double oldVersion) {
  if (!table) return false;
  bool failed = false;
  if (g_pSystemApp && g_pSystemApp->UpgradeTable(table, baseNumber, version, oldVersion, &failed))
    return !failed;
  if (failed) return false;
  CDbTable& t = *table;
  switch (baseNumber) {
    case 14:
      return UpgradeVariables(t, oldVersion);
    case 15:
      return !Below(oldVersion, 12.0) || UpgradeFormHeaders(t);
    case 16:
      return !Below(oldVersion, 12.2) || UpgradeFormRows(t, oldVersion);
    case 17:
      return UpperCaseField(t, t.FieldIndex("D_CODE"));
    default:
      return true;
  }
}
