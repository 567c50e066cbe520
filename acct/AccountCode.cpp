/*
 * Turns typed account text into a fixed-width chart key and settles it against the chart and the
 * analytic plan. The constructor only normalises; Choose and CheckSide then open both bases
 * through CPlanBases, find the account with SeekWhole, copy its fields into the object, and go on
 * to the plan when the account names a section. Fields are read from a table's current record, so
 * the right seek must come before them. A choice window hands its result back through Last_S,
 * which ChosenKey reads.
 */
#include "acct/AccountCode.h"

#include <algorithm>
#include <array>

#include "acct/AcctPlanHandler.h"
#include "acct/AnalPlanHandler.h"
#include "acct/DocPicking.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

using Chart = CAcctPlanHandler;
using Plan = CAnalPlanHandler;

constexpr int kChartWindow = 25;
constexpr int kPlanWindow = 26;
// The fixed-asset movements choose within groups but ask no quantity.
constexpr int kNoQuantityWindow = 78;
constexpr std::array<int, 7> kGroupChoosers = {30, 35, 38, 41, 52, 76, 78};
// The least length of an analytic section that is kept as it stands.
constexpr std::size_t kSectionLength = 4;
// A text without a separator this long or longer is an analytic code.
constexpr std::size_t kLeastAnalyticCode = 4;

template <class H>
H* HandlerOf(int base) {
  CDbTable* t = GetTable(base);
  return t ? dynamic_cast<H*>(t->m_pHandler) : nullptr;
}

// The chart and the plan in order 1 for one call. Bases that are open
// already, without a filter of their own, are used as they stand and get
// their order and record back; otherwise a usage scope takes them.
class CPlanBases {
 public:
  // Only borrowed tables fill a slot; when the scope took the bases both slots are null and this
  // does nothing. The order goes back first, then the record is set under it.
  ~CPlanBases() {
    for (Saved& s : saved_) {
      if (!s.table) continue;
      s.table->SetOrder(s.order);
      s.table->GoTo(s.record, true);
    }
  }

  bool Open() {
    chart_ = GetTable(Chart::kBase);
    plan_ = GetTable(Plan::kBase);
    if (!chart_ || !plan_) return false;
    if (Usable(*chart_) && Usable(*plan_)) {
      Take(0, *chart_);
      Take(1, *plan_);
      return true;
    }
    scope_.Add(Chart::kBase, 1);
    scope_.Add(Plan::kBase, 1);
    return scope_.Open();
  }

  CDbTable& chart() { return *chart_; }
  CDbTable& plan() { return *plan_; }

 private:
  struct Saved {
    CDbTable* table = nullptr;
    long record = 0;
    int order = 0;
  };
  static bool Usable(const CDbTable& t) { return t.IsOpen() && !t.m_filterOn; }
  void Take(int i, CDbTable& t) {
    // Braced initialisers run left to right, so the record number is read before SetOrder switches
    // to order 1 and hands back the order to restore.
    saved_[i] = {&t, t.GetRecNo(), t.SetOrder(1)};
  }

  CDbTable* chart_ = nullptr;
  CDbTable* plan_ = nullptr;
  CTableUseScope scope_;
  std::array<Saved, 2> saved_{};
};

// The exact seek of key padded to width; a longer key is in no record.
bool SeekWhole(CDbTable& t, std::string_view key, int width) {
  if (static_cast<int>(key.size()) > width) return false;
  return t.Seek(plat::PadRight(key, width), false, tbl::kSeekExact);
}

std::string Raw(CDbTable& t, int field) { return t.GetFieldRaw(field); }

}  // namespace

std::string ChosenKey() {
  const CValue* chosen = SysVarValue(SysVar::Last_S);
  if (!chosen) return "";
  const CValue& v = chosen->Deref();
  const CValue* first = v.ArrayPtr() ? v.ArrayItem(0) : &v;
  if (!first) return "";
  return std::string(plat::Trim(first->Deref().PlainText()));
}

bool CAccountCode::ChoosesWithinGroups(int window) {
  return std::find(kGroupChoosers.begin(), kGroupChoosers.end(), window) != kGroupChoosers.end();
}

CAccountCode::CAccountCode(const char* text) : CAccountCode(std::string_view(text ? text : "")) {}

CAccountCode::CAccountCode(std::string_view text)
    : m_text(text), m_pPlan(HandlerOf<Chart>(Chart::kBase)), m_pAnalPlan(HandlerOf<Plan>(Plan::kBase)) {
  Normalise();
}

CAccountCode::~CAccountCode() = default;

void CAccountCode::Normalise() {
  const CAccountKey k = NormaliseAccountText(m_text, false);
  m_key = k.key;
  m_wildcard = k.wildcard;
}

