// The write-off of the issues from the lots and the three valuations of a
// statement row, and the statement summed up the goods groups.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/StockHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

constexpr const char* kRoot = "*****";
constexpr const char* kAboveRoot = "#####";
// A broken chain of groups ends the climb after this many steps.
constexpr int kMaxDepth = 64;

// The offsets of the columns within a valuation.
enum Column : int { kOpening, kReceipts, kReceipts12, kIssues, kIssues21, kSales, kClosing };

}  // namespace

// Takes the quantity from the code's lots one after another until it is used up. With rests of 5
// and 8 and a quantity of 7, index order leaves 0 and 6, the reverse order 5 and 1. The caller
// must have set the lots' order to 1, and a quantity beyond all the lots is simply left over, to
// show up in T_DEF.
void CStockHandler::WriteOff(std::string_view code, double quantity) {
  CDbTable& lots = *GetTable(kLotBase);
  const int codeField = lots.FieldIndex("T_CODE");
  const int restField = lots.FieldIndex("T_REST");
  const std::string key = PaddedStockKey(code, lots.FieldLen(codeField));
  std::vector<long> records;
  if (lots.Seek(key, true, tbl::kSeekPrefix))
    for (; !lots.IsEof() && lots.GetFieldRaw(codeField) == key; lots.Skip(1)) records.push_back(lots.GetRecNo());
  if (!m_fifo) std::reverse(records.begin(), records.end());
  for (long record : records) {
    if (quantity <= 0) break;
    lots.GoTo(record, true);
    const double rest = lots.GetFieldDouble(restField);
    if (rest <= 0) continue;
    const double take = std::min(quantity, rest);
    quantity -= take;
    lots.SetFieldDouble(restField, rest - take);
    lots.Commit(false);
  }
}

// Values the current statement row from its lots, into I, S and U of seven columns each. WriteOff
// lowers T_REST for good, so the lots must be full again before a second call for the same goods;
// Rebuild sees to that. Opening and receipts come from the lots, issues are what remains between
// them and the closing.
void CStockHandler::SettleLots() {
  if (!m_pTable || FieldNumber(IREST1) < 0) return;
  CDbTable& s = *m_pTable;
  const std::string code(plat::TrimRight(s.GetFieldRaw(FieldNumber(T_CODE))));
  double monthPrice = 0;
  const int month = m_firstMonth > 0 ? m_firstMonth : g_pPeriod ? g_pPeriod->m_firstMonth : 1;
  if (CDbTable* prices = GetTable(kPriceBase); prices && prices->IsOpen()) {
    CTablePlace place(*prices, 1);
    // The price row is addressed by month number, field 0 being the code and field 3 the price of
    // month 3; a month beyond the last field leaves the price at 0.
    if (prices->Seek(PaddedStockKey(code, prices->FieldLen(0)), true, tbl::kSeekExact) &&
        month < prices->GetFieldCount())
      monthPrice = prices->GetFieldDouble(month);
  }
  const double price = Number(T_PRICE);
  const double out = Number(T_OUT), out1 = Number(T_OUT1), sell = Number(T_SELL);
  const double total = out + out1 + sell;
  double rest1 = 0, to = 0, to1 = 0, rest = 0, inQuantity = 0;
  std::array<double, kValueCount> v{};
  double* const I = &v[0];
  double* const S = &v[kValueColumns];
  double* const U = &v[2 * kValueColumns];
  CDbTable* lotsBase = GetTable(kLotBase);
  if (lotsBase && lotsBase->IsOpen()) {
    CDbTable& lots = *lotsBase;
    CTablePlace place(lots, 1);
    // Must come before the loop below, which reads T_REST as what is left after the issues.
    WriteOff(code, total);
    const int codeField = lots.FieldIndex("T_CODE");
    const std::string key = PaddedStockKey(code, lots.FieldLen(codeField));
    if (lots.Seek(key, true, tbl::kSeekPrefix)) {
      for (; !lots.IsEof() && lots.GetFieldRaw(codeField) == key; lots.Skip(1)) {
        const double q = lots.GetFieldDoubleByName("T_QUANT");
        if (q <= 0) continue;  // a lot edited to nothing values nothing
        const double sum = lots.GetFieldDoubleByName("T_SUM");
        const double lotRest = lots.GetFieldDoubleByName("T_REST");
        const std::string type(plat::Trim(lots.GetFieldRawByName("D_TYPE")));
        if (type == "10") {
          rest1 += q;
          I[kOpening] += sum;
          // An opening lot of 10 at a month price of 11 counts as 110 here; without a month price
          // the lot's own sum stands.
          S[kOpening] += monthPrice != 0 ? q * monthPrice : sum;
          U[kOpening] += q * price;
          inQuantity += q;
        } else if (type == "11") {
          to += q;
          I[kReceipts] += sum;
          S[kReceipts] += sum;
          U[kReceipts] += q * price;
          inQuantity += q;
        } else if (type == "12") {
          // These receipts stay out of inQuantity: they do not shape the average price but are
          // valued at it afterwards.
          to1 += q;
          I[kReceipts12] += sum;
          U[kReceipts12] += q * price;
        }
        rest += lotRest;
        // A lot of 10 worth 100 with 4 left adds 40.
        I[kClosing] += lotRest / q * sum;
      }
    }
  }
  const double difference = rest1 + to + to1 - total;
  double averagePrice = 0;
  if (inQuantity > 0) {
    // An opening worth 100 and receipts worth 380 over 40 units give an average of 12, and 5 units
    // of type "12" are then valued at 60.
    averagePrice = (S[kOpening] + S[kReceipts]) / inQuantity;
    S[kReceipts12] = to1 * averagePrice;
  }
  S[kClosing] = rest * averagePrice;
  U[kClosing] = rest * price;
  for (double* x : {I, S, U}) {
    const double in = x[kOpening] + x[kReceipts] + x[kReceipts12];
    // The value that left is shared out by quantity. If 360 was issued with T_OUT 10, T_OUT1 0 and
    // T_SELL 20, the columns get 120, 0 and 240.
    if (total > 0) {
      const double issued = in - x[kClosing];
      x[kIssues] = issued * out / total;
      x[kIssues21] = issued * out1 / total;
      x[kSales] = issued * sell / total;
    }
    // Derived anew so that opening plus receipts less issues equals the closing in each valuation,
    // also when nothing was issued.
    x[kClosing] = in - (x[kIssues] + x[kIssues21] + x[kSales]);
  }
  s.SetFieldDouble(FieldNumber(T_SPRICE), averagePrice);
  s.SetFieldDouble(FieldNumber(T_REST1), rest1);
  s.SetFieldDouble(FieldNumber(T_TO), to);
  s.SetFieldDouble(FieldNumber(T_TO1), to1);
  s.SetFieldDouble(FieldNumber(T_REST), rest);
  // Only a shortage is kept: 30 received and 35 issued store -5, a surplus stores 0.
  s.SetFieldDouble(FieldNumber(T_DEF), difference < 0 ? difference : 0);
  for (int i = 0; i < kValueCount; ++i) s.SetFieldDouble(FieldNumber(IREST1) + i, v[static_cast<std::size_t>(i)]);
  s.Commit(false);
}

