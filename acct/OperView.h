#pragma once
// The typical operations: window 51 shows the operations tree (base 48), and
// its inner window 52 (COperView) the posting templates of one operation
// (base 49). Opened from a document's journal window, window 52 lays the
// templates out as working postings in the second journal (base 50), found
// again by the user's code and the template's CODE kept in their B_CODE
// (each station works on its own), with the amounts the
// templates' formulas give; the user completes the accounts, and the choice
// writes the postings into the journal (base 30) as one operation.
#include <string>

#include "acct/DocPicking.h"
#include "wnd/ViewHandler.h"

class CDbTable;

// Window 51. Opened on the node of an operation without sub-operations, it
// goes straight into that operation's templates.
class COperTreeView : public CViewHandler {
 public:
  static constexpr int kWindow = 51;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;

  // The operation whose templates the inner window shows: the node it was
  // opened on, else the current row's.
  std::string OperationNode() const;

 private:
  std::string m_openedNode;
};

class COperView : public CViewHandler, public IDocPickAnswer {
 public:
  static constexpr int kWindow = 52;
  static constexpr int kSetDebit = 3;
  static constexpr int kSetCredit = 4;
  static constexpr int kSetDocument = 56;
  static constexpr int kActionCloseChain = 16;

  bool CanShow(int mode) override;
  void OnPrepared(CValue* startKey) override;
  void OnClose() override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
  // Writes the working postings into the journal.
  int GetChoiceAction() override;

  bool PickedFlag() const override { return m_posted; }
  int PickedNumber() const override { return m_count; }
  std::string PickedText() const override { return m_firstKey; }
  void ClearPick() override {
    m_posted = false;
    m_count = 0;
  }

  bool IsChained() const { return m_chained; }
  int ChainWindow() const { return m_chain; }

 private:
  // Lays the templates of the operation out in base 50: fill writes every
  // field of the working posting, otherwise only its amount is computed.
  void LayOut(CDbTable& templates, CDbTable& working, bool fill);
  // Both sides of every working posting with an amount through the
  // journal's side routine, with the analytic choice; false at the first
  // side refused.
  bool CompleteSides();
  // Shows base 49 or base 50.
  void ShowBase(int base);

  std::string m_node;
  std::string m_typeText;
  std::string m_firstKey;
  int m_chain = 0;
  int m_baseNumber = 0;
  int m_count = 0;
  bool m_chained = false;
  bool m_keep = false;
  bool m_posted = false;
};
