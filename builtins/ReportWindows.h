#pragma once
// The windows the report and form-editing built-ins work on.
//
// The active window is the window whose code is running (the application's
// window being processed, which a form sets to the window it reports on
// while it evaluates), else the focused one. A printing form's formulas so
// read the data window, never the forms list or the form that has the
// focus. The form window is window 18's form, only while it is open.
class CBlankWnd;
class CTblWnd;
class CWndBase;

namespace bi {

inline constexpr int kFormWindowNumber = 18;

CWndBase* ActiveWindow();
// The active window when it is a table window (kinds 2 and 3), else null.
CTblWnd* ActiveTable();
CBlankWnd* FormWindow();

}  // namespace bi
