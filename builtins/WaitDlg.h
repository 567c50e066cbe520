#pragma once
// CWaitDlg: one call of WAIT. The wait box (plat::IUi::RunWaitBox) ticks once
// a second; every tick runs Tick, which ends the wait when the seconds limit
// is reached or the condition becomes true, steps the bar and renews the
// text from the message code. Esc leaves the box as cancelled.
//
// What a tick keeps true:
// - ticks are counted before anything else, also while an earlier tick still
//   runs (its code may have a message box open, whose loop delivers further
//   ticks): such a tick only counts;
// - the limit is tested before the condition; on time-out the wait is done
//   only when it had no condition;
// - code that fails is not run again, and no code shows its errors;
// - the message code stays in use only while it gives texts.
//
// The done flag is WAIT's result: true when the condition became true or the
// time ran out without one; false on a time-out with a condition, on Esc,
// and when no box could be shown.
#include <string>

#include "core/Evaluator.h"
#include "core/Value.h"

namespace plat {
struct IProgressBox;
}

class CWaitDlg {
 public:
  // The bar's range without a seconds limit; past its end it starts again.
  static constexpr int kOpenRange = 30;

  explicit CWaitDlg(CEvaluator& ev);

  // WAIT's arguments: seconds, condition, message, caption. 0, or 523 with
  // the detail "Wait()" for a condition text that does not compile.
  int SetArgs(const CArgList& a);
  void SetLimit(int seconds) { m_limit = seconds; }
  // A code block (held as a copy), or a text compiled without error boxes;
  // any other value, or a text without code, means no condition. False for
  // a text that does not compile.
  bool SetCondition(const CValue& condition);
  // A text becomes the text of the box; a code block becomes the message
  // code and runs once at once.
  void SetMessage(const CValue& message);
  void SetCaption(std::string_view caption) { m_caption.assign(caption); }

  // Shows the box and waits; the done flag.
  bool Run();
  // One tick of the box's timer; false when the wait ends.
  bool Tick(plat::IProgressBox& box);

  // The bar's range: the seconds limit, or kOpenRange without one.
  int Range() const { return m_limit > 0 ? m_limit : kOpenRange; }
  bool Done() const { return m_done; }
  int Ticks() const { return m_ticks; }
  const std::string& Text() const { return m_text; }
  const std::string& Caption() const { return m_caption; }

 private:
  // Runs code with error boxes off into value; true on success.
  bool RunCode(CCodeArray& code, CValue& value);
  void RunMessage(plat::IProgressBox* box);

  CEvaluator& m_ev;
  bool m_shown = false;
  bool m_busy = false;
  bool m_done = false;
  int m_limit = 0;  // seconds; 0 for none
  int m_ticks = 0;
  CValue m_conditionBlock;  // the code block that m_condition points into
  CValue m_messageBlock;
  CCodeArray* m_condition = nullptr;
  CCodeArray* m_message = nullptr;
  std::string m_text;
  std::string m_caption;
  CValue m_conditionValue;
  CValue m_messageValue;
  bool m_conditionActive = true;
  bool m_messageActive = true;
};
