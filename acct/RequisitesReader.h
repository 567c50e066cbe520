#pragma once
// CRequisitesReader: the requisites of the own organisation and of a
// counterparty as arrays of 19 texts, as the forms print them: names, tax
// numbers, address, officers and bank details. Each record is chosen
// through its window (organisations, bank accounts, banks), which answers
// at once on a key it finds and shows itself only for a key it lacks.
// CFirmReader reads them from bases 27, 28 and 29.
#include <string>

class CValue;

class CRequisitesReader {
 public:
  static constexpr int kElementCount = 19;
  CRequisitesReader() = default;
  virtual ~CRequisitesReader() = default;

  // kind: 0 or 1 no bank details, 2 both sides', 3 the first array's only,
  // 4 the second's only. True when every organisation asked for was chosen;
  // Stop is set to the negated result.
  bool GetFirm(const std::string& code, CValue* first, CValue* second, int kind,
               const std::string& ownCode);
  // Completes the key under which an organisation's bank account is sought.
  virtual void GetBankAccount(std::string* key) { (void)key; }

  int m_firmsBase = 0;
  int m_accountsBase = 0;
  int m_banksBase = 0;
  int m_firmsWindow = 0;
  int m_accountsWindow = 0;
  int m_banksWindow = 0;

 private:
  // One pass: the organisation of code into array; false when a choice failed.
  bool FillOne(const std::string& code, CValue* array, bool bank);
};

class CFirmReader : public CRequisitesReader {
 public:
  CFirmReader();
  // With the setting IN_PLAT: the own organisation's key gets the
  // journal's money account; during a print run another key gets the payee's
  // account of the payment order.
  void GetBankAccount(std::string* key) override;
};
