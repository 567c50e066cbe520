/*
 * Normalises paths and base numbers, builds structure arrays and puts the retry question for the
 * table sources. MarkRawFields alone alters a table, and CurBaseScope swaps the global g_CurBase
 * for as long as it lives.
 */
#include "db/DbCommon.h"

#include <cstdio>
#include <vector>

#include "core/DbInterface.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

namespace dbi {

std::string Upper(std::string_view s) {
  if (!s.empty() && s[0] == '/') return std::string(s);
  return plat::UpperAnsi(s);
}

std::string TwoDigits(int n) {
  char buf[16];
  // The width is a minimum, not a limit: 7 gives "07", but 250 gives "250".
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string StripExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "C:\A.1\BASE" comes back whole,
  // "C:\A.1\BASE.DBF" loses only ".DBF".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

CValue MakeStructure(std::initializer_list<FieldDef> fields) {
  CValue s;
  s.MakeArray(0);
  for (const FieldDef& f : fields) {
    CValue e;
    e.MakeArray(4);
    *e.ArrayItem(0) = CValue(f.name);
    *e.ArrayItem(1) = CValue(f.type);
    *e.ArrayItem(2) = CValue(f.width);
    *e.ArrayItem(3) = CValue(f.decimals);
    s.ArrayAdd(e);
  }
  return s;
}

void MarkRawFields(CTblHandler* handler, CDbTable& table) {
  std::vector<std::string> raw;
  if (!handler || !handler->GetRawFields(&raw)) return;
  for (const std::string& name : raw)
    if (int i = table.FieldIndex(name); i >= 0) table.m_fields[static_cast<std::size_t>(i)].raw = true;
  table.m_fieldConversion = true;
  // SetTranslate names no table, so this one's work area is made current first. The record is then
  // read again, since the buffer was filled under the earlier translation setting.
  table.Select();
  tbl::SetTranslate(0);
  table.ReadRecord(false);
}

bool AskBusy(int msgNo, const std::string& path, const std::string& title) {
  std::string q = plat::LoadTemplate(msgNo, {path, title});
  q += '\n';
  q += plat::LoadString(kMsgRetry);
  q += '?';
  return AskYesNo(q, 0, true);
}

// saved_ is initialised before the body overwrites g_CurBase, so nested scopes unwind to the outer
// number.
CurBaseScope::CurBaseScope(int base) : saved_(g_CurBase) { g_CurBase = base; }
CurBaseScope::~CurBaseScope() { g_CurBase = saved_; }

}  // namespace dbi
