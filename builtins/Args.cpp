/*
 * Reads arguments through Arg, which follows references and gives kNoArg for an index outside the
 * call, so a missing argument and one of the wrong type both end in the default.
 */
#include "builtins/Args.h"

namespace bi {

const CValue kNoArg;

bool IsNumberArg(const CArgList& a, int i) { return Arg(a, i).IsNumber(); }
bool IsTextArg(const CArgList& a, int i) { return Arg(a, i).IsText(); }
bool IsLogicalArg(const CArgList& a, int i) { return Arg(a, i).Type() == VT_LOGICAL; }

int ArgInt(const CArgList& a, int i, int dflt) {
  const CValue& v = Arg(a, i);
  return v.IsNumber() ? v.GetInt() : dflt;
}

std::string ArgText(const CArgList& a, int i, std::string_view dflt) {
  const CValue& v = Arg(a, i);
  return v.IsText() ? v.String() : std::string(dflt);
}

bool ArgLogical(const CArgList& a, int i, bool dflt) {
  const CValue& v = Arg(a, i);
  return v.Type() == VT_LOGICAL ? v.GetLogical() : dflt;
}

std::string ValueText(const CValue& v) {
  std::string buf;
  return std::string(ValueTextView(v, buf));
}

// The view points into v's text or into buf, so both must outlive it.
std::string_view ValueTextView(const CValue& v, std::string& buf) {
  const CValue& d = v.Deref();
  if (d.IsText()) return d.TextView();
  buf = d.PlainText(false);
  return buf;
}

int WriteRef(CEvaluator& ev, const CArgList& a, int i, const CValue& value) {
  // Looks at the argument itself, since Arg would already have followed the reference.
  if (!Given(a, i) || a[i]->Type() != VT_REF) return 0;
  // Asked before Assign, so a refused variable stays unchanged.
  if (const int refused = ev.RefuseWriteThrough(*a[i])) return refused;
  CValue copy(value);
  a[i]->Assign(copy);
  return 0;
}

}  // namespace bi
