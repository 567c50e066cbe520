// CRequisitesReader and CFirmReader: the requisites arrays of GET_FIRM.
#include "acct/RequisitesReader.h"

#include "acct/AcctSettings.h"
#include "acct/FirmHandler.h"
#include "acct/JournalHandler.h"
#include "acct/TablePlace.h"
#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

constexpr const char* kOwnCode = "00000";
constexpr int kPostingsBase = 30;
constexpr int kPaymentOrdersBase = 33;

// Element i of the answer a window left in Last_S, as a text.
std::string Chosen(int i) {
  // A missing answer, a missing element and an element that is not text all come back as an empty
  // text, so callers cannot tell them apart.
  const CValue* last = SysVarValue(SysVar::Last_S);
  const CValue* item = last ? last->Deref().ArrayItem(i) : nullptr;
  if (!item) return {};
  const CValue& v = item->Deref();
  return v.IsText() ? v.String() : std::string();
}

int ChosenCount() {
  const CValue* last = SysVarValue(SysVar::Last_S);
  return last ? last->Deref().ArrayCount() : 0;
}

bool Choose(int window, const std::string& key) {
  // Without an application the choice fails like a cancelled one.
  CValue start(key);
  // Without a key the window is shown for a choice, never answered at once.
  return g_pSystemApp && g_pSystemApp->RunWindowForValue(window, key.empty() ? nullptr : &start, !key.empty());
}

void SetElement(CValue* array, int i, const std::string& text) {
  // An index outside the array is passed over silently, so the array must have been sized first,
  // as GetFirm does.
  if (CValue* item = array->ArrayItem(i)) item->SetText(std::string_view(text));
}

std::string ElementText(const CValue* array, int i) {
  const CValue* item = array->ArrayItem(i);
  return item && item->IsText() ? item->String() : std::string();
}

}  // namespace

// Fills one array in three steps: the organisation's own fields, the officers' defaults, then the
// bank details. Each window leaves its answer in Last_S, so an answer must be read before the next
// window runs.
bool CRequisitesReader::FillOne(const std::string& code, CValue* array, bool bank) {
  CDbTable* firms = GetTable(m_firmsBase);
  auto* handler = firms ? dynamic_cast<CFirmHandler*>(firms->m_pHandler) : nullptr;
  // A code the base lacks shows every organisation for the user to choose.
  const bool known = firms && firms->Seek(code, false, tbl::kSeekExact);
  if (!Choose(m_firmsWindow, known ? code : std::string())) return false;
  // The user may have picked another organisation than the one asked for, so from here on the
  // chosen code is used and the base is sought again with it.
  const std::string chosen = Chosen(0);
  SetElement(array, 0, chosen);
  if (handler && firms->Seek(chosen, false, tbl::kSeekExact)) {
    auto field = [&](CFirmHandler::Field f) {
      // A field the base does not have gives an empty text instead of a read with a negative
      // number.
      return handler->FieldNumber(f) >= 0 ? std::string(plat::TrimRight(firms->GetFieldString(handler->FieldNumber(f))))
                                          : std::string();
    };
    SetElement(array, 1, handler->GetCodeNameText());
    SetElement(array, 2, field(CFirmHandler::C_INN));
    SetElement(array, 3, field(CFirmHandler::C_TEL));
    SetElement(array, 4, field(CFirmHandler::C_ADDR));
    SetElement(array, 5, field(CFirmHandler::C_OKONX));
    SetElement(array, 6, field(CFirmHandler::C_OKPO));
    // The presence of F_DIR decides for all four officers; without it elements 13 to 16 are not
    // written here.
    if (handler->FieldNumber(CFirmHandler::F_DIR) >= 0) {
      SetElement(array, 13, field(CFirmHandler::F_DIR));
      SetElement(array, 14, field(CFirmHandler::F_BUX));
      SetElement(array, 15, field(CFirmHandler::F_KAS));
      SetElement(array, 16, field(CFirmHandler::F_KLAD));
    }
    if (handler->FieldNumber(CFirmHandler::C_KPP) >= 0) SetElement(array, 17, field(CFirmHandler::C_KPP));
    if (handler->FieldNumber(CFirmHandler::F_SVD) >= 0) SetElement(array, 18, field(CFirmHandler::F_SVD));
  }
  // A test of the beginning, so a code padded with blanks is still recognised as the own
  // organisation.
  if (chosen.rfind(kOwnCode, 0) == 0) {
    // The own organisation's officers it does not name come from the system.
    const SysVar officers[] = {SysVar::NAME_DIR, SysVar::NAME_BUX, SysVar::NAME_KAS, SysVar::NAME_KLAD,
                               SysVar::B_KPP};
    // The list runs parallel to elements 13 to 17: NAME_DIR goes to 13 and B_KPP to 17. An element
    // already filled from the base is kept.
    for (int i = 0; i < 5; ++i)
      if (plat::Trim(ElementText(array, 13 + i)).empty())
        SetElement(array, 13 + i, std::string(plat::TrimRight(SysVarText(officers[i]))));
  }
  if (!bank) return true;
  std::string key = chosen;
  // The virtual step may lengthen the key with an account; the base class leaves the bare
  // organisation code.
  GetBankAccount(&key);
  if (!Choose(m_accountsWindow, key)) return false;
  // The account's answer is split: its element 1 goes to 7 and 2 to 12, and 3 is the key for the
  // bank.
  SetElement(array, 7, std::string(plat::TrimRight(Chosen(1))));
  SetElement(array, 12, std::string(plat::TrimRight(Chosen(2))));
  if (!Choose(m_banksWindow, Chosen(3))) return false;
  // Elements 2, 3 and 4 of the bank's answer land in 8, 9 and 10.
  for (int i = 2; i <= 4; ++i) SetElement(array, 6 + i, std::string(plat::TrimRight(Chosen(i))));
  // Element 5 exists only when the answer has at least six elements; otherwise 11 stays blank.
  if (ChosenCount() > 5) SetElement(array, 11, std::string(plat::TrimRight(Chosen(5))));
  return true;
}

