#pragma once
// A report-form fixture: the tree base 42 (DECL) with its three orders, the
// result base 43 (RSUM) and the base of unresolved references 45 (RREFS),
// with the report-form handler and tree attached to 42. The two documents
// R001 and R002 of the worked example are written unless a test writes its
// own nodes.
#include <string>
#include <utility>
#include <vector>

#include "forms/NodeTextHandler.h"
#include "forms/RepFormHandler.h"
#include "forms/RepFormTree.h"
#include "tests/builtins/bi_fixture.h"

namespace bitest {

struct RepNode {
  RepNode(std::string up_, std::string node_, std::string pp_, bool root_, std::string name_,
          std::string dcode_, std::string pcode_, std::string scode_, std::string fml_,
          std::string fml2_ = "", bool rinc_ = false, bool notrnd_ = false, std::string fskip_ = "")
      : up(std::move(up_)), node(std::move(node_)), pp(std::move(pp_)), root(root_),
        name(std::move(name_)), dcode(std::move(dcode_)), pcode(std::move(pcode_)),
        scode(std::move(scode_)), fml(std::move(fml_)), fml2(std::move(fml2_)), rinc(rinc_),
        notrnd(notrnd_), fskip(std::move(fskip_)) {}
  std::string up, node, pp;
  bool root = false;
  std::string name, dcode, pcode, scode;
  std::string fml, fml2;
  bool rinc = false, notrnd = false;
  std::string fskip;
};

// A settings object standing for the shown report.
struct FakeSettings : CRepFormSettings {
  int decimals = 0;
  int panel = 0;
  bool textReport = false;
  std::string code = "R001";
  bool open = true;
  int ResultDecimals() const override { return decimals; }
  int ValuePanel() const override { return panel; }
  bool IsTextReport() const override { return textReport; }
  std::string ReportCode() const override { return code; }
  bool IsReportWindowOpen() const override { return open; }
};

class RepFormTest : public BiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::vector<RepNode> WorkedExample();
  // Writes the three bases and opens them (43 and 45 exclusive unless told).
  void Build(const std::vector<RepNode>& nodes, bool resultsShared = false);

  CRepFormHandler& H() { return *handler_; }
  CDbTable* Tree() { return GetTable(42); }
  CDbTable* Res() { return GetTable(43); }
  CDbTable* Refs() { return GetTable(45); }
  // Result position pos of a node (trimmed text for texts), "<none>" without a row.
  std::string ResText(const std::string& node, int pos);
  double ResNum(const std::string& node, int pos);
  bool ResLogical(const std::string& node, int pos);
  bool HasRow(const std::string& node);
  // Moves the tree base onto a node.
  bool OnNode(const std::string& node);
  // Replaces a formula of a node.
  void SetFormula(const std::string& node, int n, const std::string& text);

  CRepFormHandler* handler_ = nullptr;
};

}  // namespace bitest
