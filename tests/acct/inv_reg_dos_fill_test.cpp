// The register of documents with VAT rebuilt from the DOS version's
// register file and the files beside it, over the example organisation.
#include <gtest/gtest.h>

#include <map>

#include "acct/DosImport.h"
#include "app/DocNumHandler.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"

using namespace accttest;
using apptest::TestField;

namespace {

// Writes small DBF files as the DOS program would leave them in DOS\2004, imports them into base
// 51 and reads back the bases that the import fills. The import is given only the path of BF and
// finds the companion files beside it by name, so a test chooses its case by which files it makes.
// Invoices come from BF, their payments and goods lines from F and CF, reports from LA and AW,
// other documents from MD and ML. The results land in bases 51, 47 and 62, and the journal in base
// 30 is linked anew.
class InvRegDosFillTest : public ExampleOrgTest {
 protected:
  std::string Dos() const { return SysVarText(SysVar::Net_Dir) + "DOS\\2004\\"; }
  // Three invoices: G1 with every kind of sum, G2 with a payment and a goods line in the companion
  // files, and G3 with a negative sum. D_GOODS is what ties the files together.
  void WriteRegister() {
    const std::vector<TestField> bf = {
        {"D_TYPE", "C", 1, 0},  {"D_GOODS", "C", 6, 0},  {"G_TYPE", "C", 1, 0},  {"D_SUM", "N", 12, 2},
        {"D_NAME", "C", 30, 0}, {"B_CODE", "C", 9, 0},   {"D_DOC", "C", 10, 0},  {"ISCONT", "L", 1, 0},
        {"D_SUM20", "N", 12, 2}, {"D_NDS20", "N", 12, 2}, {"D_SUM10", "N", 12, 2}, {"D_NDS10", "N", 12, 2},
        {"D_NONDS", "N", 12, 2}, {"D_NP", "N", 12, 2},   {"D_42", "N", 12, 2},   {"D_TARA", "N", 12, 2},
        {"D_USUM", "N", 12, 2}};
    MakeTable(Dos() + "BF.DBF", bf,
              {{{"D_TYPE", "T"}, {"D_GOODS", "G1"}, {"D_SUM", "1200"}, {"B_CODE", "103150000"},
                {"D_SUM20", "1000"}, {"D_NDS20", "200"}, {"D_NP", "50"}, {"D_USUM", "126"}},
               {{"D_TYPE", "T"}, {"D_GOODS", "G2"}, {"D_SUM", "1200"}, {"B_CODE", "103160000"},
                {"D_SUM20", "1000"}, {"D_NDS20", "200"}},
               {{"D_TYPE", "T"}, {"D_GOODS", "G3"}, {"D_SUM", "-100"}, {"B_CODE", "103170000"},
                {"D_SUM20", "-100"}}});
    MakeTable(Dos() + "F.DBF",
              {{"D_GOODS", "C", 6, 0}, {"FB_SUM", "N", 12, 2}, {"FB_NP", "N", 12, 2}, {"FB_NPP", "C", 2, 0},
               {"B_CODE", "C", 9, 0}, {"ISCONT", "L", 1, 0}},
              {{{"D_GOODS", "G2"}, {"FB_SUM", "600"}, {"FB_NPP", "1"}, {"B_CODE", "103200000"}}});
    // The payments get two indexes over the same file, F by key and F_ by D_GOODS. Each index is
    // built after its table has its rows, as it is made from them.
    MakeIndex(Dos() + "F.DBF", Dos() + "F.NTX", "B_CODE");
    MakeIndex(Dos() + "F.DBF", Dos() + "F_.NTX", "D_GOODS");
    MakeTable(Dos() + "CF.DBF",
              {{"D_GOODS", "C", 6, 0}, {"T_CODE", "C", 5, 0}, {"T_QUANT", "N", 10, 3},
               {"T_PRICE", "N", 12, 2}, {"T_NDS", "N", 5, 2}, {"T_NP", "N", 5, 2}},
              {{{"D_GOODS", "G2"}, {"T_CODE", "17"}, {"T_QUANT", "10"}, {"T_PRICE", "120"}, {"T_NDS", "20"}}});
    MakeIndex(Dos() + "CF.DBF", Dos() + "CF.NTX", "D_GOODS");
  }
  // Every record of a base in order 1, its fields by name, trimmed.
  std::vector<std::map<std::string, std::string>> Records(int base) {
    std::vector<std::map<std::string, std::string>> out;
    // The scope ends on return, so each call opens and releases the base by itself; the rows are
    // copies and stay usable. A base that does not open gives an empty list.
    CTableUseScope s(base, 1);
    if (!s.Open(false)) return out;
    CDbTable& t = *GetTable(base);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      std::map<std::string, std::string> r;
      for (const CDbField& f : t.GetFields())
        r[f.name] = plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(f.name)));
      out.push_back(r);
    }
    return out;
  }
};

