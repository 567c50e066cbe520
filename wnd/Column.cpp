// The column's source, values and stores.
#include "wnd/Column.h"

#include "core/Evaluator.h"
#include "core/Format.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "wnd/ColRegHandler.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"

// Serves both directions, register code to draw code and back, because the swap undoes itself: 1
// is read as 2 and 2 is written as 1. Other codes pass unchanged, so Fill checks the range first.
int MapAlignment(int code) {
  // Left stays left; right and centre swap places.
  if (code == 1) return 2;
  if (code == 2) return 1;
  return code;
}

CCodePtr CompileColumnBlock(std::string_view text) {
  if (plat::Trim(text).empty()) return nullptr;
  CCodePtr code(new CCodeArray);
  EvalCompileBlock(text, *code);
  // A block that failed to compile is kept, so a null test still tells it from no block at all.
  // Otherwise a column with a broken validation text would pass for one without validation.
  if (!code->HasCode() && !code->HasFailed()) return nullptr;
  return code;
}

CColumn::CColumn() = default;
CColumn::~CColumn() = default;
CColumn::CColumn(CColumn&&) noexcept = default;
CColumn& CColumn::operator=(CColumn&&) noexcept = default;

void CColumn::Fill(CTblWnd* owner, std::string_view heading, std::string_view name, char type,
                   int length, int decimals, std::string_view dispText, std::string_view setText,
                   std::string_view hideText, std::string_view validText,
                   std::string_view postText, int alignCode) {
  m_heading = heading;
  m_name = name;
  m_type = type;
  m_length = wreg::ToShort(length);
  m_decimals = wreg::ToByte(decimals);
  m_changed = false;
  m_sourceKind = 0;
  m_sourceIndex = -1;
  m_indexKnown = false;
  m_noAlias = true;
  // Refilling the column gives its set block a fresh chance after an earlier failure.
  m_setFailed = false;
  bool aliasGiven = false;
  m_pTable = nullptr;
  if (type == 'X') {
    m_sourceKind = kSourceEmpty;
    m_fixed = true;
    m_leading = true;
    if (m_length == 0) m_length = 2;
  }
  if (!m_name.empty() && m_name[0] >= '0' && m_name[0] <= '9') {
    m_sourceKind = kSourceElement;
    // Names count elements from 1, the row from 0: "3" gives index 2. A name of "0" gives -1,
    // which the readers and writers treat as no element.
    m_sourceIndex = wreg::ToShort(std::atoi(m_name.c_str()) - 1);
  } else if (!m_name.empty() && m_sourceKind != kSourceEmpty) {
    m_sourceKind = kSourceField;
    const std::size_t arrow = m_name.find("->");
    if (arrow != std::string::npos) {
      m_noAlias = false;
      aliasGiven = true;
      const int base = ::FindTable(std::string_view(m_name).substr(0, arrow));
      if (base > 0) m_pTable = GetTable(base);
    }
  } else if (m_sourceKind != kSourceEmpty) {
    // With no name there is nothing stored to read; the value can come only from the set block or
    // the view.
    m_sourceKind = kSourceBlocks;
  }
  m_pDispCode = CompileColumnBlock(dispText);
  m_pSetCode = CompileColumnBlock(setText);
  m_pHideCode = CompileColumnBlock(hideText);
  m_pValidCode = CompileColumnBlock(validText);
  m_pPostCode = CompileColumnBlock(postText);
  // A negative code asks for the type's default, 0 to 2 are mapped, and a larger one leaves
  // m_align as it was.
  if (alignCode < 0)
    m_align = type == 'N' ? plat::kDrawRight : type == 'L' ? plat::kDrawCenter : plat::kDrawLeft;
  else if (alignCode <= 2)
    m_align = MapAlignment(alignCode);
  m_footer.clear();
  m_summed = false;
  m_setOnly = type == 'L';
  m_pOwner = owner;
  // An alias that names no base leaves the column without one: it never
  // falls back on the owner's field of the same name.
  if (!aliasGiven && owner) m_pTable = owner->m_pTable;
  m_busy = false;
}

// Builds a column straight from a table field, without the register. The field number is not taken
// from the caller but looked up by name at first use.
void CColumn::FillFromField(CTblWnd* owner, const CDbField& field) {
  m_sourceKind = kSourceField;
  m_sourceIndex = -1;
  m_indexKnown = false;
  m_name = field.name;
  m_heading = field.name;
  m_type = field.type;
  m_length = wreg::ToShort(wreg::ClampLength(field.len));
  m_decimals = wreg::ToByte(field.decimals);
  m_changed = false;
  m_align = field.type == 'N' ? plat::kDrawRight : field.type == 'L' ? plat::kDrawCenter : plat::kDrawLeft;
  m_footer.clear();
  m_summed = false;
  m_setOnly = field.type == 'L';
  m_pOwner = owner;
  m_pTable = owner ? owner->m_pTable : nullptr;
  m_noAlias = true;
  m_busy = false;
  m_included = true;
}

