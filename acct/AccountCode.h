#pragma once
// CAccountCode: an account as the user types it (41, 41.3, 41,3, 41.3*)
// turned into the key of the chart of accounts, checked against the chart
// (base 25) and the analytic plan (base 26), and, on behalf of a window,
// chosen in the chart's window (25) and the plan's window (26) where it is
// missing or too general, with a quantity asked where the analytic object
// keeps quantities.
//
// What it keeps true:
// - every look-up in the chart and the plan is an exact seek of the whole
//   key (five characters, sixteen in the plan), so a missing account never
//   lands on another by its prefix and the choice loop always ends;
// - a check that cannot run does not pass: bases that cannot be opened
//   give false (with "not checked" from CheckSide);
// - the bases' order and record are as they were after every call.
#include <string>
#include <string_view>

class CAcctPlanHandler;
class CAnalPlanHandler;
class CValue;
class CWndBase;

// "Не найден раздел в Плане Аналитических Счетов для Счета %s"
inline constexpr int kMsgSectionNotFound = 812;
// "Введите Количество для %s"
inline constexpr int kMsgEnterQuantity = 813;

// An account text as a key of the chart: trimmed; the separator is the
// first '.', else the first ','; the account padded on the left with '0' to
// two, then "." and the sub-account, blank-padded to five ("1" gives "01",
// "41,3" gives "41.3 "). A sub-account holding '*' after its first character
// is a wildcard, cut to that character. With analyticCodes a text of four or
// more characters without a separator (or with one in first place) is an
// analytic code, padded to sixteen. An empty text gives an empty key.
struct CAccountKey {
  std::string key;
  bool wildcard = false;
  bool analytic = false;
};
CAccountKey NormaliseAccountText(std::string_view text, bool analyticCodes);
// The key a choice window left in Last_S: its first element when it is a
// row of values, trimmed.
std::string ChosenKey();

class CAccountCode {
 public:
  // The windows that choose within account groups and ask quantities.
  static bool ChoosesWithinGroups(int window);

  // Takes both handlers and normalises text into the key; none leaves the
  // key empty.
  explicit CAccountCode(const char* text = nullptr);
  explicit CAccountCode(std::string_view text);
  virtual ~CAccountCode();
  CAccountCode(const CAccountCode&) = delete;
  CAccountCode& operator=(const CAccountCode&) = delete;

  // Settles the account: true when it was found (or chosen) in the chart,
  // the fields then describing it; false when a choice window was closed
  // without a choice, the bases cannot be opened, or without a window the
  // account is not in the chart. With analytic the account's analytic
  // object is settled too (chosen in window 26 when its section is a group
  // and a window is given).
  bool Choose(CWndBase* window, bool analytic);
  // Whether a posting side is acceptable: the account (a key) is in the
  // chart and no group, and the analytic code is a leaf of its section.
  bool CheckSide(const CValue& account, const CValue& analytic);
  // Whether the analytic plan holds section as a section (a group node);
  // an empty section is no section and passes. False when the plan cannot
  // be opened. The plan's order and record stay as they were.
  static bool PlanHoldsSection(std::string_view section);

  bool m_group = false;
  bool m_analyticInvalid = false;
  std::string m_text;      // as given
  std::string m_key;       // normalised; after a find, the chart's N_COUNT
  std::string m_name;      // NAME_C
  std::string m_section;   // the account's analytic section (C_ACH)
  std::string m_code;      // the analytic object chosen or checked
  bool m_keepsQuantity = false;
  long m_record = 0;       // the chart record found, 0 for none
  bool m_wildcard = false; // the sub-account held '*' after its first character
  CAcctPlanHandler* m_pPlan = nullptr;
  CAnalPlanHandler* m_pAnalPlan = nullptr;
  double m_quantity = 0;
  bool m_sectionNotFound = false;
  // The bases could not be opened, so nothing was checked.
  bool m_notChecked = false;

 private:
  void Normalise();
};
