/*
 * Writes the three bases of a report form as files in the test's directory, opens them under fixed
 * numbers and reads calculated results back by node code. Build has to run before H() or a result
 * helper is used, since it creates the handler and the files behind them. Tests then calculate
 * through the handler and look at base 43 with the Res helpers, which move that base's current
 * record as they read. A second Build in one test replaces the handler, so settings made on the
 * old one are gone.
 */
#include "tests/builtins/rep_form_fixture.h"

#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace bitest {

void RepFormTest::SetUp() {
  BiTest::SetUp();
  // The report-form bases have numbers up to 45, so the table list must reach past that.
  SetTableCount(50);
}

void RepFormTest::TearDown() {
  for (int n : {42, 43, 45}) {
    CDbTable* t = GetTable(n);
    delete t->m_pTreeSource;
    t->m_pTreeSource = nullptr;
  }
  // A test may point m_docBase at a base of its own; it goes back to 0 here.
  Ev().m_docBase = 0;
  BiTest::TearDown();
}

// Tests change these nodes by position, so the order matters: 1 is the section R00101, 2 to 4 are
// its lines R00101001 to R00101003.
std::vector<RepNode> RepFormTest::WorkedExample() {
  const std::string sale(std::string("Выручка"_w));
  return {
      {"", "R001", "001", true, "R001", "R001", "", "", "", ""},
      {"R001", "R00101", "001", true, "Section 1", "R001", "01", "000", "SUMS(1,1,2)", ""},
      {"R00101", "R00101001", "001", false, sale, "R001", "01", "001", "1234567", "100.5"},
      {"R00101", "R00101002", "002", false, "Double", "R001", "01", "002", "SUM(1,1)*2", ""},
      {"R00101", "R00101003", "003", false, "Other", "R001", "01", "003", "SUM(1,1,2)", ""},
      {"R00101", "R001T1", "004", false, "Text", "*000", "01", "001", std::string("Итого"_w), ""},
      {"", "R002", "002", true, "R002", "R002", "", "", "", ""},
      {"R002", "R00201", "001", true, "Section 1", "R002", "01", "000", "", ""},
      {"R00201", "R00201001", "001", false, "Line", "R002", "01", "001", "500", ""},
  };
}

