// Registration: every engine name entered in its order, kind and class; the
// calls the machine makes on them; PUBLICS; the evaluator's public API.
#include <filesystem>
#include <sstream>

#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// The runs of the registration, in order: kind and names.
const std::pair<std::int16_t, const char*> kRuns[] = {
    {SYM_FUNCTION, "LIST UPPER CHRS ACHRS PADL PADR PADC EXEC REPLACE LEN TRIM ALLTRIM SUBSTR CNVT "
                   "SYNTAX PUBLICS EMPTY STR INT DEC FORMAT"},
    {SYM_FUNCTION, "ALERT"},
    {SYM_FUNCTION, "VAL ARRAY AADD ADEL EXT_NPP WHILE FOR FILE AT"},
    {SYM_FUNCTION, "SCRIPT"},
    {SYM_FUNCTION, "READBLOCK"},
    {SYM_FUNCTION, "WAIT"},
    {SYM_FUNCTION, "LOWER"},
    {SYM_FUNCTION, "DOSCODE WINCODE STOARRAY SHELL SETPROMPT TESTBREAK"},
    {SYM_FUNCTION, "PRINT"},
    {SYM_FUNCTION, "DATE CTOD DTOSTR YEAR MONTH DAY DTOS TIME DISP_MONTH DISP_KV SECONDS"},
    {SYM_FUNCTION, "ROUND S_NDS A_NDS YES_NO MESS_DENY MESSAGE"},
    {SYM_FUNCTION, "INDEXKEY INDEXORD CODE_NEXT EXP_BASE SET_REL EOF R_DEL SETORDER SEEK SET_FILTER "
                   "APPEND ISFIELD GETREC SKIP RECNO GOTO GOTOP USE USECRT UNUSE SUM_BASE ADD_WIDX "
                   "FIELDPOS FIELDGET FIELDPUT DELETED ZAP RLOCK FLOCK UNLOCK ALIAS DBSELECT"},
    {SYM_FUNCTION, "KEYREPLACE"},
    {SYM_FUNCTION, "GETFRAME REFRESHALL SYSVALUE TBLSEARCH OBJ_DO RDP GETCOMBO CPY NEW_CODE"},
    {SYM_FUNCTION, "ABS"},
    {SYM_FUNCTION, "SETDATE NEXT_P IS_CUR Cur_Year Cur_Month Cur_Kv Cur_Day Fd_Npp Disp_Curdate "
                   "Is_Today F_Day L_Day Last_P First_P"},
    {SYM_FUNCTION, "GET_NKV"},
    {SYM_FUNCTION, "ASK"},
    {SYM_FUNCTION, "XVAL"},
    {SYM_FUNCTION, "HEAD T_END T_VALUE T_SKIP T_NEXT T_GOTOP C_VALUE N_VALUE NC_VALUE T_SUM C_SUM "
                   "N_SUM NC_SUM SAVEVARS START DSPNC ISSELECT S_FORMAT T_Head N_Head B_SKIP "
                   "TXT_VALUE NXT_PAGE"},
    {SYM_METHOD, "MODIFY COLVALUE DISPVALUE SET DISP KEYFILTER OBJ_NEXT PAN1 PAN2 LASTROW LASTCOL "
                 "SAFETY ACT ID TYPE TREE_INIT TREE_ADD TREE_DEL SET_PART N_PART TREE_LEVEL "
                 "TREE_BEMPTY TREE_BDEL TREE_GO IsNext RSearch DoSearch IS_SOFT SKEY EXP_TABLE "
                 "CARGO NEXT GETPARENT CURSOR REINIT DO_MENU COLPOS COLCOUNT COLSAFETY ISINIT "
                 "RELOAD Is_Alfa"},
    {SYM_METHOD, "Select App DEL"},
    {SYM_METHOD, "DoKeys"},
    {SYM_METHOD, "IsScroll Refresh SetFilter IsFilter SetNpp RefreshCur"},
    {SYM_METHOD, "LOAD UNLOAD INSET"},
    {SYM_METHOD, "AllRights INGETSUM FINDCOL COLFOOT COLNAME COLIDX"},
    {SYM_METHOD, "BLOCKCNT SETBASE"},
    {SYM_METHOD, "SYSTEM"},
    {SYM_FUNCTION, "FERASE FCREATE FTEST INPUTFNAME FWRITE FREAD FSOPEN FSCLOSE FSWRITES FSREADS "
                   "FSEOF FSGETPOS FSSETPOS FSLEN"},
    {SYM_FUNCTION, "MSMACRO"},
    {SYM_FUNCTION, "DOMACRO"},
    {SYM_FUNCTION, "BPAGE BSTRH BSTRADD BCLADD BCLPARS"},
    {SYM_FUNCTION, "OPENPORT CLOSEPORT WRITEPORT PRINTER PAGE"},
    {SYM_FUNCTION, "SUM0 SUM SUMS SUMS2 SUMS3 SUMS4 SUMS5 SUM2 SUM3 SUM4 SUM5 STRDOC STRDOC2 "
                   "STRDOC3 STRDOC4 STRDOC5 CALC CALCDOC"},
};

