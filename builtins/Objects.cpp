/*
 * Finds the window or table window behind a value, and gives object functions one way to read a
 * member and set it from an argument, the old value going to the result.
 */
#include "builtins/Objects.h"

#include <cstdint>

#include "builtins/Args.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace bi {

CWndBase* ValueWindow(const CValue& v) { return v.Deref().WndPtr(); }

CTblWnd* ValueTable(const CValue& v) {
  CWndBase* w = ValueWindow(v);
  // A window must pass both tests: one of kind 2 or 3 that is not a CTblWnd still gives null
  // through the cast.
  if (!w || (w->m_kind != 2 && w->m_kind != 3)) return nullptr;
  return dynamic_cast<CTblWnd*>(w);
}

CWndBase* ObjectWindow(CEvaluator& ev) { return ValueWindow(*ev.CurrentObject()); }
CTblWnd* ObjectTable(CEvaluator& ev) { return ValueTable(*ev.CurrentObject()); }

void LogicalProperty(bool& member, const CArgList& a, CValue& r, int i) {
  r.SetLogical(member);
  if (IsLogicalArg(a, i)) member = Arg(a, i).GetLogical();
}

template <typename T>
void NumberProperty(T& member, const CArgList& a, CValue& r, int i) {
  r = CValue(static_cast<int>(member));
  if (IsNumberArg(a, i)) member = static_cast<T>(Arg(a, i).GetInt());
}
// The template's body is visible in this file alone, so a member of another number type needs its
// own line here to link.
template void NumberProperty<int>(int&, const CArgList&, CValue&, int);
template void NumberProperty<std::int16_t>(std::int16_t&, const CArgList&, CValue&, int);

void ValueProperty(CValue& member, const CArgList& a, CValue& r, int i) {
  CValue before(member);
  if (Given(a, i)) member = CValue(Arg(a, i));
  r = std::move(before);
}

int RefuseSetting(const CEvaluator& ev, const CArgList& a, int i) {
  return ev.IsRestricted() && IsLogicalArg(a, i) ? kMsgViewOnly : 0;
}

}  // namespace bi
