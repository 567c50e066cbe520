#pragma once
// What the expression machine needs of the database layer, which lives above
// core: the current base, tables by base number and alias, and field reads
// and stores by index. The database layer installs its implementation with
// SetDbInterface; tests install a fake. Without one no base exists.
#include <string>
#include <string_view>

class CValue;

// The current base of the expression language (0 for none): every run starts
// from it; field names without an alias refer to it.
extern int g_CurBase;

class CDbInterface {
 public:
  virtual ~CDbInterface() = default;
  // The base number of an alias (compared without regard to case), or -1.
  virtual int FindTable(std::string_view alias) = 0;
  // Whether a table is registered for the base number.
  virtual bool TableExists(int base) = 0;
  virtual bool TableIsOpen(int base) = 0;
  virtual std::string TableAlias(int base) = 0;
  // The index of a field of the base's table (without regard to case), or -1.
  virtual int FieldIndex(int base, std::string_view name) = 0;
  // Reads the field into value; false when it cannot be read.
  virtual bool GetField(int base, int index, CValue& value) = 0;
  // Writes value into the field. The layer reports its own failures; it may
  // run expressions from inside the store.
  virtual bool SetFieldValue(int base, int index, const CValue& value) = 0;
};

// Not owned; null removes it.
void SetDbInterface(CDbInterface* db) noexcept;
CDbInterface* GetDbInterface() noexcept;

// The usage scope through which built-ins open the tables that expressions
// use. The evaluator owns it; ReleaseTables releases it at exit.
class CEvalUseScope {
 public:
  virtual ~CEvalUseScope() = default;
  virtual bool Release() = 0;
};
