// The journal's account filter: an expression over the sides' accounts or
// analytic codes, and the caption that names them.
#include <string>

#include "acct/JournalHandler.h"
#include "core/Evaluator.h"
#include "core/Format.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

constexpr int kPlanBase = 26;

// The analytic object's name, or the code itself when the plan lacks it.
std::string CodeName(const std::string& code) {
  // The plan is opened only for this lookup; if it cannot be opened, the caption shows the code.
  CTableUseScope plan(kPlanBase, 1);
  if (plan.Open(false)) {
    CDbTable& t = *GetTable(kPlanBase);
    if (t.Seek(PadText(code, 16, 1), false, tbl::kSeekExact))
      return std::string(plat::Trim(t.GetFieldStringByName("N_NAME")));
  }
  return code;
}

}  // namespace

// The built expression, caption and compiled code stay as they were. With the flag off
// FilterAcceptsPosting no longer consults them, and the next FilterByAccount replaces them.
void CJournalHandler::ResetCache() {
  m_debitText.clear();
  m_creditText.clear();
  m_debitCodeText.clear();
  m_creditCodeText.clear();
  m_filterActive = false;
}

void CJournalHandler::FilterByAccount() {
  for (std::string* text : {&m_debitText, &m_creditText, &m_debitCodeText, &m_creditCodeText})
    *text = std::string(plat::Trim(*text));
  // An account text takes precedence: the analytic code of a side is used only when its account
  // text is empty.
  m_debitByCode = m_debitText.empty() && !m_debitCodeText.empty();
  m_creditByCode = m_creditText.empty() && !m_creditCodeText.empty();
  const std::string debit = m_debitByCode ? m_debitCodeText : m_debitText;
  const std::string credit = m_creditByCode ? m_creditCodeText : m_creditText;
  m_filterExpr.clear();
  m_filterCaption.clear();
  m_filterCode.RemoveAll();
  // With no text on either side the filter switches itself off, leaving an empty expression and
  // caption.
  if (debit.empty() && credit.empty()) {
    m_filterActive = false;
    return;
  }
  m_filterActive = true;
  // Equal texts ask for the account on either side and are named once in the caption. Different
  // texts ask for both sides together: debit 60.1 with credit 51 joins the two conditions by .and.
  // and gives the caption Д <60.1>/К <51>.
  const bool same = debit == credit;
  // Accounts are compared in their padded form so that a sub-account
  // matches as itself; analytic codes keep their prefix (whole levels).
  auto condition = [](const char* field, const std::string& text, bool byCode) {
    return std::string(field) + "=" + TextLiteral(byCode ? text : AccountMatchText(text));
  };
  auto shown = [](const std::string& text, bool byCode) { return byCode ? CodeName(text) : text; };
  if (same) m_filterCaption = std::string("Счет <"_w);
  if (!debit.empty()) {
    m_filterExpr = condition(m_debitByCode ? "LD_CODE" : "D_COUNT", debit, m_debitByCode);
    if (!same) m_filterCaption += "Д <"_w;
    m_filterCaption += shown(debit, m_debitByCode) + ">";
  }
  if (!credit.empty()) {
    if (!debit.empty()) {
      m_filterExpr += same ? ".or." : ".and.";
      if (!same) m_filterCaption += "/";
    }
    m_filterExpr += condition(m_creditByCode ? "LC_CODE" : "C_COUNT", credit, m_creditByCode);
    if (!same) m_filterCaption += std::string("К <"_w) + shown(credit, m_creditByCode) + ">";
  }
  // Compiled once here, so that testing each posting costs only an evaluation.
  EvalCompile(m_filterExpr, m_filterCode);
}

bool CJournalHandler::FilterAcceptsPosting() {
  if (!m_filterActive || !m_pTable) return true;
  // Compiles again only when an expression exists but its code does not.
  if (!EvalHasCode(m_filterCode) && !m_filterExpr.empty()) EvalCompile(m_filterExpr, m_filterCode);
  CValue result;
  bool ok;
  {
    // The expression names fields such as D_COUNT without a base, so the journal has to be the
    // current one while it is evaluated.
    dbi::CurBaseScope base(m_pTable->GetTableNumber());
    ok = EvalCode(m_filterCode, &result);
  }
  m_pTable->Select();
  const CValue& r = result.Deref();
  // A failed evaluation or a result that is not logical rejects the posting rather than letting it
  // through.
  return ok && r.Type() == VT_LOGICAL && r.GetLogical();
}
