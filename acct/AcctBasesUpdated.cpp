// CAcctApp::OnBasesUpdated: after the bases were updated the exchange set in
// DIR_TMP is made again from the templates, keeping a copy that still waits
// to be read.
#include "acct/AcctApp.h"
#include "acct/ExchangeExport.h"

void CAcctApp::OnBasesUpdated() {
  CExchangeExport exchange;
  if (exchange.Folder().empty()) return;
  exchange.WriteTables(0, true);
}