// Flattens the runs into one list whose index matches the place in the evaluator's table.
std::vector<std::pair<std::string, std::int16_t>> ExpectedNames() {
  std::vector<std::pair<std::string, std::int16_t>> out;
  for (const auto& [kind, names] : kRuns) {
    std::istringstream in(names);
    // Names are split at blanks, so a literal continued on the next line has to end in one;
    // otherwise two names would join and the count would fall short.
    for (std::string n; in >> n;) out.emplace_back(n, kind);
  }
  return out;
}

// A handler returns 0 for success or the number of the error to raise, and leaves its value in the
// last argument.
int Handler524(CEvaluator&, CArgList&, CValue&) { return 524; }

// Accepts SYSVALUE with whatever arguments and answers with a fixed text, which shows whether the
// built-in reaches the overriding method.
class Derived : public CEvaluator {
 public:
  int SysValue(CArgList&, CValue& result) override {
    result.SetText("derived");
    return 0;
  }
};

}  // namespace

TEST_F(BiTest, IfAndNilComeFirstAndTheFunctionsFollowInTheirOrderAndKinds) {
  // A new evaluator holds no variables declared by formulas, which would shift the last index.
  CEvaluator fresh;
  EXPECT_EQ(fresh.FindSymbolIndex("IF"), 0);
  EXPECT_EQ(fresh.FindSymbolIndex("NIL"), 1);
  const auto names = ExpectedNames();
  // A built-in added to the table needs its name at the same place in kRuns, and this count and
  // the offsets below raised with it.
  ASSERT_EQ(names.size(), 250u);
  const int first = fresh.FindSymbolIndex("LIST");
  ASSERT_EQ(kSysVarCount, 74);
  // IF takes index 0 and the 74 variables, NIL first, take 1 to 74, so LIST stands at 75.
  EXPECT_EQ(first, 1 + kSysVarCount);  // right after IF and the variables
  const auto table = BuiltinTable();
  ASSERT_EQ(table.size(), 250u);
  // One index walks the expected names, the handler table and the symbols together, so a single
  // name out of place makes the entries after it fail too.
  for (std::size_t i = 0; i < names.size(); ++i) {
    CSymbol* s = fresh.Symbol(first + static_cast<int>(i));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, names[i].first) << i;
    EXPECT_EQ(s->kind, names[i].second) << s->name;
    // Built-ins carry flag 1; a variable made by PUBLICS carries 0.
    EXPECT_EQ(s->flag, 1) << s->name;
    // Entered, not refused for an earlier name: the table's own handler.
    EXPECT_EQ(s->value.Handler(), table[i].handler) << s->name;
  }
  // GETNUMBER, the variable of typed report numbers, follows the functions.
  EXPECT_EQ(fresh.FindSymbolIndex("GETNUMBER"), first + 250);
  // 75 + 250 puts GETNUMBER at 325, the last entry in use.
  EXPECT_EQ(fresh.LastSymbol(), first + 250);
  // At least 90 entries must stay free for names added later, such as those PUBLICS declares.
  EXPECT_GE(CEvaluator::kSymbolCount - (fresh.LastSymbol() + 1), 90);
}

