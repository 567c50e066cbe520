#pragma once
// Shared fixture of the built-in tests: the built-ins installed before the
// one evaluator is built, formulas evaluated through it, and small DBF bases
// written by the tests on a drive of their own.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/db/db_fixture.h"

namespace bitest {

using dbtest::TestField;

class BiTest : public dbtest::DbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  CEvaluator& Ev() { return *g_pEvaluator; }
  // Compiles and runs text: its value, or the text "<failed>".
  CValue Eval(std::string_view text);
  std::string Str(std::string_view text) { return Eval(text).Deref().String(); }
  double Num(std::string_view text) { return Eval(text).Deref().GetNumber(); }
  bool Logical(std::string_view text) {
    CValue v = Eval(text);
    return v.Deref().Type() == VT_LOGICAL && v.Deref().GetLogical();
  }
  // Runs text with error boxes off; the error number (0 after a success).
  int Error(std::string_view text);

  // Base n over T:\<file> with alias, opened (shared) unless told otherwise;
  // the path expression gives T:\<file> and T:\TEMPL\<file>.
  CDbTable* Base(int n, const std::string& file, const std::string& alias, bool open = true);
  // The base "T" (number 1, current): fields NAME C10, AMT N12.2, D D8 with
  // three rows; with a key, its index T.NTX is the current order.
  CDbTable* Sample(const char* key = nullptr);
};

inline std::string Msg(int n) { return plat::LoadString(n); }

}  // namespace bitest