double Num(const std::map<std::string, std::string>& r, const char* name) {
  auto it = r.find(name);
  // The odd number stands for a field that is not in the record, so that a missing field cannot
  // pass for a sum of zero.
  return it == r.end() ? -99999 : plat::Val(it->second);
}

TEST_F(InvRegDosFillTest, InvoicesComeWithTheirSumsPaymentsAndGoodsLines) {
  WriteRegister();
  // Set for the import alone and put back before Records opens the bases for reading.
  SetSysVarLogical(SysVar::IsMono, true);
  CDosFillReport report;
  ASSERT_TRUE(ImportDosTable(51, Dos() + "BF", &report)) << (report.left.empty() ? "" : report.left[0]);
  SetSysVarLogical(SysVar::IsMono, false);

  const auto docs = Records(51);
  ASSERT_EQ(docs.size(), 3u);
  struct Expect {
    const char* code;
    const char* kind;
    double sum1, sum2, sum6, sum7, sum10, sum, sall;
  };
  const Expect expected[] = {
      {"000001", "11", 900, 180, 50, 100, 20, 1080, 1250},
      {"000002", "11", 1000, 200, 0, 0, 0, 1200, 1200},
      {"000003", "21", -100, 0, 0, 0, 0, -100, -100},
  };
  // Compared by position: the documents are numbered in the order of the DOS register, and order 1
  // returns them in that order.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expect& e = expected[i];
    const auto& d = docs[i];
    SCOPED_TRACE(e.code);
    EXPECT_EQ(d.at("CODE"), e.code);
    EXPECT_EQ(d.at("YEAR"), "2004");
    EXPECT_EQ(d.at("TYPE"), "1");
    // The sign of the sum chooses the kind: 11 for the first two, 21 for the third with its -100.
    EXPECT_EQ(d.at("D_TYPE"), e.kind);
    EXPECT_EQ(d.at("D_VID"), "С/ф");
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM1"), e.sum1);
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM2"), e.sum2);
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM6"), e.sum6);
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM7"), e.sum7);
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM10"), e.sum10);
    EXPECT_DOUBLE_EQ(Num(d, "D_SUM"), e.sum);
    EXPECT_DOUBLE_EQ(Num(d, "D_SALL"), e.sall);
  }
  const auto lines = Records(62);
  ASSERT_EQ(lines.size(), 1u);
  // The line is found through G2 and filed under the new number of that invoice, 000002. Its goods
  // code 17 gets the letter B in front.
  EXPECT_EQ(lines[0].at("T_VOL"), "000002");
  EXPECT_EQ(lines[0].at("T_CODE"), "B17");
  EXPECT_DOUBLE_EQ(Num(lines[0], "T_SUM"), 1200);
  EXPECT_DOUBLE_EQ(Num(lines[0], "T_SUM2"), 1200);
  // The tax is contained in the sum: 1200 * 20 / 120 = 200.
  EXPECT_DOUBLE_EQ(Num(lines[0], "T_SNDS"), 200);
  EXPECT_DOUBLE_EQ(Num(lines[0], "T_SNP"), 0);
  const auto payments = Records(47);
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0].at("CODE"), "000002");
  EXPECT_DOUBLE_EQ(Num(payments[0], "D_RSUM"), 600);
  EXPECT_EQ(payments[0].at("FROMG"), "T");

  // The next document of the register goes on after the filled ones.
  CTableUseScope s;
  // The counters are in base 17, and NextNumber is also given the register itself, so both have to
  // be open.
  s.Add(17, 1);
  s.Add(51, 1);
  ASSERT_TRUE(s.Open(false));
  auto* counters = dynamic_cast<CDocNumHandler*>(GetTable(17)->m_pHandler);
  ASSERT_NE(counters, nullptr);
  CValue issued, year(2004);
  ASSERT_TRUE(counters->NextNumber("SFD", &issued, &year, nullptr, "2004", GetTable(51), 10, 1, true, ""));
  // The issued value starts with the four characters of the year; the number after them is 4,
  // following the three documents filled.
  EXPECT_EQ(plat::Val(issued.Deref().String().substr(4)), 4);
}

