// CInvRegHandler::FillFromDos: the register of documents with VAT rebuilt
// from the DOS version's register file and the six files beside it: the
// invoices with their payments and goods lines, the advance reports with
// their lines, the other documents with their goods lines and the monthly
// goods prices; the journal's postings re-linked and the counter set.
#include <string>
#include <vector>

#include "acct/DocKeys.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/PrimDocHandler.h"
#include "acct/WaybillLineHandler.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "builtins/VatSplit.h"
#include "core/Format.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// The rates the DOS version's documents were written under.
constexpr double kDosVat = 20;
constexpr double kDosSalesTax = 5;
constexpr int kMsgDosBusy = 2586;  // "база занята и не очищена"

constexpr int kJournal = 30, kPayments = 47, kKinds = 52, kPrices = 71;

std::string Str(const CDbTable& t, const char* name) {
  return std::string(plat::Trim(t.GetFieldStringByName(name)));
}
std::string RawOf(const CDbTable& t, const char* name) { return t.GetFieldRawByName(name); }
double Num(const CDbTable& t, const char* name) { return t.GetFieldDoubleByName(name); }
// A field the table does not have is passed over silently.
void SetNum(CDbTable& t, const char* name, double v) {
  const int i = t.FieldIndex(name);
  if (i >= 0) t.SetFieldDouble(i, v);
}
void SetText(CDbTable& t, const char* name, std::string_view v) { t.SetFieldTextByName(name, v); }
void SetLog(CDbTable& t, const char* name, bool v) { t.SetFieldTextByName(name, v ? "T" : "F"); }
// Nothing is written when the target lacks the field or the source cannot be read, so the target
// keeps what it had.
void Copy(CDbTable& from, const char* fromName, CDbTable& to, const char* toName) {
  CValue v;
  const int i = to.FieldIndex(toName);
  if (i >= 0 && from.GetFieldByName(fromName, &v)) to.PutField(i, &v);
}

// A companion file beside the register file, with its own indexes; closed
// when it goes. Not open when the file is missing.
struct Companion {
  CDbTable t;
  // The file stays open only if its indexes open too and there are at least as many as the order
  // asked for. Otherwise it is closed again, and Open() answers false for each of these cases
  // alike.
  Companion(const std::string& path, const char* alias, int order) {
    if (t.Open(path, alias, true, true, 0) && t.OpenOwnIndexes(true) && t.GetIndexCount() >= order)
      t.SetOrder(order);
    else if (t.IsOpen())
      t.Close();
  }
  ~Companion() {
    if (t.IsOpen()) t.Close();
  }
  bool Open() const { return t.IsOpen(); }
  // Steps over the records under key; each is handed to step.
  template <class F>
  void Under(const std::string& key, F step) {
    // An empty key is a prefix of every key and would hand over the lines of other documents.
    if (!Open() || plat::Trim(key).empty()) return;
    // A false from step ends the walk for this key only; the caller's loop over documents goes on.
    for (bool found = t.Seek(key, false); found && !t.IsEof() && t.KeyMatches(key); t.Skip(1, false))
      if (!step(t)) break;
  }
};

// The width of CODE: 42 gives "000042".
std::string SixDigits(int n) { return FormatZeroPadded(static_cast<unsigned>(n), 6, '0'); }

}  // namespace