bool CColumn::ReadFromRegister(CTblWnd* owner) {
  CColRegHandler* reg = CColRegHandler::Get();
  if (!reg || !reg->ReadColumn(owner, this)) return false;
  // The counterpart of WriteColumn's "X": the mark becomes m_summed, and the footer is emptied so
  // that it does not stay there as text.
  if (m_type == 'N' && m_footer == "X") {
    m_summed = true;
    m_footer.clear();
  }
  return true;
}

bool CColumn::WriteToRegister() {
  // Record 0 means that the column was never read from the register, so it has no record to return
  // to.
  if (m_regRecord == 0 || !m_changed) return false;
  CColRegHandler* reg = CColRegHandler::Get();
  return reg && reg->WriteColumn(this);
}

// For field columns only: in an element column m_sourceIndex holds the element's position and
// would be overwritten. The lookup runs once and a miss is remembered as -1, which is why
// m_indexKnown is kept apart from the number. Whoever changes the name or the base must clear it,
// as Fill does.
int CColumn::FieldIndex() {
  if (!m_indexKnown) {
    m_sourceIndex = wreg::ToShort(m_pTable ? m_pTable->FieldIndex(m_name.substr(
                                                 m_noAlias ? 0 : m_name.find("->") + 2))
                                           : -1);
    m_indexKnown = true;
  }
  return m_sourceIndex;
}

CValue CColumn::OwnerValue() const { return CValue(static_cast<CWndBase*>(m_pOwner)); }

void CColumn::SourceValue(CValue* out) {
  if (m_sourceKind == kSourceField) {
    const int i = FieldIndex();
    // A column without a base gets -1 from FieldIndex, so this test also keeps a null m_pTable
    // from being used.
    if (i < 0 || !m_pTable->GetField(i, out)) out->Clear();
  } else if (m_sourceKind == kSourceElement) {
    const CValue* row = m_pOwner ? m_pOwner->CurrentRowValue() : nullptr;
    const CValue* item = row && m_sourceIndex >= 0 ? row->Deref().ArrayItem(m_sourceIndex) : nullptr;
    if (item) out->Assign(*item);
    else out->Clear();
  } else {
    out->Clear();
  }
}

// Applies only to the column of ordinal 1, in a window that asks for it, over a base with a
// CFieldFmtHandler. The outputs are set only when the answer is true.
bool CColumn::TypedFormat(int* width, int* decimals) const {
  if (!m_pOwner || !m_pOwner->m_typedColumn1 || m_ordinal != 1 || !m_pTable) return false;
  auto* fmt = dynamic_cast<CFieldFmtHandler*>(m_pTable->m_pHandler);
  if (!fmt) return false;
  std::int16_t dec = 0;
  fmt->GetFieldFormat(nullptr, width, &dec);
  *decimals = dec;
  return true;
}

void CColumn::GetValue(CValue* out) {
  if (!out) return;
  if (m_sourceKind == kSourceEmpty || (m_pTable && !m_pTable->IsOpen())) {
    out->Clear();
    return;
  }
  CViewHandler* view = m_pOwner ? m_pOwner->m_pViewHandler.get() : nullptr;
  // The view goes before the set block when the column has a set number and the owner has a view.
  const bool viaView = m_setNumber != 0 && view;
  // m_busy breaks the recursion: a set block that reads its own column gets the stored value
  // instead of starting itself again.
  if ((!m_pSetCode && !viaView) || m_busy) {
    SourceValue(out);
  } else {
    if (m_pOwner) m_pOwner->m_colInWork = m_ordinal;
    m_busy = true;
    if (viaView) {
      CValue none;
      view->OnColumn(m_setNumber, out, &none, false);
    } else {
      CValue owner = OwnerValue();
      bool ran;
      {
        wreg::CurBaseScope cur(m_pTable);
        ran = EvalCode(*m_pSetCode, out, 1, &owner);
      }
      if (!ran) {
        // A failed block is dropped so that later reads go straight to the source. m_setFailed
        // outlives it and makes StoreValue refuse, since the raw source must not take a value
        // meant for the block.
        m_pSetCode.reset();
        m_setFailed = true;
        SourceValue(out);
      }
    }
    m_busy = false;
    int width = 0, decimals = 0;
    if (out->Deref().IsNumber() && TypedFormat(&width, &decimals))
      out->SetNumberFormat(width, decimals);
  }
  CValue& v = out->Deref();
  if (v.IsNumber()) {
    // A numeric column rounds to its own decimals, others to the value's: 3.14159 in a column with
    // 2 decimals becomes 3.14. The value keeps its own length and decimals settings.
    const int dec = m_type == 'N' ? m_decimals : v.Decimals();
    v.SetNumber(RoundTo(v.Number(), dec), v.Length(), v.Decimals());
  }
}

