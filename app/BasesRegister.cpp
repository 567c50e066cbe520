// CSystemApp::LoadBasesRegister: the register of bases BASES into the table
// registry. Two passes, so that every alias and number is known before the
// first handler is built: a handler may look up any other base.
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "app/HandlerChoice.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "db/TreeSource.h"
#include "platform/Text.h"

namespace {

enum Field { BS_INC, BS_ID, BS_ALIAS, BS_PART, BS_PROMPT, BS_SHARED, BS_IDX, BS_VER,
             BS_NAME, BS_VALID, BAPP, BDEL, kFieldCount };
constexpr const char* kNames[kFieldCount] = {"BS_INC",    "BS_ID",  "BS_ALIAS", "BS_PART",
                                             "BS_PROMPT", "BS_SHARED", "BS_IDX", "BS_VER",
                                             "BS_NAME",   "BS_VALID", "BAPP",   "BDEL"};

class Register {
 public:
  explicit Register(CDbTable& t) : t_(t) {
    for (int i = 0; i < kFieldCount; ++i) field_[i] = t.FieldIndex(kNames[i]);
  }
  std::string Text(Field f) const {
    return std::string(plat::TrimRight(t_.GetFieldString(field_[f])));
  }
  bool Applies() const { return EvalCondition(Text(BS_INC)); }
  bool Logical(Field f) const { return Text(f).starts_with('T'); }
  int Number(Field f) const { return static_cast<int>(plat::Val(Text(f))); }
  double Decimal(Field f) const { return plat::Val(Text(f)); }
  // The base number; -1 when the text is not a whole number.
  int Id() const {
    const std::string text(plat::Trim(Text(BS_ID)));
    double n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n != std::floor(n) ||
        n < -1 || n > 1e6)
      return -1;
    return static_cast<int>(n);
  }
  // The element of an applying record with a number the registry holds, or
  // null. Element 0 stands for the temporary tables: no record describes it.
  CDbTable* Element(int size) const {
    if (!Applies()) return nullptr;
    const int id = Id();
    return id >= 1 && id < size ? GetTable(id) : nullptr;
  }

 private:
  CDbTable& t_;
  int field_[kFieldCount];
};

void Compile(const std::string& text, CCodeArray& code) {
  code.RemoveAll();
  code.SetFailed(false);
  EvalCompileBlock(text, code);
}

}  // namespace

bool CSystemApp::LoadBasesRegister() {
  CDbTable bases;
  // Two fresh elements: nothing may point into the registry yet.
  if (!ResetTables(0) || !ResetTables(2)) return false;
  GetTable(1)->m_alias = "BASES";
  if (!bases.Open(SysVarText(SysVar::Sys_Dir) + "BASES", "BASES", false, false, 1)) return false;
  const Register reg(bases);

  // The index puts the last applying record on the highest base number; a
  // record whose number is no number is skipped here as in the passes.
  int size = 2;
  for (bases.GoBottom(); !bases.IsBof() && !bases.IsEof(); bases.Skip(-1))
    if (reg.Applies() && reg.Id() >= 0) {
      size = std::max(size, reg.Id() + 1);
      break;
    }
  ResetTables(size);

  for (bases.GoTop(); !bases.IsEof(); bases.Skip())
    if (CDbTable* t = reg.Element(size)) {
      t->m_tableNumber = reg.Id();
      t->m_alias = reg.Text(BS_ALIAS);
      t->m_nulCheck = t->m_tableNumber == 10;  // its fields may hold NUL bytes
    }

  for (bases.GoTop(); !bases.IsEof(); bases.Skip()) {
    CDbTable* t = reg.Element(size);
    if (!t) continue;
    t->m_part = reg.Number(BS_PART);
    t->m_title = reg.Text(BS_PROMPT);
    t->m_sharedWanted = t->m_shared = reg.Logical(BS_SHARED);
    t->m_ownIndexCount = reg.Number(BS_IDX);
    t->m_version = reg.Decimal(BS_VER);
    Compile(reg.Text(BS_NAME), t->m_pathCode);
    Compile(reg.Text(BS_VALID), t->m_validCode);
    Compile(reg.Text(BAPP), t->m_appendCheck);
    Compile(reg.Text(BDEL), t->m_deleteCheck);
    // A later record of the same base replaces what an earlier one attached.
    std::unique_ptr<CTblHandler> oldHandler(std::exchange(t->m_pHandler, nullptr));
    std::unique_ptr<CTreeSource> oldTree(std::exchange(t->m_pTreeSource, nullptr));
    if (!CreateTableHandler(t)) t->m_pHandler = CreateEngineHandler(t);
  }
  bases.Close();
  g_CurBase = 0;
  return true;
}