// The tables are opened, emptied and then filled in three passes that share the numbering in n and
// the helper lambdas below. The helpers read the register's current record through Raw, so they
// are right only while the document just appended is current. failure is filled only when a table
// refuses to be emptied; other false returns leave it untouched. A companion that is not open does
// not stop the fill, its records are just not there.
bool CInvRegHandler::FillFromDos(CDbTable& dos, std::string* failure) {
  CTableUseScope scope;
  for (int base : {kBase, kPayments, 17, kJournal, CWaybillLineHandler::kBase, kKinds})
    scope.Add(base, 1);
  // The monthly goods prices only where the organisation keeps them.
  if (GetTable(kPrices) && !GetTable(kPrices)->m_alias.empty()) scope.Add(kPrices, 1);
  if (!scope.Open(false)) return false;
  CDbTable& reg = *m_pTable;
  CDbTable* payments = GetTable(kPayments);
  CDbTable* journal = GetTable(kJournal);
  CDbTable* lines = GetTable(CWaybillLineHandler::kBase);
  CDbTable* kinds = GetTable(kKinds);
  // Null when the base was not taken into the scope, which turns off both its emptying below and
  // the writing of prices later.
  CDbTable* prices = scope.Find(kPrices) ? GetTable(kPrices) : nullptr;
  auto* payHandler = payments ? dynamic_cast<CPaymentHandler*>(payments->m_pHandler) : nullptr;
  auto* lineHandler = lines ? dynamic_cast<CWaybillLineHandler*>(lines->m_pHandler) : nullptr;

  // The companions lie beside the register file.
  std::string folder = dos.GetPath();
  // The separator is kept: "C:\OLD\REG" gives "C:\OLD\", to which the short file names are added.
  // A bare file name gives an empty folder.
  const std::size_t at = folder.find_last_of("\\/");
  folder = at == std::string::npos ? std::string() : folder.substr(0, at + 1);
  // The payments are searched in their second order, so that file needs at least two indexes; the
  // others use the first.
  Companion pays(folder + "F", "TEMP2", 2), goods(folder + "CF", "TEMP3", 1);
  Companion reports(folder + "LA", "TEMP4", 1), reportLines(folder + "AW", "TEMP5", 1);
  Companion others(folder + "MD", "TEMP6", 1), otherLines(folder + "ML", "TEMP7", 1);

  // Emptied only under the exclusive use the fill runs with: a refused zap
  // ends the fill with nothing appended.
  for (CDbTable* t : {&reg, payments, lines, prices}) {
    if (t && !t->Zap()) {
      if (failure) *failure = plat::LoadString(kMsgDosBusy) + " (" + t->m_alias + ")";
      return false;
    }
  }
  const int year = g_pPeriod ? g_pPeriod->m_year : 0;
  const std::string thisYear = DocYearText(year), lastYear = DocYearText(year - 1);
  int n = 0;

  // A new document: the next CODE.
  auto append = [&]() {
    if (!reg.AppendBlank()) return false;
    // Counted only after a successful append and shared by all three passes, so CODE runs on
    // without gaps from "000001" and n ends as the last number given.
    ++n;
    reg.SetFieldText(FieldNumber(CODE), SixDigits(n));
    return true;
  };
  // The journal's postings of the current document, or the document out of
  // the journal when it has none.
  auto relink = [&](CDbTable& doc, int object, std::string_view type, bool payment) {
    // A document without the ISCONT flag claims no postings and is left as it is.
    if (!doc.GetLogicalByName("ISCONT")) return;
    const std::string key(plat::Trim(doc.GetFieldRawByName("B_CODE")));
    bool any = false;
    if (journal && !key.empty()) {
      journal->SetOrder(1);
      // The postings are listed before TYPE and N_OBJ are changed, so that the commits cannot
      // disturb the walk by key.
      std::vector<long> found;
      for (bool f = journal->Seek(key, false); f && !journal->IsEof() && journal->KeyMatches(key);
           journal->Skip(1, false))
        found.push_back(journal->GetRecNo());
      for (long r : found) {
        journal->GoTo(r, false);
        SetText(*journal, "TYPE", type);
        SetNum(*journal, "N_OBJ", object);
        journal->Commit();
        any = true;
      }
    }
    if (any) return;
    // The payment and the document each leave the journal through their own handler.
    if (payment && payHandler) payHandler->TakeOutOfJournal("");
    else if (!payment) TakeOutOfJournal("");
  };
  // Day and month come from the B_CODE of the register's current record and the year from the
  // working period, so B_CODE must be set before this is called.
  auto docDate = [&](CValue* out) { return MakeDateFromDayMonth(out, Raw(B_CODE), year); };
  // Ties the line to the current document by its CODE in T_VOL and writes price and sum to both
  // fields of each pair. The record is not committed here: the invoice pass still has taxes to
  // add, and each caller commits for itself.
  auto goodsLine = [&](const std::string& kind, const std::string& code, double quant,
                       double price, double sum) {
    if (!lines || !lines->AppendBlank()) return false;
    SetText(*lines, "T_VOL", Raw(CODE));
    SetText(*lines, "D_TYPE", kind);
    SetText(*lines, "T_CODE", code);
    SetNum(*lines, "T_QUANT", quant);
    SetNum(*lines, "T_PRICE", price);
    SetNum(*lines, "T_PRICE2", price);
    SetNum(*lines, "T_SUM", sum);
    SetNum(*lines, "T_SUM2", sum);
    return true;
  };

  // The invoices.
  for (dos.GoTop(false); !dos.IsEof(); dos.Skip(1, false)) {
    if (!append()) break;
    const std::string dosType = Str(dos, "D_TYPE"), dosGoods = RawOf(dos, "D_GOODS");
    // A leading space is enough to count as blank here, yet the raw value still serves below as
    // the key to payments and goods lines unless it is blank throughout.
    const bool blankGoods = dosGoods.empty() || dosGoods[0] == ' ';
    std::string type;
    // A "*" marks a document of the year before: it gets that year and the same ISREST "0" that
    // CarryOverYear gives its carried documents.
    if (dosType != "*") {
      reg.SetFieldText(FieldNumber(YEAR), thisYear);
      type = dosType == "T" ? "1" : "2";
    } else {
      reg.SetFieldText(FieldNumber(YEAR), lastYear);
      reg.SetFieldText(FieldNumber(ISREST), "0");
      // With blank goods the third character decides, so "  T" gives type "1"; otherwise G_TYPE is
      // taken as it stands.
      if (blankGoods) type = dosGoods.size() > 2 && dosGoods[2] == 'T' ? "1" : "2";
      else type = Str(dos, "G_TYPE");
    }
    reg.SetFieldText(FieldNumber(TYPE), type);
    const bool negative = Num(dos, "D_SUM") < 0;
    // The sign of the sum chooses the kind within the type: "11" or, when negative, "21" for type
    // "1"; "22" or, when negative, "12" for type "2". A zero sum counts as positive.
    reg.SetFieldText(FieldNumber(D_TYPE), type == "1" ? (negative ? "21" : "11") : (negative ? "12" : "22"));
    reg.SetFieldText(FieldNumber(D_VID), "С/ф"_w);
    Copy(dos, "D_NAME", reg, "D_MEMO");
    if (!blankGoods) Copy(dos, "D_GOODS", reg, "D_GOODS");
    Copy(dos, "G_REP", reg, "D_REP");
    for (const char* f : {"B_CODE", "D_DOC", "D_DATE", "L_CODE", "ISCONT"}) Copy(dos, f, reg, f);
    Copy(dos, "T_REP", reg, "ISGREP");
    SetLog(reg, "ISNREP", true);
    double s1 = Num(dos, "D_SUM20"), s2 = Num(dos, "D_NDS20"), s10 = 0;
    const double s3 = Num(dos, "D_SUM10"), s4 = Num(dos, "D_NDS10"), s5 = Num(dos, "D_NONDS");
    const double s6 = Num(dos, "D_NP");
    double s7 = Num(dos, "D_USUM");
    // D_USUM is taken out of the 20 percent sums and kept apart, split into net and VAT. With
    // D_SUM20 1000, D_NDS20 200 and a split of 100 and 20, s1 becomes 900, s2 180, s7 100 and s10
    // 20. D_SUM is then 1080 and D_SALL 1200, the same 1200 as before the split, so nothing is
    // counted twice.
    if (s7 != 0 && s2 != 0) {
      CVatSplit split(s7, kDosVat, s6 != 0 ? kDosSalesTax : 0, 0);
      s2 -= split.m_vat;
      s10 = split.m_vat;
      s1 -= split.m_net;
      s7 = split.m_net;
    }
    const double sum = s1 + s2 + s3 + s4 + s5;
    // D_SUM8 and D_SUM9 are stored for themselves and enter neither total; the sales tax s6 enters
    // only D_SALL.
    const std::pair<Field, double> sums[] = {
        {D_SUM1, s1}, {D_SUM2, s2}, {D_SUM3, s3}, {D_SUM4, s4}, {D_SUM5, s5}, {D_SUM6, s6},
        {D_SUM7, s7}, {D_SUM8, Num(dos, "D_TARA")}, {D_SUM9, Num(dos, "D_42")}, {D_SUM10, s10},
        {D_SUM, sum}, {D_SALL, sum + s6 + s7 + s10}};
    for (auto [f, v] : sums) reg.SetFieldDouble(FieldNumber(f), v);
    if (!reg.Commit()) break;
    relink(reg, kBase, type, false);

    pays.Under(dosGoods, [&](CDbTable& p) {
      // The sales tax part is joined to the payment: 100 and 5 give 105. A payment of zero is
      // passed over, and the walk goes on.
      const double amount = Num(p, "FB_SUM") + Num(p, "FB_NP");
      if (amount == 0 || !payHandler) return true;
      if (!payHandler->AddPayment(CValue(), Str(p, "FB_NPP"), &amount)) return true;
      // AddPayment was given an empty date, so the payment's B_CODE is taken from the DOS record
      // here.
      Copy(p, "B_CODE", *payments, "B_CODE");
      // True when the invoice names its goods.
      SetLog(*payments, "FROMG", !blankGoods);
      Copy(p, "ISCONT", *payments, "ISCONT");
      payments->Commit();
      relink(*payments, kPayments, type, true);
      return true;
    });
    goods.Under(dosGoods, [&](CDbTable& g) {
      const double quant = Num(g, "T_QUANT"), price = Num(g, "T_PRICE");
      // The sum is worked out from price and quantity, 3 at 50 giving 150, and is not read from
      // the file.
      const double vat = Num(g, "T_NDS"), tax = Num(g, "T_NP"), sum = price * quant;
      if (!goodsLine(Raw(D_TYPE), "B" + Str(g, "T_CODE"), quant, price, sum)) return false;
      // Rates and tax sums go to both fields of each pair, as goodsLine does with price and sum,
      // before the line is committed.
      CVatSplit split(sum, vat, tax, quant);
      for (const char* f : {"T_NDS", "T_NDS2"}) SetNum(*lines, f, vat);
      for (const char* f : {"T_NP", "T_NP2"}) SetNum(*lines, f, tax);
      for (const char* f : {"T_SNDS", "T_SNDS2"}) SetNum(*lines, f, split.m_vat);
      for (const char* f : {"T_SNP", "T_SNP2"}) SetNum(*lines, f, split.m_secondTax);
      return lines->Commit();
    });
  }

  // The advance reports and their lines, as payments appended directly.
  if (reports.Open()) {
    CDbTable& a = reports.t;
    for (a.GoTop(false); !a.IsEof(); a.Skip(1, false)) {
      if (!append()) break;
      reg.SetFieldText(FieldNumber(YEAR), thisYear);
      reg.SetFieldText(FieldNumber(TYPE), "4");
      reg.SetFieldText(FieldNumber(D_TYPE), "40");
      Copy(a, "A_NAME", reg, "D_VID");
      Copy(a, "A_MEMO", reg, "D_MEMO");
      Copy(a, "B_CODE", reg, "B_CODE");
      Copy(a, "A_DOC", reg, "D_DOC");
      Copy(a, "N_COUNT", reg, "L_CODE");
      Copy(a, "ISCONT", reg, "ISCONT");
      const std::pair<const char*, const char*> sums[] = {
          {"A_REST1", "D_SUM1"}, {"A_TO", "D_SUM2"}, {"A_OUT", "D_SUM3"}, {"A_REST", "D_SUM4"},
          {"A_RET", "D_SUM5"}};
      for (auto [from, to] : sums) Copy(a, from, reg, to);
      CValue date;
      // B_CODE was copied above, which docDate needs; if no date can be made, D_DATE is left
      // unset.
      if (docDate(&date)) reg.SetFieldValue(FieldNumber(D_DATE), &date);
      if (!reg.Commit()) break;
      relink(reg, kBase, "4", false);
      CValue key;
      // One key made from the report's date serves as B_CODE for all of its lines.
      MakeCodeKey(&key, date, nullptr);
      reportLines.Under(RawOf(a, "A_CODE"), [&](CDbTable& l) {
        if (!payments || !payments->AppendBlank()) return false;
        // YEAR and CODE repeat the report's own, and it is by these two that DeletePayments later
        // finds a document's payments.
        SetText(*payments, "YEAR", thisYear);
        SetText(*payments, "TYPE", "4");
        SetText(*payments, "CODE", Raw(CODE));
        const int npp = static_cast<int>(Num(l, "T_NPP"));
        // A negative number is taken as 0 before the cast, which would otherwise turn it into a
        // huge unsigned value; 7 gives "07".
        SetText(*payments, "N_PP", FormatZeroPadded(static_cast<unsigned>(npp < 0 ? 0 : npp), 2, '0'));
        SetText(*payments, "B_CODE", key.Deref().TextView());
        Copy(l, "D_MEMO", *payments, "D_MEMO");
        Copy(l, "D_COUNT", *payments, "COUNT");
        Copy(l, "D_SUM", *payments, "D_RSUM");
        Copy(l, "D_19", *payments, "D_SUM");
        return payments->Commit();
      });
    }
  }

  // The other documents, their goods lines and the monthly goods prices.
  if (others.Open()) {
    CDbTable& m = others.t;
    const int kindWidth = reg.FieldLen(FieldNumber(D_TYPE));
    for (m.GoTop(false); !m.IsEof(); m.Skip(1, false)) {
      std::string code = RawOf(m, "B_CODE");
      std::string type = "1", kind = "11";
      // D_TYPE "O" is looked at first, so stars in the code matter only for the other documents.
      // They are sought from the second character on: "A0512****" becomes "A05120000" with type
      // "0" and kind "10". The rest stay type "1", kind "11".
      if (Str(m, "D_TYPE") == "O") {
        type = "0";
        kind = "201";
      } else if (const std::size_t stars = code.find("****", 1); stars != std::string::npos) {
        type = "0";
        kind = "10";
        code.replace(stars, 4, "0000");
      }
      // Cut to the stored width here, so that the search among the kinds and the goods lines use
      // the same text as the register: in a field of two, "201" becomes "20".
      if (kindWidth > 0 && static_cast<int>(kind.size()) > kindWidth) kind.resize(kindWidth);
      if (!append()) break;
      reg.SetFieldText(FieldNumber(YEAR), thisYear);
      reg.SetFieldText(FieldNumber(TYPE), type);
      reg.SetFieldText(FieldNumber(D_TYPE), kind);
      // D_VID is filled only if the kind is found under type and kind together, such as "0" and
      // "10" joined to "010".
      if (kinds && kinds->Seek(type + kind, false)) Copy(*kinds, "D_NAME", reg, "D_VID");
      Copy(m, "D_MEMO", reg, "D_MEMO");
      reg.SetFieldText(FieldNumber(B_CODE), code);
      Copy(m, "D_DOC", reg, "D_DOC");
      Copy(m, "ISCONT", reg, "ISCONT");
      SetLog(reg, "ISVED", true);
      CValue date;
      if (docDate(&date)) reg.SetFieldValue(FieldNumber(D_DATE), &date);
      if (!reg.Commit()) break;
      relink(reg, kBase, type, false);
      // The month of the document: characters 2-3 of its key; "00" writes
      // no price, since position 0 is the goods code.
      const int month = code.size() >= 3 ? std::atoi(code.substr(1, 2).c_str()) : 0;
      otherLines.Under(RawOf(m, "D_NUM"), [&](CDbTable& l) {
        const double quant = Num(l, "T_QUANT");
        // Such lines are left out altogether, which also keeps the division for the price below
        // from meeting a zero.
        if (quant <= 0) return true;
        const std::string goodsCode = "B" + Str(l, "T_CODE");
        // Only kind "10" sets prices. The month is itself the field's position, so December needs
        // at least 13 fields.
        if (kind == "10" && prices && month >= 1 && month <= 12 && prices->GetFieldCount() > month) {
          if (!prices->Seek(goodsCode, false, tbl::kSeekExact)) {
            if (prices->AppendBlank()) prices->SetFieldText(0, goodsCode);
          }
          // The unit price goes to the month's field: 600 for 20 units writes 30. A later line for
          // the same goods and month replaces it.
          prices->SetFieldDouble(month, Num(l, "T_SUM4") / quant);
          prices->Commit();
        }
        if (!goodsLine(kind, goodsCode, quant, Num(l, "T_PRICE"), Num(l, "T_SUM"))) return false;
        return lines->Commit();
      });
      // Called after the walk, when the document's goods lines are committed; no sums were copied
      // from the DOS record in this pass.
      if (lineHandler) lineHandler->SetDocSums(Raw(CODE), Raw(D_TYPE));
    }
  }

  // The counter goes on after the filled documents.
  CDbTable* counterTable = GetTable(CDocNumHandler::kBase);
  auto* counters = counterTable ? dynamic_cast<CDocNumHandler*>(counterTable->m_pHandler) : nullptr;
  CValue issued, yearValue(year);
  // The number issued is not used. The call's success is the condition for storing n, the count of
  // documents from all three passes, as the year's last number.
  if (counters && counters->NextNumber("SFD", &issued, &yearValue, nullptr, thisYear, &reg, 10, 1, true, ""))
    SetYearCounterLast(counters, "SFD", n);
  return true;
}