TEST_F(BiTest, EveryChangingBuiltinHasAChangingClass) {
  const char* changing[] = {"APPEND", "R_DEL", "ZAP", "FIELDPUT", "CODE_NEXT", "USE", "USECRT",
                            "ADD_WIDX", "FERASE", "FCREATE", "FWRITE", "FSWRITES", "KEYREPLACE",
                            "NEW_CODE", "TREE_ADD", "TREE_DEL", "SET_PART"};
  const char* programs[] = {"SHELL", "MSMACRO", "PRINT", "OPENPORT", "WRITEPORT", "CLOSEPORT",
                            "PAGE", "PRINTER", "DOMACRO"};
  // Moving in a table, locking a record, filtering and running a formula with EXEC all count as
  // reading.
  const char* reading[] = {"SUBSTR", "SEEK", "SKIP", "RLOCK", "FIELDGET", "EXEC", "SUM_BASE",
                           "SET_FILTER"};
  for (const char* n : changing) EXPECT_EQ(Ev().FindSymbol(n)->effect, CEffect::kChangesData) << n;
  for (const char* n : programs) EXPECT_EQ(Ev().FindSymbol(n)->effect, CEffect::kRunsPrograms) << n;
  for (const char* n : reading) EXPECT_EQ(Ev().FindSymbol(n)->effect, CEffect::kReads) << n;
}

TEST_F(BiTest, SysValueRunsTheDerivedEvaluatorsBody) {
  {
    // The block destroys this evaluator before the last check, which runs on the fixture's own
    // one. There a missing argument fails with 524, though the override would have accepted it.
    Derived derived;
    CValue r;
    ASSERT_TRUE(derived.EvalText("SYSVALUE(1)", &r));
    EXPECT_EQ(r.String(), "derived");
  }
  EXPECT_EQ(Error("SYSVALUE()"), 524);
}

TEST_F(BiTest, CallsFailWithTheirNumberAndTheNameInTheDetail) {
  struct Case {
    const char* text;
    int error;
    const char* detailEnd;
  } cases[] = {
      {"ID()", 527, "ID"},            // an object function without an object
      {"ABS('x')", 524, " ABS"},
      {"FERASE()", 524, " FERASE"},
      {"AADD(1)", 524, " AADD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Error(c.text), c.error) << c.text;
    // Only the end is compared, because other text may stand before the name in the detail.
    EXPECT_TRUE(Ev().m_detail.ends_with(c.detailEnd)) << c.text << ": " << Ev().m_detail;
  }
  // Not every call without arguments fails: LEN() gives 0.
  EXPECT_DOUBLE_EQ(Num("LEN()"), 0);
}

TEST_F(BiTest, AStubIsReplacedOnItsSymbol) {
  CSymbol* s = Ev().FindSymbol("SCRIPT");
  ASSERT_NE(s, nullptr);
  // Kept so that the handler can be put back at the end.
  const BuiltinFn stub = s->value.Handler();
  EXPECT_FALSE(Ev().RegisterFunction("SCRIPT", &Handler524));  // a second registration is refused
  // SetBuiltin works on the symbol itself and so avoids the refusal of a name already registered.
  // The lambda captures nothing, which lets it convert to a plain function pointer.
  s->SetBuiltin([](CEvaluator&, CArgList&, CValue& r) {
    r.SetText("words");
    return 0;
  });
  EXPECT_EQ(Str("SCRIPT(1)"), "words");
  s->SetBuiltin(stub);
}

TEST_F(BiTest, AFormulaThatAssignsTmplDirMovesWhereMissingFilesComeFrom) {
  MakeTable("EMPTY.DBF", {{"CODE", "C", 4, 0}}, {});
  std::filesystem::create_directories(dir_ / "TPL2");
  // The empty table is moved, not copied, so it can be found only in the new template folder.
  std::filesystem::rename(dir_ / "EMPTY.DBF", dir_ / "TPL2" / "EMPTY.DBF");
  CDbTable* t = GetTable(1);
  t->m_alias = "N";
  t->m_title = "N";
  EXPECT_EQ(Str("Tmpl_Dir := 'T:\\TPL2\\'"), "T:\\TPL2\\");
  // Opening table 1 asks for a file name; the scripted answer names one that does not exist yet,
  // so it has to be made from the template.
  ui_->fileAnswers.push_back("T:\\NEW\\FRESH.DBF");
  {
    CTableUseScope s(1, 0);
    ASSERT_TRUE(s.Open());
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / "NEW" / "FRESH.DBF"));
}

