// The database interface of the expression language over the registry:
// ALIAS->FIELD reads and stores go through CDbTable.
#include "core/DbInterface.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"

namespace {
// Looks the table up by number at the time of the call and keeps no pointer, so a number without a
// table yields false, -1 or an empty alias.
class CDbInterfaceImpl final : public CDbInterface {
 public:
  // Without the leading :: the name would find this member, which would call itself endlessly.
  int FindTable(std::string_view alias) override { return ::FindTable(alias); }
  bool TableExists(int base) override { return GetTable(base) != nullptr; }
  bool TableIsOpen(int base) override {
    CDbTable* t = GetTable(base);
    return t && t->IsOpen();
  }
  std::string TableAlias(int base) override {
    CDbTable* t = GetTable(base);
    return t ? t->m_alias : std::string();
  }
  int FieldIndex(int base, std::string_view name) override {
    CDbTable* t = GetTable(base);
    return t ? t->FieldIndex(name) : -1;
  }
  bool GetField(int base, int index, CValue& value) override {
    CDbTable* t = GetTable(base);
    return t && t->GetField(index, &value);
  }
  bool SetFieldValue(int base, int index, const CValue& value) override {
    CDbTable* t = GetTable(base);
    return t && t->SetFieldValue(index, &value);
  }
};
}  // namespace

void InstallDbInterface() {
  static CDbInterfaceImpl impl;
  // An interface installed earlier stays in force. The static object outlives this call, so the
  // pointer handed over remains valid.
  if (!GetDbInterface()) SetDbInterface(&impl);
}