CAccountKey NormaliseAccountText(std::string_view given, bool analyticCodes) {
  CAccountKey out;
  const std::string_view text = plat::Trim(given);
  if (text.empty()) return out;
  std::size_t sep = text.find('.');
  if (sep == std::string_view::npos) sep = text.find(',');
  const bool separated = sep != std::string_view::npos && sep != 0;
  if (!separated && analyticCodes && text.size() >= kLeastAnalyticCode) {
    out.analytic = true;
    out.key = Chart::Widen(text, Plan::kKeyWidth);
    return out;
  }
  std::string_view account = text;
  std::string sub;
  bool hasSub = false;
  if (separated) {
    account = text.substr(0, sep);
    if (sep + 1 < text.size()) {
      sub = std::string(text.substr(sep + 1));
      hasSub = true;
      // The search starts at the second character: "41.3*" is cut to sub-account "3" with the
      // wildcard set, while "41.*" keeps "*" as its sub-account and sets no flag.
      const std::size_t star = sub.find('*', 1);
      if (star != std::string::npos) {
        out.wildcard = true;
        sub.resize(1);
      }
    }
  }
  std::string key = Chart::Widen(account, Chart::kOwnWidth, '0', true);
  if (hasSub) key += "." + sub;
  out.key = Chart::Widen(key, Chart::kKeyWidth);
  return out;
}

// Works through the account, then its section, then the code, and stops at the first failure.
// After false the flags tell why: m_notChecked, m_group, m_sectionNotFound or m_analyticInvalid;
// with none of them set the account is not in the chart.
bool CAccountCode::CheckSide(const CValue& account, const CValue& analytic) {
  m_sectionNotFound = m_analyticInvalid = m_notChecked = m_group = false;
  m_record = 0;
  m_code = analytic.Deref().PlainText();
  m_text = account.Deref().PlainText();
  // The text is used as a finished key, without Normalise: "1" is sought as it stands, not as
  // "01".
  m_key = m_text;
  CPlanBases bases;
  if (!bases.Open()) {
    m_notChecked = true;
    return false;
  }
  if (!m_pPlan || !m_pAnalPlan) {
    m_pPlan = HandlerOf<Chart>(Chart::kBase);
    m_pAnalPlan = HandlerOf<Plan>(Plan::kBase);
    if (!m_pPlan || !m_pAnalPlan) {
      m_notChecked = true;
      return false;
    }
  }
  CDbTable& chart = bases.chart();
  if (!SeekWhole(chart, plat::TrimRight(m_key), Chart::kKeyWidth)) return false;
  m_record = chart.GetRecNo();
  m_key = Raw(chart, m_pPlan->FieldNumber(Chart::N_COUNT));
  m_section = std::string(plat::TrimRight(Raw(chart, m_pPlan->FieldNumber(Chart::C_ACH))));
  m_group = chart.GetLogical(m_pPlan->FieldNumber(Chart::ROOT));
  if (m_group) return false;
  if (m_section.empty()) return true;
  CDbTable& plan = bases.plan();
  const int root = m_pAnalPlan->FieldNumber(Plan::ROOT);
  if (!SeekWhole(plan, m_section, Plan::kKeyWidth) || !plan.GetLogical(root)) {
    m_sectionNotFound = true;
    return false;
  }
  const std::string_view code = plat::TrimRight(m_code);
  // With section "4101", code "41010005" passes if the plan holds it as a leaf. Code "4101" also
  // begins with the section, but its seek lands on the section's own node, whose ROOT is set, so
  // it fails. ROOT must be read after this seek, which moves the plan off the section.
  if (!code.empty() && code.starts_with(m_section) && SeekWhole(plan, code, Plan::kKeyWidth) &&
      !plan.GetLogical(root))
    return true;
  m_analyticInvalid = true;
  return false;
}

bool CAccountCode::PlanHoldsSection(std::string_view section) {
  const std::string_view wanted = plat::TrimRight(section);
  // Decided before the plan is opened, so an empty section passes even when the plan is
  // unavailable.
  if (wanted.empty()) return true;
  const auto* handler = HandlerOf<Plan>(Plan::kBase);
  if (!handler) return false;
  CTableUseScope scope(Plan::kBase, 1);
  if (!scope.Open()) return false;
  CDbTable& plan = *scope.m_entries.front().m_pTable;
  return SeekWhole(plan, wanted, Plan::kKeyWidth) && plan.GetLogical(handler->FieldNumber(Plan::ROOT));
}