TEST_F(BiTest, PublicsDeclaresNewNamesAndRefusesSystemOnes) {
  struct Case {
    // The cases run in order on one evaluator: the third declares NewVar1, and the fourth sets it
    // to 5 and declares it again, which still gives true.
    const char* text;
    bool result;
    int box;  // message shown, 0 for none
  } cases[] = {
      {"PUBLICS('Sys_Dir')", false, 534},
      {"PUBLICS('IF')", false, 534},
      {"PUBLICS('NewVar1')", true, 0},
      {"NewVar1 := 5, PUBLICS('NewVar1')", true, 0},
      {"PUBLICS('  ABCDEFGHIJKLMNOPQRST  ')", true, 0},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    EXPECT_EQ(Logical(c.text), c.result) << c.text;
    if (c.box) {
      ASSERT_EQ(ui_->messages.size(), 1u) << c.text;
      EXPECT_EQ(ui_->messages[0].text, Msg(c.box)) << c.text;
    } else {
      EXPECT_TRUE(ui_->messages.empty()) << c.text;
    }
  }
  EXPECT_DOUBLE_EQ(Num("NewVar1"), 5);  // the second declaration kept the value
  // Outer blanks are dropped and the name is cut to ten characters. A search is not cut the same
  // way, so the eleven-letter form finds nothing.
  CSymbol* s = Ev().FindSymbol("ABCDEFGHIJ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, SYM_VARIABLE);
  EXPECT_EQ(s->flag, 0);
  EXPECT_EQ(Ev().FindSymbol("ABCDEFGHIJK"), nullptr);
}

TEST_F(BiTest, DestroyingASecondEvaluatorLeavesTheFirstCurrent) {
  // Constructing an evaluator makes it the current one, and destroying it has to bring back the
  // one before.
  CEvaluator* first = g_pEvaluator;
  {
    CEvaluator second;
    EXPECT_EQ(g_pEvaluator, &second);
  }
  EXPECT_EQ(g_pEvaluator, first);
  // The national style still follows the first one's IsBusy.
  EXPECT_EQ(Str("FORMAT(1234.5, 2, '.', .F., 2)"), "1 234.50");
}

TEST_F(BiTest, SetVarTellsAFullTableFromAFunctionsName) {
  CEvaluator local;
  CValue v(1);
  // The name of a function has its own result, distinct from the -1 of a full table, so a caller
  // can tell the two apart.
  EXPECT_EQ(local.SetVar("SUBSTR", &v), kSetVarIsFunction);
  // Each name is built from the last index in use and is therefore new. The assertion also ends
  // the loop: a refused name adds no symbol, and the condition would stay true for good.
  while (local.LastSymbol() + 1 < CEvaluator::kSymbolCount)
    ASSERT_GE(local.SetVar("V" + std::to_string(local.LastSymbol()), &v), 0);
  EXPECT_EQ(local.SetVar("ONEMORE", &v), -1);
}

TEST_F(BiTest, TheConstTextLeavesANumbersWidthAsItWas) {
  CValue n;
  // Width 10 with two decimals: the text "12.50" has five characters and no padding, and reading
  // it must not shrink the stored width to 5.
  n.SetNumber(12.5, 10, 2);
  EXPECT_EQ(n.PlainText(), "12.50");
  EXPECT_EQ(n.Length(), 10);
  // ToText runs on a copy, so n stays as it was for the comparison.
  CValue copy(n);
  std::string viaToText;
  copy.ToText(viaToText);
  EXPECT_EQ(viaToText, n.PlainText());
}