void CStockTreeHandler::BindFields() {
  m_sdef = m_pTable ? m_pTable->FieldIndex("SDEF") : -1;
  m_irest1 = m_pTable ? m_pTable->FieldIndex("IREST1") : -1;
}

// A group the group base lacks is hung straight under the root with an empty name; parent tells
// AddNode where to climb next.
bool CStockTreeHandler::AppendGroup(std::string_view group, std::string* parent) {
  CDbTable& t = *m_pTable;
  *parent = kRoot;
  std::string order = "", name = "";
  bool root = false;
  if (CDbTable* groups = GetTable(CGoodsCatalogHandler::kGroupBase); groups && groups->IsOpen()) {
    CTablePlace place(*groups, 1);
    if (groups->Seek(PaddedStockKey(group, groups->FieldLen(groups->FieldIndex("NODE"))), true, tbl::kSeekExact)) {
      *parent = plat::TrimRight(groups->GetFieldRawByName("UP_NODE"));
      order = groups->GetFieldRawByName("N_PP");
      name = groups->GetFieldRawByName("N_NAME");
      root = groups->GetLogicalByName("ROOT");
    }
  }
  if (!t.AppendBlank()) return false;
  t.SetFieldText(t.FieldIndex("NODE"), group);
  t.SetFieldText(t.FieldIndex("UP_NODE"), *parent);
  t.SetFieldText(t.FieldIndex("N_PP"), order);
  t.SetFieldText(t.FieldIndex("N_NAME"), name);
  t.SetFieldText(t.FieldIndex("ROOT"), root ? "T" : "F");
  return t.Commit(false);
}

bool CStockTreeHandler::AddNode(std::string_view group) {
  if (!m_pTable || !m_pTable->IsOpen()) return true;
  CDbTable& t = *m_pTable;
  CTablePlace place(t, 1);
  const int width = t.FieldLen(t.FieldIndex("NODE"));
  std::string node(group);
  for (int depth = 0; depth < kMaxDepth && node > kRoot; ++depth) {
    // A group already present ends the climb, since its ancestors were added along with it.
    if (t.Seek(PaddedStockKey(node, width), true, tbl::kSeekExact)) break;
    std::string parent;
    if (!AppendGroup(node, &parent)) break;
    node = parent;
  }
  return true;
}