bool CRequisitesReader::GetFirm(const std::string& codeGiven, CValue* first, CValue* second, int kind,
                                const std::string& ownGiven) {
  // At least one array and all six numbers are needed. This refusal comes before Stop is touched,
  // so Stop keeps its former value.
  if ((!first && !second) || !m_firmsBase || !m_accountsBase || !m_banksBase || !m_firmsWindow ||
      !m_accountsWindow || !m_banksWindow)
    return false;
  const std::string own = plat::Trim(ownGiven).empty() ? std::string(kOwnCode) : ownGiven;
  // A blank code means the own organisation, whose code is "00000" when that is blank too.
  const std::string code = plat::Trim(codeGiven).empty() ? own : codeGiven;
  // Both arrays are sized and blanked before the first choice, so elements that are never filled
  // read as empty texts.
  for (CValue* array : {first, second}) {
    if (!array) continue;
    array->MakeArray(kElementCount);
    for (int i = 0; i < kElementCount; ++i) SetElement(array, i, "");
  }
  // When both codes name the same organisation only the first array is filled, and the second
  // stays at 19 empty texts.
  const bool both = first && second && plat::TrimRight(code) != plat::TrimRight(own);
  CTableUseScope scope;
  scope.Add(m_firmsBase, 1);
  // The bank tables are opened only for the kinds that may ask for bank details.
  if (kind > 1) {
    scope.Add(m_banksBase, 1);
    scope.Add(m_accountsBase, 1);
  }
  bool result = scope.Open(false);
  if (result) {
    if (both) {
      // The own side comes first, and a cancelled choice there means that the counterparty is not
      // asked for. With kind 3 the first array gets bank details and the second does not.
      result = FillOne(own, first, kind == 2 || kind == 3) && FillOne(code, second, kind == 2 || kind == 4);
    } else if (first) {
      result = FillOne(code, first, kind == 2 || kind == 3);
    } else {
      result = FillOne(code, second, kind == 2 || kind == 4);
    }
  }
  SetSysVarLogical(SysVar::Stop, !result);
  scope.Release();
  return result;
}

CFirmReader::CFirmReader() {
  m_firmsBase = CFirmHandler::kBase;
  m_accountsBase = 28;
  m_banksBase = 29;
  m_firmsWindow = 27;
  m_accountsWindow = 28;
  m_banksWindow = 29;
}

void CFirmReader::GetBankAccount(std::string* key) {
  // Without IN_PLAT the key stays the bare organisation code.
  if (!key || !AcctSettingValue(AcctSetting::IN_PLAT).Deref().GetLogical()) return;
  if (key->rfind(kOwnCode, 0) == 0) {
    auto* journal = PartnerHandler<CJournalHandler>(kPostingsBase, true);
    if (!journal) return;
    // Cur_Type "04" takes the account from the debit side, D_COUNT; another value takes C_COUNT.
    const bool debit = plat::TrimRight(AcctSettingValue(AcctSetting::Cur_Type).Deref().String()) == "04";
    *key += journal->m_pTable->GetFieldRaw(journal->FieldNumber(debit ? CJournalHandler::D_COUNT : CJournalHandler::C_COUNT));
    return;
  }
  CDbTable* orders = GetTable(kPaymentOrdersBase);
  // Outside a print run, or with the payment orders closed, a counterparty's key is left without
  // an account.
  if (!g_pSystemApp || g_pSystemApp->m_printRunState == 0 || !orders || !orders->IsOpen()) return;
  const int field = orders->FieldIndex("C_RCH");
  // Checked before the key is padded, so a table without C_RCH leaves it unchanged. Otherwise
  // "123" gets two blanks before the account is added.
  if (field < 0) return;
  // The organisation's code at its width, then the payee's account.
  if (key->size() < 5) key->append(5 - key->size(), ' ');
  *key += orders->GetFieldRaw(field);
}
