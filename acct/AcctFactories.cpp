// The base and window tables of the accounting application and the two
// factory hooks that run them.
#include <algorithm>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AcctPlanView.h"
#include "acct/AcctTables.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "acct/AnalPlanView.h"
#include "acct/CodeAcctHandler.h"
#include "acct/CondTreeHandler.h"
#include "acct/OperView.h"
#include "acct/AcctRestView.h"
#include "acct/CorrHandler.h"
#include "acct/CorrTree.h"
#include "acct/CorrView.h"
#include "acct/DayDocView.h"
#include "acct/DayRestView.h"
#include "acct/TurnSheetView.h"
#include "acct/DocSumHandler.h"
#include "acct/FirmHandler.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/GoodsGroupHandler.h"
#include "acct/GoodsGroupTree.h"
#include "acct/GoodsHandler.h"
#include "acct/StockHandler.h"
#include "acct/StockView.h"
#include "acct/WaybillHandler.h"
#include "acct/WaybillLineHandler.h"
#include "acct/WaybillLineView.h"
#include "acct/WaybillPickView.h"
#include "acct/InvRegHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/DayRestHandler.h"
#include "acct/AmortHandler.h"
#include "acct/AssetGroupHandler.h"
#include "acct/AssetGroupTree.h"
#include "acct/AssetHandler.h"
#include "acct/AssetViews.h"
#include "acct/GoodsGroupView.h"
#include "acct/GoodsView.h"
#include "acct/DeclHandler.h"
#include "acct/DeclListView.h"
#include "acct/DeclView.h"
#include "acct/DocPayView.h"
#include "acct/DocRegHandler.h"
#include "acct/DocRegView.h"
#include "acct/NAccountHandler.h"
#include "acct/NAccountTree.h"
#include "acct/NAccountView.h"
#include "acct/RegDocView.h"
#include "acct/RegGoodsView.h"
#include "acct/WaybillView.h"
#include "forms/RepFormTree.h"
#include "acct/AcctPostingsView.h"
#include "acct/ErrPostView.h"
#include "acct/FieldFmtView.h"
#include "acct/JournalView.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnoverHandler.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "acct/SheetLink.h"
#include "app/Period.h"
#include "forms/NodeTextHandler.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TreeSource.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/ViewHandler.h"
#include "wnd/WndBase.h"

