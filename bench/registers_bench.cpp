// The document register and the declarations: the sections' totals of a
// quarter over 300 sections in three levels and 30,000 entries of a year;
// and the declarations' calculation, ten declarations of 100 lines, one of
// them adding the month's 5,000 documents of a register of 60,000 to its
// line through DCLACCOUNT.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "acct/AcctEvaluator.h"
#include "acct/DeclHandler.h"
#include "acct/DocRegHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/NAccountHandler.h"
#include "acct/NAccountTree.h"
#include "acct/PaymentHandler.h"
#include "app/Period.h"
#include "bench/AcctBenchData.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/NodeTextHandler.h"
#include "forms/RepFormTree.h"

namespace {

using acctbench::Describe;

// Builds accounting tables with known contents, attaches handlers to their table numbers and times
// one calculation of each kind. Both benchmarks run in the same order: the shared fixture with its
// folder and period, the tables on disk, Describe and the handlers, the timed loop, then counters
// read back from the result table. MakeTable creates its indexes on an empty table, so a later
// fill must open them; the large tables are filled first and indexed afterwards. A table's first
// index takes its name, and each further one adds an underscore, as in DECL.NTX, DECL_.NTX and
// DECL__.NTX.
void MakeTable(const std::string& path, const CValue& structure, const std::vector<std::string>& keys) {
  CreateTable(path, &structure, false);
  CDbTable t;
  t.Open(path, "FILL", false, false, 0);
  std::string ntx = path;
  for (const std::string& key : keys) {
    t.CreateIndex((ntx + ".NTX").c_str(), key.c_str(), false);
    ntx += "_";
  }
  t.Close();
}

// The destructor body closes the bases and deletes the period first. The evaluator member and then
// the folder base are destroyed after it, so the tables are closed while the evaluator and their
// folder still exist.
struct Fixture : acctbench::BenchFolder {
  CAcctEvaluator ev;
  CPeriod* period = nullptr;
  Fixture() : BenchFolder("registers_bench") {
    period = new CPeriod;
    // The table numbers described below go up to 58, so the count must stay above that.
    SetTableCount(60);
    // The year is given first and the quarter in a second call; the period then stays in force for
    // the sections benchmark.
    period->SetPeriod(0, 0, 2004, false, true);
    period->SetPeriod(0, 1, 0, false, true);
  }
  ~Fixture() {
    CloseBases();
    delete period;
  }
};

// Made at the first call and kept until the program ends. Each benchmark calls it before it writes
// a table, because the tables go into the fixture's folder.
Fixture& F() {
  static Fixture f;
  return f;
}

// 300 sections: 10 groups of 5 groups of 5 leaves (10 + 50 + 250 = 310).
void MakeSections() {
  const CValue s = dbi::MakeStructure({{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"N_PP", "C", 2, 0},
                                       {"ROOT", "L", 1, 0}, {"N_NAME", "C", 60, 0}});
  CreateTable("C:\\NSECT", &s, false);
  CDbTable t;
  t.Open("C:\\NSECT", "FILL", false, false, 0);
  char a[8], b[16], c[20];
  auto add = [&](const std::string& up, const std::string& node, bool root) {
    t.AppendBlank();
    t.SetFieldText(0, up);
    t.SetFieldText(1, node);
    // The last two digits number a node among its siblings, so the UP_NODE+N_PP index lists the
    // children of a node in order. There are at most 10 siblings, so two digits are enough: node
    // 0010 gets 10.
    t.SetFieldText(2, node.substr(node.size() - 2));
    t.SetFieldText(3, root ? "T" : "F");
    t.SetFieldText(4, "Section " + node);
    t.Commit();
  };
  for (int i = 1; i <= 10; ++i) {
    // Each level adds four digits to its parent's key: group 0001, subgroup 00010001, leaf
    // 000100010001. The leaf's 12 characters fit the 16 of NODE. The top groups name **** as their
    // parent, which has no record of its own.
    std::snprintf(a, sizeof a, "%04d", i);
    add("****", a, true);
    for (int j = 1; j <= 5; ++j) {
      std::snprintf(b, sizeof b, "%s%04d", a, j);
      add(a, b, true);
      for (int k = 1; k <= 5; ++k) {
        std::snprintf(c, sizeof c, "%s%04d", b, k);
        add(b, c, false);
      }
    }
  }
  t.CreateIndex("C:\\NSECT.NTX", "NODE", false);
  t.CreateIndex("C:\\NSECT_.NTX", "UP_NODE+N_PP", false);
  t.Close();
}

// 30,000 entries spread over the 250 leaves and the year's days.
void MakeEntries() {
  const CValue s = dbi::MakeStructure({{"B_CODE", "C", 9, 0}, {"NODE", "C", 16, 0}, {"D_SUM", "N", 15, 2},
                                       {"D_MEMO", "C", 60, 0}, {"P_DOC", "C", 40, 0}, {"N_KEY", "C", 20, 0},
                                       {"ISREG", "L", 1, 0}});
  CreateTable("C:\\DOCREG", &s, false);
  CDbTable t;
  t.Open("C:\\DOCREG", "FILL", false, false, 0);
  char code[16], node[20];
  for (int i = 0; i < 30000; ++i) {
    // The remainders spread the entries, and 28 days exist in every month. Entry 100 gets month 5,
    // day 9 and leaf 100, so its code is 205090100 (quarter, month, day, number) and its node
    // 000500010001. Group 0001 has 760 entries in January to March, 76,000 in all at 100 each,
    // which helps in judging the group1 counter.
    const int month = i % 12 + 1, day = i / 12 % 28 + 1, leaf = i % 250;
    std::snprintf(code, sizeof code, "%d%02d%02d%04d", (month + 2) / 3, month, day, i % 10000);
    std::snprintf(node, sizeof node, "%04d%04d%04d", leaf / 25 + 1, leaf / 5 % 5 + 1, leaf % 5 + 1);
    t.AppendBlank();
    t.SetFieldText(0, code);
    t.SetFieldText(1, node);
    t.SetFieldDouble(2, 100);
    t.Commit();
  }
  t.CreateIndex("C:\\DOCREG.NTX", "B_CODE", false);
  t.CreateIndex("C:\\DOCREG_.NTX", "NODE+B_CODE", false);
  t.CreateIndex("C:\\DOCREG__.NTX", "N_KEY", false);
  t.Close();
  MakeTable("C:\\NSUMS", dbi::MakeStructure({{"NODE", "C", 16, 0}, {"N_SUM", "N", 15, 2}, {"N_SUM2", "N", 15, 2}}),
            {"NODE"});
}

void BM_SectionTotalsOfAQuarter(benchmark::State& state) {
  F();
  MakeSections();
  MakeEntries();
  Describe(56, "NSECT", "NSECT", 2);
  GetTable(56)->m_pHandler = new CNAccountHandler(GetTable(56));
  GetTable(56)->m_pTreeSource = new CNAccountTree(GetTable(56));
  Describe(57, "DOCREG", "DOCREG", 3);
  GetTable(57)->m_pHandler = new CDocRegHandler(GetTable(57));
  Describe(58, "NSUMS", "NSUMS", 1);
  GetTable(58)->m_sharedWanted = false;
  auto& sections = *dynamic_cast<CNAccountHandler*>(GetTable(56)->m_pHandler);
  // The sections and the totals stay open from here to the end of the function, because the
  // counters below still read the totals.
  CTableUseScope scope;
  scope.Add(56, 2);
  scope.Add(58, 1);
  scope.Open(false);
  bool ok = false;
  // Each pass overwrites ok, so the counter tells how the last one ended.
  for (auto _ : state) ok = sections.FillResults(-1, -1);
  CDbTable& totals = *GetTable(58);
  // Moves to the row of the first top-level group; the field read for group1 comes from whatever
  // record is current.
  totals.Seek("0001", true);
  state.counters["ok"] = ok ? 1 : 0;
  state.counters["rows"] = static_cast<double>(totals.GetRecCount());
  state.counters["group1"] = totals.GetFieldDouble(1);
}
// With a fixed count the library does not call the function again to find a suitable number of
// iterations, and each such call would write all the tables anew.
BENCHMARK(BM_SectionTotalsOfAQuarter)->Iterations(3)->Unit(benchmark::kMillisecond);

// Ten declarations "R001" to "R010" of a section and 99 lines each; the
// first one's section adds the documents of March to its line 1.
void MakeDeclarations() {
  MakeTable("C:\\DECL",
            dbi::MakeStructure({{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"N_PP", "C", 3, 0},
                                {"ROOT", "L", 1, 0}, {"N_NAME", "C", 100, 0}, {"DCODE", "C", 4, 0},
                                {"PCODE", "C", 2, 0}, {"SCODE", "C", 3, 0}, {"FML", "C", 250, 0},
                                {"FML2", "C", 250, 0}, {"FML3", "C", 250, 0}, {"FML4", "C", 250, 0},
                                {"FML5", "C", 250, 0}, {"N_TBL", "N", 3, 0}, {"N_KEY", "C", 40, 0},
                                {"N_FLT", "C", 250, 0}, {"RINC", "L", 1, 0}, {"NOTRND", "L", 1, 0},
                                {"FSKIP", "C", 250, 0}}),
            {"NODE", "UP_NODE+N_PP", "DCODE+PCODE+SCODE"});
  MakeTable("C:\\RSUM",
            dbi::MakeStructure({{"NODE", "C", 16, 0}, {"REZ", "N", 15, 2}, {"REZ2", "N", 15, 2},
                                {"REZ3", "N", 15, 2}, {"REZ4", "N", 15, 2}, {"REZ5", "N", 15, 2},
                                {"ERR", "L", 1, 0}, {"CALC", "L", 1, 0}, {"TEXT", "C", 250, 0},
                                {"ISTEXT", "L", 1, 0}}),
            {"NODE"});
  MakeTable("C:\\DECLS", dbi::MakeStructure({{"N_NAME", "C", 60, 0}, {"CODE", "C", 4, 0}}), {"CODE"});
  MakeTable("C:\\RREFS",
            dbi::MakeStructure({{"UP_NODE", "C", 4, 0}, {"NODE", "C", 16, 0}, {"ERR", "C", 3, 0},
                                {"N_COUNT", "C", 60, 0}, {"DOC", "C", 20, 0}, {"PART", "C", 20, 0},
                                {"STRING", "C", 20, 0}}),
            {"UP_NODE+NODE"});
  // Both tables are open at the same time, so they carry different aliases.
  CDbTable t, list;
  t.Open("C:\\DECL", "FILL", false, false, 0);
  // The indexes were created while the table was empty. They are opened here so that the commits
  // below enter the new rows into them.
  t.OpenOwnIndexes(true);
  list.Open("C:\\DECLS", "FILLL", false, false, 0);
  list.OpenOwnIndexes(true);
  char root[8], section[16], line[20], pp[8];
  // Fields 4 and 6, the name and PCODE, are not set and stay blank, as do FML2 and everything
  // after it.
  auto add = [&](const std::string& up, const std::string& node, const std::string& n, bool group,
                 const std::string& dcode, const std::string& scode, const std::string& fml) {
    t.AppendBlank();
    t.SetFieldText(0, up);
    t.SetFieldText(1, node);
    t.SetFieldText(2, n);
    t.SetFieldText(3, group ? "T" : "F");
    t.SetFieldText(5, dcode);
    t.SetFieldText(7, scode);
    t.SetFieldText(8, fml);
    t.Commit();
  };
  for (int d = 1; d <= 10; ++d) {
    std::snprintf(root, sizeof root, "R%03d", d);
    list.AppendBlank();
    list.SetFieldText(1, root);
    list.Commit();
    add("****", root, "01", true, root, "", "");
    std::snprintf(section, sizeof section, "%s0001", root);
    // The first declaration alone gets the formula that goes through the documents; the other nine
    // sections have a blank one, so the register's cost comes in once per Evaluate.
    add(root, section, "01", true, root, "000", d == 1 ? "DCLACCOUNT('')" : "");
    for (int i = 1; i <= 98; ++i) {
      std::snprintf(line, sizeof line, "%s%04d", section, i);
      std::snprintf(pp, sizeof pp, "%02d", i);
      add(section, line, pp, false, root, pp, std::to_string(i) + " * 2");
    }
    add(root, std::string(root) + "0002", "02", false, root, "REZ", "1");
  }
  t.Close();
  list.Close();
}

// 60,000 documents of the year, 5,000 in March naming line 1 of R001.
void MakeDocuments() {
  MakeTable("C:\\INVREG",
            dbi::MakeStructure({{"YEAR", "C", 4, 0}, {"TYPE", "C", 1, 0}, {"CODE", "C", 6, 0},
                                {"B_CODE", "C", 9, 0}, {"D_SUM1", "N", 15, 2}, {"D_SUM2", "N", 15, 2},
                                {"D_SUM3", "N", 15, 2}, {"D_SUM4", "N", 15, 2}, {"D_SUM7", "N", 15, 2},
                                {"D_SUM10", "N", 15, 2}, {"N_CODE", "C", 16, 0}, {"D_SALL", "N", 15, 2},
                                {"D_RALL", "N", 15, 2}}),
            {});
  MakeTable("C:\\PAYS",
            dbi::MakeStructure({{"YEAR", "C", 4, 0}, {"TYPE", "C", 1, 0}, {"CODE", "C", 6, 0},
                                {"B_CODE", "C", 9, 0}, {"N_PP", "C", 2, 0}}),
            {"TYPE+B_CODE", "YEAR+CODE+N_PP", "B_CODE"});
  CDbTable t;
  t.Open("C:\\INVREG", "FILL", false, false, 0);
  char code[16], key[16];
  for (int i = 0; i < 60000; ++i) {
    // Every twelfth document falls in March: document 3 (i = 2) gets code 000003 and key
    // 103010000. The key ends in zeros instead of a number, so documents of the same day share it.
    // March documents have an even i and therefore all get type 2. Their D_SUM1 adds up to
    // 5,000,000 and their D_SUM2 to 900,000.
    const int month = i % 12 + 1, day = i / 12 % 28 + 1;
    std::snprintf(code, sizeof code, "%06d", i + 1);
    std::snprintf(key, sizeof key, "%d%02d%02d0000", (month + 2) / 3, month, day);
    t.AppendBlank();
    t.SetFieldText(0, "2004");
    t.SetFieldText(1, i % 2 ? "1" : "2");
    t.SetFieldText(2, code);
    t.SetFieldText(3, key);
    t.SetFieldDouble(4, 1000);
    t.SetFieldDouble(5, 180);
    t.SetFieldText(10, month == 3 ? "R00100010001" : "");
    t.Commit();
  }
  // The table was made without keys, so the indexes are built here in one go over the finished
  // rows.
  t.CreateIndex("C:\\INVREG.NTX", "YEAR+CODE", false);
  t.CreateIndex("C:\\INVREG_.NTX", "TYPE+YEAR+B_CODE", false);
  t.CreateIndex("C:\\INVREG__.NTX", "YEAR+B_CODE", false);
  t.Close();
}

void BM_TenDeclarationsWithTheDocumentsOfAMonth(benchmark::State& state) {
  F();
  // The period object is shared. The sections benchmark is registered earlier and so runs by
  // default before this change from the quarter to March.
  F().period->SetPeriod(3, 0, 0, false, true);
  MakeDeclarations();
  MakeDocuments();
  Describe(42, "DECL", "DECL", 3);
  GetTable(42)->m_pHandler = new CDeclHandler(GetTable(42));
  GetTable(42)->m_pTreeSource = new CRepFormTree(GetTable(42));
  Describe(43, "RSUM", "RSUM", 1);
  GetTable(43)->m_sharedWanted = false;
  Describe(44, "DECLS", "DECLS", 1);
  Describe(45, "RREFS", "RREFS", 1);
  GetTable(45)->m_sharedWanted = false;
  GetTable(45)->m_pHandler = new CNodeTextHandler(GetTable(45));
  Describe(51, "INVREG", "INVREG", 3);
  GetTable(51)->m_pHandler = new CInvRegHandler(GetTable(51));
  Describe(47, "PAYS", "PAYS", 3);
  GetTable(47)->m_pHandler = new CPaymentHandler(GetTable(47));
  auto& decl = *dynamic_cast<CDeclHandler*>(GetTable(42)->m_pHandler);
  bool ok = false;
  for (auto _ : state) ok = decl.Evaluate();
  // The loop ran without a scope of this function. The result table is opened here so that the
  // counters can read it after the timing.
  CTableUseScope scope(43, 1);
  scope.Open(false);
  decl.SeekResult("R00100010001");
  state.counters["ok"] = ok ? 1 : 0;
  state.counters["line1"] = GetTable(43)->GetFieldDouble(1);
  state.counters["rows"] = static_cast<double>(GetTable(43)->GetRecCount());
}
BENCHMARK(BM_TenDeclarationsWithTheDocumentsOfAMonth)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