// Validates, locks, stores, commits, unlocks and then syncs relations. Validation comes before the
// lock, so a refusal leaves nothing to release.
bool CColumn::StoreValue(const CValue* value, bool clearing, bool validate) {
  if (!value || (m_pTable && !m_pTable->IsOpen()) || m_setFailed) return false;
  if (validate && m_pValidCode) {
    CValue owner = OwnerValue(), arg(*value), result;
    bool ran;
    {
      wreg::CurBaseScope cur(m_pTable);
      ran = EvalCode(*m_pValidCode, &result, 2, &owner, &arg);
    }
    // A check that cannot run refuses, as any failed condition does.
    if (!ran) return false;
    const CValue& r = result.Deref();
    // Only a logical false refuses; a block that returns a number or nothing accepts the value.
    if (r.Type() == VT_LOGICAL && !r.GetLogical()) return false;
  }
  bool locked = false;
  // A store made while the column's own block runs takes no lock, and so does not commit or unlock
  // on behalf of the outer store.
  if (m_pTable && !m_busy) {
    if (!m_pTable->Lock(true)) return false;
    locked = true;
  }
  CViewHandler* view = m_pOwner ? m_pOwner->m_pViewHandler.get() : nullptr;
  const bool viaView = m_setNumber != 0 && view;
  bool ok = false;
  if ((!m_pSetCode && !viaView) || m_busy) {
    if (m_sourceKind == kSourceField) {
      const int i = m_pTable ? FieldIndex() : -1;
      ok = i >= 0 && m_pTable->PutField(i, value);
    } else if (m_sourceKind == kSourceElement) {
      CValue* row = m_pOwner ? m_pOwner->CurrentRowValue() : nullptr;
      CValue* item = row && m_sourceIndex >= 0 ? row->Deref().ArrayItem(m_sourceIndex) : nullptr;
      if (item) item->Assign(*value);
      ok = item != nullptr;
    } else {
      // A column made of blocks but without a set block has nowhere to store, yet answers true; an
      // 'X' column answers false.
      ok = m_sourceKind == kSourceBlocks;
    }
  } else {
    if (m_pOwner) m_pOwner->m_colInWork = m_ordinal;
    m_busy = true;
    CValue in(*value);
    if (viaView) {
      CValue result;
      view->OnColumn(m_setNumber, &result, &in, clearing);
      // OnColumn reports nothing back, so true means that the view was asked, not that it took the
      // value.
      ok = true;
    } else {
      CValue owner = OwnerValue(), flag(clearing);
      {
        wreg::CurBaseScope cur(m_pTable);
        // GetValue runs this same block with the owner alone; here the value and the clearing flag
        // follow it, so the argument count separates a write from a read.
        ok = EvalCode(*m_pSetCode, nullptr, 3, &owner, &in, &flag);
      }
      if (!ok) {
        m_pSetCode.reset();
        m_setFailed = true;
      }
    }
    m_busy = false;
  }
  if (locked) {
    // Commit and unlock run even when the store failed, so the lock is always given back. A failed
    // commit turns success into false.
    const bool committed = m_pTable->Commit();
    m_pTable->Unlock(true);
    ok = ok && committed;
  }
  if (m_pTable && m_pTable->IsOpen()) m_pTable->SyncRelations();
  CDbTable* ownerBase = m_pOwner ? m_pOwner->m_pTable : nullptr;
  // An aliased column can write to a base other than its owner's; then both are synced, and a
  // shared base only once.
  if (ownerBase && ownerBase != m_pTable && ownerBase->IsOpen()) ownerBase->SyncRelations();
  return ok;
}

void CColumn::RunPost() {
  if (!m_pPostCode) return;
  wreg::CurBaseScope cur(m_pTable);
  bool locked = false;
  if (m_pTable) {
    // Without the lock the block does not run at all, and the caller is not told.
    if (!m_pTable->Lock(true)) return;
    locked = true;
  }
  CValue owner = OwnerValue();
  EvalCode(*m_pPostCode, nullptr, 1, &owner);
  if (locked) {
    m_pTable->Commit();
    m_pTable->Unlock(true);
  }
}

// Covers all six blocks of the column; a new kind of block must be added here or its field
// references would not be reset.
void CColumn::ResetCode() {
  for (CCodeArray* code : {m_pDispCode.get(), m_pSetCode.get(), m_pValidCode.get(),
                           m_pPostCode.get(), m_pHideCode.get(), m_pSearchCode.get()})
    EvalResetFieldRefs(code);
}

// The alias counts only when the searched name has one: column "BASE->QTY" answers to "qty" and
// "base->qty", but column "QTY" does not answer to "BASE->QTY". Hidden or excluded columns match
// nothing.
bool CColumn::MatchName(std::string_view name) const {
  if (!m_included || m_hidden) return false;
  const std::size_t arrow = m_name.find("->");
  if (name.find("->") != std::string_view::npos || arrow == std::string::npos)
    return plat::EqualNoCaseAnsi(name, m_name);
  return plat::EqualNoCaseAnsi(name, std::string_view(m_name).substr(arrow + 2));
}