namespace {

// Base number -> handler and tree source, one row a base.
const std::vector<CAcctBaseRow> kBases = {
    {25, MakeHandler<CAcctPlanHandler>, MakeTree<CAcctPlanTree>},  // the chart of accounts
    {26, MakeHandler<CAnalPlanHandler>, MakeTree<CAnalPlanTree>},  // the analytic plan
    {27, MakeHandler<CFirmHandler>, nullptr},      // the organisations
    {30, MakeHandler<CJournalHandler>, nullptr},   // the postings journal
    {31, MakeHandler<CPrimDocHandler>, nullptr},   // the kinds of primary documents
    {32, MakeHandler<CFieldFmtHandler>, nullptr},  // field formats of the document cards
    {34, MakeHandler<CDayRestHandler>, nullptr},   // the daily balances
    {35, MakeHandler<CMonthRestHandler>, nullptr}, // the monthly balances
    {36, MakeHandler<CTurnoverHandler>, nullptr},  // the monthly turnovers between accounts
    {39, MakeHandler<CCorrHandler>, MakeTree<CCorrTree>},  // the correspondences of the sheet
    {40, MakeHandler<CTurnSheetHandler>, nullptr}, // the turnover and balance sheet
    {45, MakeHandler<CNodeTextHandler>, nullptr},  // the unresolved references of a report form
    {47, MakeHandler<CPaymentHandler>, nullptr},   // the payments of the documents with VAT
    {49, MakeHandler<CCodeAcctHandler>, nullptr},  // the posting lines of typical operations
    {50, MakeHandler<CJournalHandler>, nullptr},   // the second journal
    {51, MakeHandler<CInvRegHandler>, nullptr},    // the register of documents with VAT
    {52, MakeHandler<COperTypeHandler>, nullptr},  // the kinds of the documents with VAT
    {53, MakeHandler<CWaybillHandler>, nullptr},   // the waybills of the goods-keeping side's day file
    {54, MakeHandler<CGoodsHandler>, nullptr},     // the goods lines of that day file
    {55, MakeHandler<CDocSumHandler>, nullptr},    // the VAT ledger rows of the month
    {60, MakeHandler<CGoodsGroupHandler>, MakeTree<CGoodsGroupTree>},  // the goods groups
    {61, MakeHandler<CGoodsCatalogHandler>, nullptr},  // the goods catalogue
    {62, MakeHandler<CWaybillLineHandler>, nullptr},   // the goods lines of the register's documents
    {68, MakeHandler<CStockTreeHandler>, nullptr},     // the goods stock summed up the groups
    {69, MakeHandler<CStockHandler>, nullptr},         // the goods stock statement
    // The declarations and the document register.
    {42, MakeHandler<CDeclHandler>, MakeTree<CRepFormTree>},       // the declarations' trees
    {56, MakeHandler<CNAccountHandler>, MakeTree<CNAccountTree>},  // the register's sections
    {57, MakeHandler<CDocRegHandler>, nullptr},    // the document register
    {59, MakeHandler<CDocRegHandler>, nullptr},    // its working copy of one entry
    {64, MakeHandler<CAssetHandler>, nullptr},     // the fixed-asset cards
    {63, MakeHandler<CAssetGroupHandler>, MakeTree<CAssetGroupTree>},  // the groups of the cards
    {66, MakeHandler<CAmortHandler>, nullptr},     // the amortization schedules
    // The typical operations.
    {48, MakeHandler<CCondTreeHandler>, MakeTree<CTreeSource>},  // the tree of the typical operations
};

// Window number -> view behaviour, one row a window.
const std::vector<CAcctWindowRow> kWindows = {
    {25, MakeView<CAcctPlanView>},      // the chart of accounts as a tree
    {26, MakeView<CAnalPlanView>},      // the analytic plan as a tree
    {30, MakeView<CJournalView>},       // the postings journal
    {33, MakeView<CFieldFmtView>},      // the card of a primary document
    {34, MakeView<CDayRestView>},       // the daily balances of a money account
    {35, MakeView<CAcctPostingsView>},  // the postings of a money account's day
    {37, MakeView<CTurnSheetView>},     // the turnover sheet by the chart
    {38, MakeView<CErrPostView>},       // the postings that failed the check
    {39, MakeView<CCorrView>},          // the correspondences of an account
    {40, MakeView<CTurnSheetView>},     // the turnover sheet by the plan
    {41, MakeView<CJournalView>},       // the postings of one account
    {43, MakeView<CAcctRestView>},      // the opening balances of the month
    {56, MakeView<CFieldFmtView>},      // the card of a register's document
    {58, MakeView<CWaybillPickView>},   // the waybills of the goods-keeping side's day file
    {86, MakeView<CWaybillLineView>},   // the goods lines of a waybill
    {84, MakeView<CStockView>},         // the goods stock statement
    {72, MakeView<CGoodsView>},         // the goods groups as a tree
    {73, MakeView<CGoodsGroupView>},    // the goods of a group, moved between groups
    // The documents, payments, declarations, register and assets.
    {45, MakeView<CDeclView>},          // one declaration as a tree
    {47, MakeView<CDeclListView>},      // the list of declarations
    {49, MakeView<CDocPayView>},        // the invoices issued
    {50, MakeView<CRegDocView>},        // the payments from customers
    {54, MakeView<CDocPayView>},        // the invoices received
    {57, MakeView<CRegDocView>},        // the payments to suppliers
    {62, MakeView<CNAccountView>},      // the sections of the document register
    {66, MakeView<CDocRegView>},        // the register entry of a document
    {76, MakeView<CAssetGroupView>},    // the groups of the cards as a tree
    {77, MakeView<CAssetView>},         // the fixed-asset cards
    {78, MakeView<CAssetMoveView>},     // the cards of a group, moved between groups
    // The goods lines of a document, the postings by document date, the day documents.
    {74, MakeView<CRegGoodsView>},      // the goods lines of a register document
    {53, MakeView<CWaybillView>},       // the postings by the dates of their documents
    {59, MakeView<CDayDocView>},        // the goods balance of the month day by day
    // The typical operations.
    {51, MakeView<COperTreeView>},      // the typical operations as a tree
    {52, MakeView<COperView>},          // the postings of an operation
};

// The bases whose attach changes the links of the monthly balances.
bool LinksMonthlyBalances(int base) { return base == 25 || base == 26 || base == 35 || base == 36; }

template <class Row, class Number>
const Row* FindRow(const std::vector<Row>& rows, int n, Number number) {
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return number(r) == n; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const CAcctBaseRow> AcctBaseTable() { return kBases; }
std::span<const CAcctWindowRow> AcctWindowTable() { return kWindows; }

void LinkMonthlyBalances() {
  // The plans' tree sources (25, 26) take the handler of 35 as their
  // source of balances, and the handler of 35 takes that of 36.
  auto handlerOf = [](int base) -> CTblHandler* {
    CDbTable* t = GetTable(base);
    return t ? t->m_pHandler : nullptr;
  };
  auto* monthRest = dynamic_cast<CMonthRestHandler*>(handlerOf(CMonthRestHandler::kBase));
  auto* turnover = dynamic_cast<CTurnoverHandler*>(handlerOf(CTurnoverHandler::kBase));
  if (monthRest) monthRest->m_pTurnover = turnover;
  CDbTable* chart = GetTable(25);
  if (auto* tree = chart ? dynamic_cast<CAcctPlanTree*>(chart->m_pTreeSource) : nullptr)
    tree->m_pMonthRest = monthRest;
  CDbTable* plan = GetTable(26);
  if (auto* tree = plan ? dynamic_cast<CAnalPlanTree*>(plan->m_pTreeSource) : nullptr)
    tree->m_pMonthRest = monthRest;
}

bool CAcctApp::CreateTableHandler(CDbTable* table) {
  // The first base attached makes the working period active: from then on
  // the window actions step it.
  if (g_pPeriod && g_pPeriod->m_activationPending) {
    g_pPeriod->m_active = true;
    g_pPeriod->m_activationPending = false;
  }
  if (!table) return false;
  const int base = table->GetTableNumber();
  const CAcctBaseRow* row = FindRow(kBases, base, [](const CAcctBaseRow& r) { return r.base; });
  if (!row) return table->m_pHandler != nullptr;
  // The journal never keeps a sheet whose handler goes.
  if (auto* sheet = dynamic_cast<CSheetLink*>(table->m_pHandler)) {
    CDbTable* journal = GetTable(kJournalBase);
    auto* handler = journal ? dynamic_cast<CJournalHandler*>(journal->m_pHandler) : nullptr;
    if (handler && handler->GetSheetLink() == sheet) handler->SetSheetLink(nullptr);
  }
  delete table->m_pHandler;
  table->m_pHandler = row->handler ? row->handler(table) : nullptr;
  delete table->m_pTreeSource;
  table->m_pTreeSource = row->tree ? row->tree(table) : nullptr;
  if (LinksMonthlyBalances(base)) LinkMonthlyBalances();
  return table->m_pHandler != nullptr;
}

bool CAcctApp::CreateViewHandler(CWndBase* window, bool* attempted) {
  const CAcctWindowRow* row =
      window ? FindRow(kWindows, window->m_number, [](const CAcctWindowRow& r) { return r.window; })
             : nullptr;
  if (!row) return CSystemApp::CreateViewHandler(window, attempted);
  // Without memory the window is still handled, with no behaviour.
  window->m_pViewHandler.reset(row->view ? row->view() : nullptr);
  if (attempted) *attempted = true;
  return true;
}
