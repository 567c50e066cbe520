#pragma once
// The object of an object function (OBJ:NAME(...)) and the property pattern
// that most of them follow.
//
// The object is a window value (type 10) holding a window. A value of any
// other type is never read as a window: an "other object" (type 11) carries
// pointers to other things. The table window of an object is its window
// when that is a table window (kinds 2 and 3).
//
// A property yields its member's value before the call; an argument of the
// member's own kind sets it (a logical member only from a logical, a number
// member only from a number), so that an odd argument changes nothing.
#include "core/Evaluator.h"
#include "core/Value.h"

class CTblWnd;
class CWndBase;

namespace bi {

// "Окно не найдено!"
inline constexpr int kMsgNoWindow = 528;
// "Таблица не найдена!"
inline constexpr int kMsgNoTable = 529;
// "Синтаксическая Ошибка!"
inline constexpr int kMsgSyntax = 519;

// The window a value holds (references followed), else null.
CWndBase* ValueWindow(const CValue& v);
// The table window a value holds, else null.
CTblWnd* ValueTable(const CValue& v);
// The window and the table window of the object function being called. Read
// them before the handler runs any code: a run moves the stack.
CWndBase* ObjectWindow(CEvaluator& ev);
CTblWnd* ObjectTable(CEvaluator& ev);

// The property pattern: r gets the member, the i-th argument sets it.
void LogicalProperty(bool& member, const CArgList& a, CValue& r, int i = 0);
template <typename T>
void NumberProperty(T& member, const CArgList& a, CValue& r, int i = 0);
// A value member that any given argument replaces (a count test).
void ValueProperty(CValue& member, const CArgList& a, CValue& r, int i = 0);

// Whether a restricted run refuses the setting argument i of a permission
// setter: 560 then, else 0.
int RefuseSetting(const CEvaluator& ev, const CArgList& a, int i);

}  // namespace bi
