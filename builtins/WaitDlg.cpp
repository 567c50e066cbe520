/*
 * Carries out one wait: the arguments become a limit, a condition and a text, and the box then
 * calls Tick until it returns false. What the ticks find out is left in m_done, which Run returns.
 * Condition and message code are kept as copies in the object, with pointers into them, so SetArgs
 * has to come before Run.
 */
#include "builtins/WaitDlg.h"

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "platform/Literal.h"
#include "platform/Ui.h"

using namespace plat::literals;

namespace {

constexpr int kMsgBadParams = 523;  // "Ошибочные параметры!"

}  // namespace

CWaitDlg::CWaitDlg(CEvaluator& ev)
    : m_ev(ev), m_text("ЖДЕМ . . ."_w), m_caption("Ожидание"_w) {}

int CWaitDlg::SetArgs(const CArgList& a) {
  if (bi::IsNumberArg(a, 0)) SetLimit(bi::ArgInt(a, 0, 0));
  // Checked before the message is set, since SetMessage may run code at once; a bad condition
  // therefore stops the call before that.
  if (!SetCondition(bi::Arg(a, 1))) {
    m_ev.m_detail = "Wait()";
    return kMsgBadParams;
  }
  SetMessage(bi::Arg(a, 2));
  if (bi::IsTextArg(a, 3)) SetCaption(bi::Arg(a, 3).TextView());
  return 0;
}

bool CWaitDlg::SetCondition(const CValue& condition) {
  // The pointer leads into the block, so it is dropped before the block is cleared.
  m_condition = nullptr;
  m_conditionBlock.Clear();
  if (condition.CodePtr()) {
    m_conditionBlock.Assign(condition);
  } else if (condition.IsText()) {
    CCodeArray code;
    {
      CQuietEvalErrors quiet;
      if (!m_ev.Compile(condition.TextView(), code)) return false;
    }
    if (code.HasCode()) m_conditionBlock.SetCode(code);
  }
  m_condition = m_conditionBlock.CodePtr();
  return true;
}

void CWaitDlg::SetMessage(const CValue& message) {
  m_message = nullptr;
  m_messageBlock.Clear();
  if (message.IsText()) {
    m_text = message.String();
  } else if (message.CodePtr()) {
    m_messageBlock.Assign(message);
    m_message = m_messageBlock.CodePtr();
    // Run without a box, so that the first text is ready when the box opens.
    RunMessage(nullptr);
  }
}

bool CWaitDlg::RunCode(CCodeArray& code, CValue& value) {
  CQuietEvalErrors quiet;
  return m_ev.Execute(code, &value);
}

// The message code stays in use only while it runs and gives a text; the
// value of a run that succeeded is shown whatever its type.
void CWaitDlg::RunMessage(plat::IProgressBox* box) {
  const bool ok = RunCode(*m_message, m_messageValue);
  m_messageActive = ok && m_messageValue.Deref().IsText();
  if (!ok) return;
  m_text = bi::ValueText(m_messageValue);
  if (box) box->SetText(m_text);
}

bool CWaitDlg::Run() {
  m_shown = true;
  m_done = false;
  m_ticks = 0;
  plat::Ui().RunWaitBox(m_caption, m_text, Range(),
                        [this](plat::IProgressBox& box) { return Tick(box); });
  return m_done;
}

bool CWaitDlg::Tick(plat::IProgressBox& box) {
  ++m_ticks;
  // A tick inside a running tick returns true to keep the box open.
  if (m_busy) return true;
  m_busy = true;
  bool goOn = true;
  // With a limit of 3 and a condition, ticks 1 and 2 test the condition and tick 3 ends the wait
  // with false.
  if (m_limit != 0 && m_ticks >= m_limit) {
    m_done = m_condition == nullptr;
    goOn = false;
  } else {
    if (m_conditionActive && m_condition) {
      const bool ok = RunCode(*m_condition, m_conditionValue);
      m_conditionActive = ok;
      const CValue& v = m_conditionValue.Deref();
      m_done = ok && v.Type() == VT_LOGICAL && v.GetLogical();
    }
    box.StepProgress();
    // A wait that has just ended does not run the message code again.
    if (m_done) goOn = false;
    else if (m_messageActive && m_message) RunMessage(&box);
  }
  m_busy = false;
  return goOn;
}

namespace bi {

BI_HANDLER(FnWait) {
  CWaitDlg dialog(ev);
  if (const int error = dialog.SetArgs(a)) return error;
  // The code of the ticks refills the result slot: the result goes in last.
  const bool done = dialog.Run();
  r.SetLogical(done);
  return 0;
}

}  // namespace bi