TEST_F(InvRegDosFillTest, MissingCompanionsFillTheInvoicesAlone) {
  WriteRegister();
  // The files are removed with their indexes, leaving BF alone, so the import has to treat each
  // companion as optional.
  for (const char* f : {"F.DBF", "F.NTX", "F_.NTX", "CF.DBF", "CF.NTX"})
    std::filesystem::remove(Disk(Dos() + f));
  SetSysVarLogical(SysVar::IsMono, true);
  ASSERT_TRUE(ImportDosTable(51, Dos() + "BF"));
  SetSysVarLogical(SysVar::IsMono, false);
  EXPECT_EQ(Records(51).size(), 3u);
  EXPECT_TRUE(Records(47).empty());
  EXPECT_TRUE(Records(62).empty());
}

TEST_F(InvRegDosFillTest, ReportsAndOtherDocumentsFollowTheInvoicesAndTheJournalIsRelinked) {
  // Both invoices claim to be in the journal. The first keeps its flag and key 103040006; the
  // second loses the flag, and its key falls back from 103290099 to the bare day 103290000.
  MakeTable(Dos() + "BF.DBF",
            {{"D_TYPE", "C", 1, 0}, {"D_GOODS", "C", 6, 0}, {"D_SUM", "N", 12, 2}, {"B_CODE", "C", 9, 0},
             {"ISCONT", "L", 1, 0}, {"D_SUM20", "N", 12, 2}},
            {{{"D_TYPE", "T"}, {"B_CODE", "103040006"}, {"ISCONT", "T"}, {"D_SUM20", "10"}},
             {{"D_TYPE", "T"}, {"B_CODE", "103290099"}, {"ISCONT", "T"}, {"D_SUM20", "10"}}});
  MakeTable(Dos() + "LA.DBF",
            {{"A_CODE", "C", 6, 0}, {"A_NAME", "C", 20, 0}, {"B_CODE", "C", 9, 0}, {"A_TO", "N", 12, 2}},
            {{{"A_CODE", "A1"}, {"A_NAME", "Report"}, {"B_CODE", "103100000"}, {"A_TO", "70"}}});
  MakeIndex(Dos() + "LA.DBF", Dos() + "LA.NTX", "A_CODE");
  // The two lines of report A1 add up to its total: 30 + 40 = 70. They become payments of the
  // report and not goods lines.
  MakeTable(Dos() + "AW.DBF",
            {{"A_CODE", "C", 6, 0}, {"T_NPP", "N", 3, 0}, {"D_SUM", "N", 12, 2}, {"D_19", "N", 12, 2}},
            {{{"A_CODE", "A1"}, {"T_NPP", "1"}, {"D_SUM", "30"}, {"D_19", "25"}},
             {{"A_CODE", "A1"}, {"T_NPP", "2"}, {"D_SUM", "40"}, {"D_19", "35"}}});
  MakeIndex(Dos() + "AW.DBF", Dos() + "AW.NTX", "A_CODE");
  // The stars in the first key stand where the number within the day would be and turn into zeros:
  // 103150000. The second key is complete and stays as it is.
  MakeTable(Dos() + "MD.DBF", {{"D_TYPE", "C", 1, 0}, {"B_CODE", "C", 9, 0}, {"D_NUM", "C", 6, 0}},
            {{{"B_CODE", "10315****"}, {"D_NUM", "M1"}}, {{"D_TYPE", "O"}, {"B_CODE", "103160001"}, {"D_NUM", "M2"}}});
  MakeIndex(Dos() + "MD.DBF", Dos() + "MD.NTX", "D_NUM");
  // The second line has no quantity and has to be left out, although it carries a sum of 1.
  MakeTable(Dos() + "ML.DBF",
            {{"D_NUM", "C", 6, 0}, {"T_CODE", "C", 5, 0}, {"T_QUANT", "N", 10, 3}, {"T_SUM4", "N", 12, 2},
             {"T_PRICE", "N", 12, 2}, {"T_SUM", "N", 12, 2}},
            {{{"D_NUM", "M1"}, {"T_CODE", "5"}, {"T_QUANT", "3"}, {"T_SUM4", "300"}, {"T_PRICE", "90"}, {"T_SUM", "270"}},
             {{"D_NUM", "M1"}, {"T_CODE", "6"}, {"T_QUANT", "0"}, {"T_SUM", "1"}}});
  MakeIndex(Dos() + "ML.DBF", Dos() + "ML.NTX", "D_NUM");
  SetSysVarLogical(SysVar::IsMono, true);
  ASSERT_TRUE(ImportDosTable(51, Dos() + "BF"));
  SetSysVarLogical(SysVar::IsMono, false);

  const auto docs = Records(51);
  ASSERT_EQ(docs.size(), 5u);
  // The numbers show the order of the import: two invoices, then the report as 000003, then the
  // two other documents. An empty last column means that ISCONT is not checked for that row.
  const std::vector<std::vector<std::string>> expected = {
      // CODE, TYPE, D_TYPE, B_CODE, ISCONT
      {"000001", "1", "11", "103040006", "T"},
      {"000002", "1", "11", "103290000", "F"},
      {"000003", "4", "40", "103100000", ""},
      {"000004", "0", "10", "103150000", ""},
      {"000005", "0", "201", "103160001", ""},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& d = docs[i];
    EXPECT_EQ((std::vector<std::string>{d.at("CODE"), d.at("TYPE"), d.at("D_TYPE"), d.at("B_CODE")}),
              (std::vector<std::string>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}));
    if (!expected[i][4].empty()) {
      EXPECT_EQ(d.at("ISCONT"), expected[i][4]);
    }
  }
  // The journal's postings of the first invoice belong to the register now.
  for (const auto& posting : Records(30)) {
    // The other postings of the example organisation are passed over; only those under the key of
    // the linked invoice have to name base 51 and type 1.
    if (posting.at("B_CODE") != "103040006") continue;
    EXPECT_EQ(posting.at("N_OBJ"), "51");
    EXPECT_EQ(posting.at("TYPE"), "1");
  }
  // The report's lines as payments, as they are.
  const auto payments = Records(47);
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(payments[0].at("N_PP"), "01");
  EXPECT_EQ(payments[1].at("N_PP"), "02");
  // The sums change their names on the way: D_SUM 30 of the report line is the paid sum D_RSUM,
  // and D_19 25 becomes D_SUM.
  EXPECT_DOUBLE_EQ(Num(payments[0], "D_RSUM"), 30);
  EXPECT_DOUBLE_EQ(Num(payments[0], "D_SUM"), 25);
  EXPECT_EQ(payments[1].at("CODE"), "000003");
  // Only the line with a quantity, under its kind.
  const auto lines = Records(62);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("T_CODE"), "B5");
  // The line repeats the kind of its document, 10 for 000004, as well as its number.
  EXPECT_EQ(lines[0].at("D_TYPE"), "10");
  EXPECT_EQ(lines[0].at("T_VOL"), "000004");
}

}  // namespace