// Runs in two stages: the loop settles the account, then, if analytic is set and the account has a
// section, the plan gives the object. False can come from the second stage too, when the account's
// fields are already filled.
bool CAccountCode::Choose(CWndBase* window, bool analytic) {
  CPlanBases bases;
  if (!bases.Open()) return false;
  if (!m_pPlan || !m_pAnalPlan) {
    m_pPlan = HandlerOf<Chart>(Chart::kBase);
    m_pAnalPlan = HandlerOf<Plan>(Plan::kBase);
    if (!m_pPlan || !m_pAnalPlan) return false;
  }
  m_sectionNotFound = false;
  m_record = 0;
  m_code.clear();
  m_keepsQuantity = false;
  const int number = window ? window->m_number : 0;
  const bool withinGroups = window && ChoosesWithinGroups(number);
  CDbTable& chart = bases.chart();
  const int root = m_pPlan->FieldNumber(Chart::ROOT);

  for (;;) {
    if (!m_key.empty() && SeekWhole(chart, m_key, Chart::kKeyWidth)) {
      m_group = chart.GetLogical(root);
      if (!(withinGroups && m_group)) break;
      // Within the group: in order 2 its sub-accounts begin with the
      // trimmed key, and the user chooses one (no automatic choice).
      const CValue start(std::string(plat::TrimRight(m_key)));
      if (!window->OpenChildWindow(kChartWindow, &start, false)) return false;
      m_key = Chart::Widen(ChosenKey(), Chart::kKeyWidth);
      // The window may have moved the chart, so the chosen key is sought again. What it finds ends
      // the loop even if it is a group.
      if (SeekWhole(chart, m_key, Chart::kKeyWidth)) break;
      continue;
    }
    // Without a window nothing can be chosen, so a missing "41.9" fails here and does not become
    // "41".
    if (!window) return false;
    if (!m_key.empty()) {
      // A sub-account missing from the chart falls back to its account.
      const std::string top =
          Chart::Widen(plat::Left(plat::Trim(m_key), Chart::kOwnWidth), Chart::kOwnWidth, '0', true);
      const std::string key = Chart::Widen(top, Chart::kKeyWidth);
      // "41.9 " gives "41   ". When the key is already the bare account, that seek has just failed
      // and is not repeated.
      if (key != m_key && SeekWhole(chart, key, Chart::kKeyWidth)) {
        m_key = key;
        continue;
      }
    }
    const CValue start(std::string("**"));
    if (!window->OpenChildWindow(kChartWindow, &start, false)) return false;
    m_key = Chart::Widen(ChosenKey(), Chart::kKeyWidth);
  }

  m_record = chart.GetRecNo();
  m_key = Raw(chart, m_pPlan->FieldNumber(Chart::N_COUNT));
  const std::string section = Raw(chart, m_pPlan->FieldNumber(Chart::C_ACH));
  // A section value that begins with the account's section (an analytic
  // code offered by the caller) is kept as it stands.
  if (m_section.size() < kSectionLength || m_section.compare(0, kSectionLength, section, 0, kSectionLength) != 0)
    m_section = std::string(plat::TrimRight(section));
  m_group = chart.GetLogical(root);
  m_name = std::string(plat::TrimRight(Raw(chart, m_pPlan->FieldNumber(Chart::NAME_C))));
  m_quantity = 0;
  if (plat::TrimRight(m_section).empty() || !analytic) return true;

  CDbTable& plan = bases.plan();
  const std::string padded = Chart::Widen(plat::TrimRight(m_section), Plan::kKeyWidth);
  if (!SeekWhole(plan, padded, Plan::kKeyWidth)) {
    m_sectionNotFound = true;
    if (window)
      ShowMessage(plat::LoadTemplate(kMsgSectionNotFound, {std::string(plat::TrimRight(m_key))}));
    // The account itself is settled, so this is still true; m_sectionNotFound carries the
    // difference.
    return true;
  }
  // A leaf is its own analytic object. Without a window even a group node is taken as the code,
  // since nobody can choose below it.
  if (!window || !plan.GetLogical(m_pAnalPlan->FieldNumber(Plan::ROOT))) {
    m_code = padded;
    return true;
  }
  const CValue start(padded);
  if (!window->OpenChildWindow(kPlanWindow, &start, !plan.GetLogical(m_pAnalPlan->FieldNumber(Plan::SFT))))
    return false;
  m_code = ChosenKey();
  // The seek puts the plan on the chosen object, and both A_QUANT here and N_NAME below are read
  // from that record.
  m_keepsQuantity = SeekWhole(plan, m_code, Plan::kKeyWidth) &&
                    plan.GetLogical(m_pAnalPlan->FieldNumber(Plan::A_QUANT));
  if (m_keepsQuantity && withinGroups && number != kNoQuantityWindow) {
    double quantity = 0;
    const std::string name(plat::TrimRight(Raw(plan, m_pAnalPlan->FieldNumber(Plan::N_NAME))));
    // If AskQuantity gives false, the quantity stays 0 and the choice still succeeds.
    if (AskQuantity(&quantity, name)) m_quantity = quantity;
  }
  return true;
}
