#pragma once
// What every family of built-ins shares: reading the arguments of a call and
// writing back through a reference argument.
//
// An omitted argument arrives as the empty value, so whether an argument was
// given is a count test. Every reader follows references; a value is written
// back only into an argument that is a reference to a variable, never into a
// plain value.
#include <string>
#include <string_view>

#include "core/Evaluator.h"
#include "core/Value.h"

namespace bi {

// The widest width a text built-in accepts (the widest character field).
inline constexpr double kMaxWidth = 65535;
// "Ошибочные аргументы функции!"
inline constexpr int kMsgBadArgs = 524;

inline bool Given(const CArgList& a, int i) { return i >= 0 && i < a.GetSize(); }
// The i-th argument with references followed; the empty value when not given.
extern const CValue kNoArg;
inline const CValue& Arg(const CArgList& a, int i) { return Given(a, i) ? a[i]->Deref() : kNoArg; }

bool IsNumberArg(const CArgList& a, int i);
bool IsTextArg(const CArgList& a, int i);   // a character value or a memo
bool IsLogicalArg(const CArgList& a, int i);

// A number argument truncated toward zero, else dflt.
int ArgInt(const CArgList& a, int i, int dflt);
// A character argument's bytes, else dflt.
std::string ArgText(const CArgList& a, int i, std::string_view dflt = {});
// A logical argument, else dflt.
bool ArgLogical(const CArgList& a, int i, bool dflt);

// The text of a value: a text's bytes as they are, any other value written
// without a width, the point as decimal character. The value is not changed.
std::string ValueText(const CValue& v);
// The same text as a view: a text's own bytes, or the text written into buf.
std::string_view ValueTextView(const CValue& v, std::string& buf);

// Writes value through the i-th argument when it is a reference (nothing to
// write otherwise): 0, or 560 when a restricted run would write into a system
// variable, which then keeps its value (CEvaluator::RefuseWriteThrough).
int WriteRef(CEvaluator& ev, const CArgList& a, int i, const CValue& value);

}  // namespace bi
