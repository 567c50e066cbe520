#pragma once
// CRepFormHandler: the handler of a report-form base, a tree of nodes with
// up to five formulas each. It evaluates one node into the result base,
// calculates a whole report below a root key, and records the references
// that could not be resolved in a second result base. The result base's
// fields are addressed by position: 0 the node key, 1 to 5 the values of
// FML to FML5, 6 a failed evaluation, 7 calculated, 8 a text node's text,
// 9 a text node.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/TblHandler.h"

class CNodeTextHandler;
class CRepFormTree;

// "Строка документа ссылается сама на себя: круговая ссылка"
inline constexpr int kMsgCircularReference = 2380;
// "База %s должна быть открыта монопольно: отчёт не рассчитан"
inline constexpr int kMsgResultsShared = 2381;

// What a shown report supplies to a calculation: its decimals, value
// panel, kind and code. The report-form view is one while it is shown.
class CRepFormSettings {
 public:
  virtual ~CRepFormSettings() = default;
  virtual int ResultDecimals() const = 0;
  // 0 units, 1 thousands, 2 and 3 millions.
  virtual int ValuePanel() const = 0;
  virtual bool IsTextReport() const = 0;
  virtual std::string ReportCode() const = 0;
  virtual bool IsReportWindowOpen() const = 0;
};

class CRepFormHandler : public CTblHandler {
 public:
  enum Field {
    UP_NODE, NODE, N_PP, ROOT, N_NAME, DCODE, PCODE, SCODE, FML, FML2, FML3, FML4, FML5,
    N_TBL, N_KEY, N_FLT, RINC, NOTRND, FSKIP, kFieldCount
  };
  // Positions in the result base.
  static constexpr int kResKey = 0;
  static constexpr int kResError = 6;
  static constexpr int kResCalculated = 7;
  static constexpr int kResText = 8;
  static constexpr int kResIsText = 9;
  static constexpr int kResultFields = 10;
  // The DCODE of a text node.
  static constexpr std::string_view kTextCode = "*000";

  // Makes this base the report-form base in use of the evaluator.
  explicit CRepFormHandler(CDbTable* table);

  void BindFields() override;

  // Evaluates the tree base's current node; false when a formula failed or
  // a base is closed.
  bool EvalNode(bool force);
  // Calculates the report below rootKey; false when a base number is
  // missing, a base cannot be opened or emptied, or the walk failed.
  bool Calculate(std::string_view rootKey, bool useSecond, bool problemsOnly);
  // Records an unresolved reference of the current node; whether it wrote.
  bool PutResult(std::string_view text, int msgNo);
  // Empties the result base, and the second base while it is written. A
  // base open shared cannot be emptied: the message names it, false.
  bool EmptyResults();

  // The handler of the report-form base in use, or null.
  static CRepFormHandler* InUse();

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  // The field of formula n (1 to 5), -1 when the base lacks FML.
  int FormulaField(int n) const;
  CRepFormTree* Tree() const;
  // The result base, open, or null.
  CDbTable* Results() const;
  // The result row of a node key (sought whole); false when there is none.
  bool SeekResult(std::string_view nodeKey) const;
  // The decimals of result field 1 (2 without the base).
  int ResultFieldDecimals() const;
  // Whether a node's formulas are running now (a circle of references).
  bool IsRunning(std::string_view nodeKey) const;
  // Whether a node is being evaluated now: references then keep units.
  bool IsEvaluating() const { return !m_running.empty(); }

  // ---- data ---------------------------------------------------------------------
  std::array<std::int16_t, kFieldCount> m_fields{};
  CDbTable* m_pResult = nullptr;           // not owned; fetched by BindFields
  CNodeTextHandler* m_pSecond = nullptr;   // not owned
  CRepFormSettings* m_pSettings = nullptr; // not owned; the view while shown
  std::string m_rootKey;
  int m_treeBase = 0;
  int m_secondBase = 0;
  int m_resultBase = 0;
  int m_word = 1;
  bool m_keepResults = false;
  bool m_secondWritten = false;
  bool m_writeSecond = false;
  bool m_problemsOnly = false;
  // The keys of the nodes whose formulas run, innermost last.
  std::vector<std::string> m_running;
  // The documents being walked, innermost last.
  std::vector<std::string> m_walkedDocs;
};

// A document walked for the life of the object.
class CRepFormDocScope {
 public:
  CRepFormDocScope(CRepFormHandler& h, std::string doc) : h_(h) { h.m_walkedDocs.push_back(std::move(doc)); }
  ~CRepFormDocScope() { h_.m_walkedDocs.pop_back(); }
  CRepFormDocScope(const CRepFormDocScope&) = delete;
  CRepFormDocScope& operator=(const CRepFormDocScope&) = delete;

 private:
  CRepFormHandler& h_;
};