void RepFormTest::Build(const std::vector<RepNode>& nodes, bool resultsShared) {
  // A test that builds again starts from closed bases without behaviour.
  for (int n : {42, 43, 45}) {
    CDbTable* t = GetTable(n);
    // Closing comes first, so each base keeps its handler and tree source until it is closed.
    t->Close();
    t->ClearRelations();
    delete t->m_pHandler;
    t->m_pHandler = nullptr;
    delete t->m_pTreeSource;
    t->m_pTreeSource = nullptr;
  }
  std::vector<std::vector<std::string>> rows;
  // The six blanks stand for FML3 to N_FLT; values must match the field list below one for one.
  for (const RepNode& n : nodes)
    rows.push_back({n.up, n.node, n.pp, n.root ? "T" : "F", n.name, n.dcode, n.pcode, n.scode,
                    n.fml, n.fml2, "", "", "", "", "", "", n.rinc ? "T" : "F", n.notrnd ? "T" : "F",
                    n.fskip});
  MakeTable("DECL.DBF",
            {{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"N_PP", "C", 3, 0}, {"ROOT", "L", 1, 0},
             {"N_NAME", "C", 100, 0}, {"DCODE", "C", 4, 0}, {"PCODE", "C", 2, 0}, {"SCODE", "C", 3, 0},
             {"FML", "C", 250, 0}, {"FML2", "C", 250, 0}, {"FML3", "C", 250, 0}, {"FML4", "C", 250, 0},
             {"FML5", "C", 250, 0}, {"N_TBL", "N", 3, 0}, {"N_KEY", "C", 40, 0}, {"N_FLT", "C", 250, 0},
             {"RINC", "L", 1, 0}, {"NOTRND", "L", 1, 0}, {"FSKIP", "C", 250, 0}},
            rows);
  MakeIndex(Path("DECL.DBF"), "DECL1.NTX", "NODE");
  MakeIndex(Path("DECL.DBF"), "DECL2.NTX", "UP_NODE+N_PP");
  // Document, section and line codes joined: R00101002 has the key "R001" + "01" + "002".
  MakeIndex(Path("DECL.DBF"), "DECL3.NTX", "DCODE+PCODE+SCODE");
  MakeTable("RSUM.DBF",
            {{"NODE", "C", 16, 0}, {"REZ", "N", 15, 2}, {"REZ2", "N", 15, 2}, {"REZ3", "N", 15, 2},
             {"REZ4", "N", 15, 2}, {"REZ5", "N", 15, 2}, {"ERR", "L", 1, 0}, {"CALC", "L", 1, 0},
             {"TEXT", "C", 250, 0}, {"ISTEXT", "L", 1, 0}},
            {});
  MakeIndex(Path("RSUM.DBF"), "RSUM.NTX", "NODE");
  MakeTable("RREFS.DBF",
            {{"UP_NODE", "C", 4, 0}, {"NODE", "C", 16, 0}, {"ERR", "C", 3, 0}, {"N_COUNT", "C", 60, 0},
             {"DOC", "C", 20, 0}, {"PART", "C", 20, 0}, {"STRING", "C", 20, 0}},
            {});
  MakeIndex(Path("RREFS.DBF"), "RREFS.NTX", "UP_NODE+NODE");

  CDbTable* refs = Base(45, "RREFS.DBF", "RREFS", false);
  refs->m_pHandler = new CNodeTextHandler(refs);
  ASSERT_NE(refs->Open(Path("RREFS.DBF"), "RREFS", resultsShared, false, 0), 0);
  ASSERT_TRUE(refs->AddIndex(Path("RREFS.NTX"), true));
  CDbTable* res = Base(43, "RSUM.DBF", "RSUM", false);
  ASSERT_NE(res->Open(Path("RSUM.DBF"), "RSUM", resultsShared, false, 0), 0);
  ASSERT_TRUE(res->AddIndex(Path("RSUM.NTX"), true));

  CDbTable* tree = Base(42, "DECL.DBF", "DECL", false);
  handler_ = new CRepFormHandler(tree);
  handler_->m_resultBase = 43;
  handler_->m_secondBase = 45;
  tree->m_pHandler = handler_;
  tree->m_pTreeSource = new CRepFormTree(tree);
  ASSERT_NE(tree->Open(Path("DECL.DBF"), "DECL", true, false, 0), 0);
  // The order of adding gives the order numbers: order 1 is by NODE, which OnNode relies on.
  for (const char* ntx : {"DECL1.NTX", "DECL2.NTX", "DECL3.NTX"})
    ASSERT_TRUE(tree->AddIndex(Path(ntx), true));
  tree->SetOrder(1);
  tree->GoTop();
  // A table opened again over the same layout keeps its descriptors: bind
  // the new handlers here.
  refs->m_pHandler->BindFields();
  handler_->BindFields();
  // Held, as a window holds its bases: a calculation's scope gives them back open.
  for (CDbTable* t : {tree, res, refs}) t->m_useCount = 1;
}

// A found row stays current in the result base, and the three readers below take their field from
// it.
bool RepFormTest::HasRow(const std::string& node) { return H().SeekResult(node); }

std::string RepFormTest::ResText(const std::string& node, int pos) {
  if (!HasRow(node)) return "<none>";
  return std::string(plat::Trim(Res()->GetFieldRaw(pos)));
}

// -1 tells a missing row from a calculated zero.
double RepFormTest::ResNum(const std::string& node, int pos) {
  return HasRow(node) ? Res()->GetFieldDouble(pos) : -1;
}

// False also when the row is missing, so a false answer alone does not prove that the node was
// calculated.
bool RepFormTest::ResLogical(const std::string& node, int pos) {
  return HasRow(node) && Res()->GetLogical(pos);
}

bool RepFormTest::OnNode(const std::string& node) {
  CDbTable* t = Tree();
  const int order = t->SetOrder(1);
  std::string key = node;
  // NODE is 16 wide and the seek is exact, so the key is padded with blanks to the full width.
  key.resize(16, ' ');
  const bool found = t->Seek(key, true, tbl::kSeekExact);
  t->SetOrder(order);
  return found;
}

// Leaves the tree base on the node; formulas are numbered from 1. Results do not change until the
// node is calculated again.
void RepFormTest::SetFormula(const std::string& node, int n, const std::string& text) {
  ASSERT_TRUE(OnNode(node));
  Tree()->SetFieldText(H().FormulaField(n), text);
  ASSERT_TRUE(Tree()->Commit());
}

}  // namespace bitest
