#pragma once
// CSheetLink: what the postings journal needs of the turnover sheet while
// the sheet is kept in step with it. The journal takes a posting away
// (ApplyPosting(false)) before any change of its amount, accounts, analytic
// codes, quantities or inclusion and adds it again (true) after the change,
// so that the sheet always holds exactly the included postings. The link
// stands on the journal's current posting; only an included posting (B_INC)
// counts. The sheet sets the link through the journal handler's setter and
// may clear it; no link means that no sheet is kept.
class CSheetLink {
 public:
  virtual ~CSheetLink() = default;
  virtual bool ApplyPosting(bool add) = 0;
};