// Can run again without a new posting: lots are refilled, rows revalued and the groups' sums
// overwritten, while the posted issues on the rows stay as they are.
void CStockTreeHandler::Rebuild() {
  auto* stock = PartnerHandler<CStockHandler>(CStockHandler::kBase);
  if (!m_pTable || !stock || m_irest1 < 0 || m_sdef < 0) return;
  CTableUseScope scope;
  for (int base : {CStockHandler::kPriceBase, CStockHandler::kLotBase, kBase, CStockHandler::kBase,
                   CGoodsCatalogHandler::kGroupBase})
    scope.Add(base, 1);
  if (!scope.Open(false)) return;
  CDbTable& t = *m_pTable;
  const int nodeField = t.FieldIndex("NODE");
  const int upField = t.FieldIndex("UP_NODE");
  const int width = t.FieldLen(nodeField);
  if (!t.Seek(PaddedStockKey(kRoot, width), true, tbl::kSeekExact) && t.AppendBlank()) {
    t.SetFieldText(upField, kAboveRoot);
    t.SetFieldText(nodeField, kRoot);
    t.SetFieldText(t.FieldIndex("ROOT"), "T");
    t.Commit(false);
  }
  stock->m_fifo = AcctSettingLogical(AcctSetting::IS_FIFO);
  CDbTable& lots = *GetTable(CStockHandler::kLotBase);
  const int quantity = lots.FieldIndex("T_QUANT"), rest = lots.FieldIndex("T_REST");
  // Undoes earlier write-offs; without it a second run would take the issues from lots already
  // drained.
  for (lots.GoTop(); !lots.IsEof(); lots.Skip(1)) {
    lots.SetFieldDouble(rest, lots.GetFieldDouble(quantity));
    lots.Commit(false);
  }
  // The parent of every group, read once.
  std::map<std::string, std::string> parents;
  for (t.GoTop(); !t.IsEof(); t.Skip(1))
    parents[std::string(plat::TrimRight(t.GetFieldRaw(nodeField)))] =
        std::string(plat::TrimRight(t.GetFieldRaw(upField)));
  // SDEF, then the 21 values from IREST1 on, summed per group.
  std::map<std::string, std::array<double, 1 + CStockHandler::kValueCount>> sums;
  CDbTable& s = *stock->m_pTable;
  const int sIrest1 = stock->FieldNumber(CStockHandler::IREST1);
  for (s.GoTop(); !s.IsEof(); s.Skip(1)) {
    stock->SettleLots();
    std::array<double, 1 + CStockHandler::kValueCount> row{};
    // Read after SettleLots, which has just written T_DEF. A shortage of -5 at a price of 12 gives
    // -60.
    row[0] = stock->Number(CStockHandler::T_DEF) * stock->Number(CStockHandler::T_PRICE);
    for (int i = 0; i < CStockHandler::kValueCount; ++i)
      row[static_cast<std::size_t>(i + 1)] = s.GetFieldDouble(sIrest1 + i);
    std::set<std::string> visited;
    std::string node(plat::TrimRight(s.GetFieldRaw(stock->FieldNumber(CStockHandler::NODE))));
    // The climb ends at a code the tree does not hold, such as the one above the root, or at a
    // group seen before, so a circular chain adds a row once to each group.
    for (int depth = 0; depth < kMaxDepth && parents.count(node) && visited.insert(node).second; ++depth) {
      auto& sum = sums[node];
      for (std::size_t i = 0; i < row.size(); ++i) sum[i] += row[i];
      node = parents[node];
    }
    // A row whose chain breaks below the root is still added there, so the root totals every
    // goods.
    if (!visited.count(kRoot)) {
      auto& sum = sums[kRoot];
      for (std::size_t i = 0; i < row.size(); ++i) sum[i] += row[i];
    }
  }
  for (t.GoTop(); !t.IsEof(); t.Skip(1)) {
    const auto it = sums.find(std::string(plat::TrimRight(t.GetFieldRaw(nodeField))));
    std::array<double, 1 + CStockHandler::kValueCount> sum{};
    if (it != sums.end()) sum = it->second;
    t.SetFieldDouble(m_sdef, sum[0]);
    for (int i = 0; i < CStockHandler::kValueCount; ++i)
      t.SetFieldDouble(m_irest1 + i, sum[static_cast<std::size_t>(i + 1)]);
    t.Commit(false);
  }
}
