/*
 * Answers formulas that read lines of a report form, by working out a line's key from codes,
 * seeking it in the tree table and reading its row from the results table. DocLineValue calculates
 * the referenced node before reading it, and DocLinesSum adds up such reads. ShownLineValue takes
 * what is already stored for the report on screen, while FnCalcDoc walks a whole document. The
 * handler's table position and root key are shared with the running calculation, so code that
 * moves them does so under scope objects that put them back.
 */
#include "builtins/DocTotalBuiltins.h"

#include <algorithm>
#include <string>

#include "builtins/Args.h"
#include "core/Format.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "forms/RepFormHandler.h"
#include "forms/RepFormTree.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace bi {

namespace {

using H = CRepFormHandler;

// Text already at or over the width comes back unchanged: for width 3, 7 gives 007 and 1234 stays
// 1234.
std::string FillLeft(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// A code argument's text: a text trimmed, any other value its short text.
std::string CodeText(const CValue& v) {
  if (v.IsText()) return std::string(plat::Trim(v.TextView()));
  return std::string(plat::Trim(v.ShortText().TextView()));
}

// The parts are padded so that document, section and line joined in that order form a key of order
// 3. hasDocument tells a document named by the caller from one taken from the root key.
struct RefCodes {
  std::string line, section, document;
  bool hasDocument = false;
};

// shown: the rule of the calls that read the report shown, where any empty
// section (0 included) is two blanks.
RefCodes Codes(const CArgList& a, const std::string& rootKey, bool shown) {
  RefCodes c;
  c.line = FillLeft(CodeText(Arg(a, 0)), 3);
  const CValue& section = Arg(a, 1);
  const bool noSection = !Given(a, 1) || (shown ? section.IsEmpty() : section.Type() == VT_EMPTY);
  c.section = noSection ? std::string("  ") : FillLeft(CodeText(section), 2);
  if (Given(a, 2) && Arg(a, 2).Type() != VT_EMPTY) {
    c.hasDocument = true;
    c.document = CodeText(Arg(a, 2));
    // A short document code borrows the first character of the root key: with root key A001, 12
    // becomes A012. A code of four or more characters is taken as it stands.
    if (c.document.size() < 4)
      c.document = rootKey.substr(0, 1) + FillLeft(c.document, 3);
  } else {
    c.document = rootKey;
  }
  return c;
}

// The tree base's order and record, put back on every way out.
class CTreePlace {
 public:
  explicit CTreePlace(CDbTable& t) : t_(t), order_(t.GetOrder()), record_(t.GetRecNo()) {}
  ~CTreePlace() {
    t_.SetOrder(order_);
    t_.GoTo(record_, true);
  }
  CTreePlace(const CTreePlace&) = delete;
  CTreePlace& operator=(const CTreePlace&) = delete;

 private:
  CDbTable& t_;
  int order_;
  long record_;
};

// Copies the root key on construction, so it must be created before the key is changed. The
// handler is held by reference and must outlive the scope.
class CRootKeyScope {
 public:
  explicit CRootKeyScope(H& h) : h_(h), saved_(h.m_rootKey) {}
  ~CRootKeyScope() { h_.m_rootKey = saved_; }
  CRootKeyScope(const CRootKeyScope&) = delete;
  CRootKeyScope& operator=(const CRootKeyScope&) = delete;

 private:
  H& h_;
  std::string saved_;
};

// The node's DCODE + PCODE + SCODE as stored, the key of order 3.
std::string NodeCodes(H& h, const CDbTable& t) {
  return t.GetFieldRaw(h.FieldNumber(H::DCODE)) + t.GetFieldRaw(h.FieldNumber(H::PCODE)) +
         t.GetFieldRaw(h.FieldNumber(H::SCODE));
}

// Seeks the node of a whole reference in order 3; 0, or the message with
// the code that failed.
int SeekReference(H& h, CDbTable& t, const RefCodes& c, std::string* failed) {
  // Leaves the table in order 3 and on another record, so the caller must hold a CTreePlace. The
  // key is tried in growing pieces, such as A001, A00102 and A00102015, so that the message names
  // the first code that has no match.
  t.SetOrder(3);
  if (!t.Seek(c.document)) {
    *failed = c.document;
    return 790;
  }
  if (!t.Seek(c.document + c.section)) {
    *failed = c.section;
    return 791;
  }
  const std::string whole = c.document + c.section + c.line;
  // A longer code is never cut: the whole reference must be the node's.
  if (!t.Seek(whole, true, tbl::kSeekExact) || NodeCodes(h, t) != whole) {
    *failed = c.line;
    return 792;
  }
  return 0;
}

// A base without the NOTRND field counts as rounded.
bool NotRounded(H& h, CDbTable& t) {
  const int f = h.FieldNumber(H::NOTRND);
  return f >= 0 && t.GetLogical(f);
}

// Result position pos of the node key (0 when it has no row).
CValue ResultOf(H& h, const std::string& nodeKey, int pos) {
  CValue v;
  CDbTable* r = h.Results();
  if (!r || !h.SeekResult(nodeKey)) return CValue(0);
  r->GetField(pos, &v);
  if (pos == H::kResText) v.SetText(std::string(plat::TrimRight(v.Deref().TextView())));
  return v;
}

// A node without a result row is not text, so the caller goes on to ResultOf and gets 0.
bool IsTextRow(H& h, const std::string& nodeKey) {
  CDbTable* r = h.Results();
  return r && h.SeekResult(nodeKey) && r->GetLogical(H::kResIsText);
}

// A value as the shown report asks: thousands or millions, rounded to its
// decimals. Inside an evaluation references keep units, so that one line
// never stores thousands beside units in the next.
void Scale(H& h, CValue& v, bool rounding, bool divide) {
  const CRepFormSettings* s = h.m_pSettings;
  if (!s || !v.Deref().IsNumber()) return;
  const int panel = divide ? s->ValuePanel() : 0;
  const int decimals = std::max(0, s->ResultDecimals());
  double d = v.Deref().GetNumber();
  // With panel 1 and one decimal, 1234567 becomes 1234.567 and is rounded to 1234.6. Without
  // rounding it stays 1234.567 and is given two decimals, the least allowed there. With panel 0
  // the number is not divided or passed to RoundTo; its format alone is set.
  if (panel != 0) {
    d = CValue::Div(CValue(d), panel == 1 ? g_Thousand : g_Million).GetNumber();
    if (rounding) d = RoundTo(d, decimals);
    v.SetNumber(d, 0, rounding ? decimals : std::max(2, decimals));
  } else {
    v.SetNumberFormat(0, rounding ? decimals : h.ResultFieldDecimals());
  }
}

void AddDetail(CEvaluator& ev, const RefCodes& c) {
  ev.m_detail += std::string(" Строка "_w) + c.line + std::string(" Раздел "_w) + c.section +
                 std::string(" Документ "_w) + c.document + "\n";
}

}  // namespace

int DocLineValue(CEvaluator& ev, CArgList& a, CValue& r, int column, bool subtree) {
  H* h = H::InUse();
  if (!h) return 0;
  CDbTable* t = h->m_pTable;
  if (!t || !t->IsOpen() || !h->Results() || h->FieldNumber(H::NODE) < 0) {
    r = CValue(0);
    return 0;
  }
  CValue value;
  bool rounding = true;
  if (a.empty()) {
    const std::string key = t->GetFieldRaw(h->FieldNumber(H::NODE));
    // A node that is already being evaluated is not started again, so a line that reads itself
    // gets its stored result instead of recursing.
    if (!h->IsRunning(key)) h->EvalNode(true);
    if (column == 0) {
      value = ResultOf(*h, key, H::kResKey);
      value.SetText(std::string(plat::TrimRight(value.Deref().TextView())));
    } else {
      const bool text = IsTextRow(*h, key);
      value = ResultOf(*h, key, text ? H::kResText : column);
      if (!text) Scale(*h, value, true, !h->IsEvaluating());
    }
    r = value;
    return 0;
  }

  const RefCodes c = Codes(a, h->m_rootKey, false);
  std::string failed;
  int error = 0;
  bool text = false;
  {
    // The inner block ends before any error is reported, so PutResult below runs with the calling
    // record and root key restored.
    CTreePlace place(*t);
    CRootKeyScope root(*h);
    error = SeekReference(*h, *t, c, &failed);
    if (error == 0) {
      const std::string key = t->GetFieldRaw(h->FieldNumber(H::NODE));
      if (column == 0) {
        value = CValue(std::string(plat::Trim(t->GetFieldRaw(h->FieldNumber(H::N_NAME)))));
        text = true;
      } else if (h->IsRunning(key)) {
        // If A reads B and B reads A, A is still running when B asks for it. Evaluating it again
        // would never end, so the call fails with the circular message.
        error = kMsgCircularReference;
      } else {
        // Formulas of the referenced node that name no document take it from the root key, so the
        // key must be that node's document while it is evaluated.
        if (c.hasDocument) h->m_rootKey = c.document;
        CRepFormDocScope doc(*h, c.document);
        CRepFormTree* tree = h->Tree();
        const int rootField = h->FieldNumber(H::ROOT);
        // The walk is made for a node whose ROOT field is set; other nodes are just evaluated
        // below.
        if (subtree && tree && rootField >= 0 && t->GetLogical(rootField)) {
          CRepFormWalkScope walk(*tree, CRepFormTree::kModeCalculate);
          tree->Walk(key);
        }
        // Its own failure is marked on that node; this formula reads what
        // the node holds.
        h->EvalNode(false);
        text = IsTextRow(*h, key);
        value = ResultOf(*h, key, text ? H::kResText : column);
        // Read while the tree table is still in use for the referenced node; once the block ends,
        // CTreePlace has gone back to the calling line.
        rounding = !NotRounded(*h, *t);
      }
    }
  }
  // The caller gets 0 along with the error code. A failed seek reports the code that was not
  // found, a circular reference the message text itself.
  if (error != 0) {
    r = CValue(0);
    h->PutResult(error == kMsgCircularReference ? plat::LoadString(error) : failed, error);
    AddDetail(ev, c);
    return error;
  }
  if (!text) Scale(*h, value, rounding, !h->IsEvaluating());
  r = value;
  return 0;
}

int DocLinesSum(CEvaluator& ev, CArgList& a, CValue& r, int column) {
  if (!H::InUse()) return 0;
  if (a.GetSize() < 2) return kMsgBadArgs;
  CValue sum(0.0);
  int decimals = 0;
  for (int i = 1; i < a.GetSize(); ++i) {
    CArgList one;
    one.SetSize(2);
    one.Set(0, a[i]);
    one.Set(1, a[0]);
    CValue value;
    const int error = DocLineValue(ev, one, value, column, false);
    // The first failing line stops the sum; the total so far is still returned with the error.
    if (error != 0) {
      sum.SetNumberFormat(0, decimals);
      r = sum;
      return error;
    }
    // Text lines add nothing. The values arrive already scaled, so the sum is not scaled again,
    // and it takes the largest number of decimals met: 1.5 and 2.25 give 3.75 with two.
    if (value.Deref().IsNumber()) {
      decimals = std::max(decimals, value.Deref().Decimals());
      sum = CValue(sum.GetNumber() + value.Deref().GetNumber());
    }
  }
  sum.SetNumberFormat(0, decimals);
  r = sum;
  return 0;
}

int ShownLineValue(CEvaluator&, CArgList& a, CValue& r, int column) {
  H* h = H::InUse();
  if (!h) return 0;
  const CRepFormSettings* s = h->m_pSettings;
  CDbTable* t = h->m_pTable;
  CDbTable* res = h->Results();
  if (!s || !s->IsReportWindowOpen() || !t || !t->IsOpen() || !res) {
    r = CValue(0);
    return 0;
  }
  const bool textReport = s->IsTextReport();
  // A text report yields its text whichever column was asked for.
  const int pos = textReport ? H::kResText : column;
  CValue value(0);
  bool rounding = true;
  if (a.empty()) {
    // Without arguments the row on which the results table now stands is read, with no seek.
    res->GetField(pos, &value);
  } else {
    const RefCodes c = Codes(a, h->m_rootKey, true);
    CTreePlace place(*t);
    t->SetOrder(3);
    // The document part comes from the settings' report code, so a third argument has no effect
    // here. Trailing blanks are cut because they would shift the section and line within the key.
    const std::string whole = std::string(plat::TrimRight(s->ReportCode())) + c.section + c.line;
    const bool found = t->Seek(whole, true, tbl::kSeekExact) && NodeCodes(*h, *t) == whole;
    // A line that is not found is no error here, unlike in DocLineValue: the call still returns 0
    // as its status.
    if (found) {
      value = ResultOf(*h, t->GetFieldRaw(h->FieldNumber(H::NODE)), pos);
      rounding = !NotRounded(*h, *t);
    }
  }
  if (pos == H::kResText) {
    value.SetText(std::string(plat::TrimRight(value.Deref().TextView())));
  } else {
    // Division is always requested here, even during an evaluation, where DocLineValue keeps
    // units.
    Scale(*h, value, rounding, true);
  }
  r = value;
  return 0;
}

BI_HANDLER(FnSum0) { return DocLineValue(ev, a, r, 0, false); }
BI_HANDLER(FnSum) { return DocLineValue(ev, a, r, 1, false); }
BI_HANDLER(FnSum2) { return DocLineValue(ev, a, r, 2, false); }
BI_HANDLER(FnSum3) { return DocLineValue(ev, a, r, 3, false); }
BI_HANDLER(FnSum4) { return DocLineValue(ev, a, r, 4, false); }
BI_HANDLER(FnSum5) { return DocLineValue(ev, a, r, 5, false); }
// Reads the same column as FnSum but is the one handler here that passes subtree.
BI_HANDLER(FnCalc) { return DocLineValue(ev, a, r, 1, true); }
BI_HANDLER(FnSums) { return DocLinesSum(ev, a, r, 1); }
BI_HANDLER(FnSums2) { return DocLinesSum(ev, a, r, 2); }
BI_HANDLER(FnSums3) { return DocLinesSum(ev, a, r, 3); }
BI_HANDLER(FnSums4) { return DocLinesSum(ev, a, r, 4); }
BI_HANDLER(FnSums5) { return DocLinesSum(ev, a, r, 5); }
BI_HANDLER(FnStrDoc) { return ShownLineValue(ev, a, r, 1); }
BI_HANDLER(FnStrDoc2) { return ShownLineValue(ev, a, r, 2); }
BI_HANDLER(FnStrDoc3) { return ShownLineValue(ev, a, r, 3); }
BI_HANDLER(FnStrDoc4) { return ShownLineValue(ev, a, r, 4); }
BI_HANDLER(FnStrDoc5) { return ShownLineValue(ev, a, r, 5); }

// Returns whether the walk succeeded. A walk that fails gives false with status 0; message 790 is
// kept for a document that was not walked at all.
BI_HANDLER(FnCalcDoc) {
  (void)ev;
  H* h = H::InUse();
  if (!h) return 0;
  CDbTable* t = h->m_pTable;
  CRepFormTree* tree = h->Tree();
  std::string failed;
  if (Given(a, 0) && t && t->IsOpen() && tree) {
    // Codes expects line, section and document, so the one argument fills all three places and
    // just the document part is used.
    CArgList doc;
    doc.SetSize(3);
    doc.Set(0, a[0]);
    doc.Set(1, a[0]);
    doc.Set(2, a[0]);
    const std::string code = Codes(doc, h->m_rootKey, false).document;
    failed = code;
    const std::string parent(plat::TrimRight(t->GetFieldRaw(h->FieldNumber(H::UP_NODE))));
    // A document is refused when it is the parent of the current line or is listed in
    // m_walkedDocs, which keeps a formula from starting a walk of the document it belongs to.
    const bool walked = parent == code ||
                        std::any_of(h->m_walkedDocs.begin(), h->m_walkedDocs.end(),
                                    [&](const std::string& d) { return plat::TrimRight(d) == code; });
    if (!walked && !code.empty()) {
      CTreePlace place(*t);
      t->SetOrder(2);
      std::string key = code;
      const int width = t->FieldLen(h->FieldNumber(H::UP_NODE));
      // The key is padded to the full field width so that a short code cannot match the start of a
      // longer one: with a width of 6, A012 is sought with two blanks after it.
      if (static_cast<int>(key.size()) < width) key.resize(static_cast<std::size_t>(width), ' ');
      if (t->Seek(key)) {
        bool ok = false;
        {
          // The scopes unwind in reverse order at the end of this block, and the table position is
          // restored last, when the function returns.
          CRootKeyScope root(*h);
          h->m_rootKey = code;
          CRepFormDocScope docScope(*h, code);
          CRepFormWalkScope walk(*tree, CRepFormTree::kModeCalculate);
          ok = tree->Walk(code);
        }
        r = CValue(ok);
        return 0;
      }
    }
  }
  // Every refusal ends here: no argument, no open table or tree, a document already walked, or one
  // without lines. The message text is empty if no code was worked out.
  r = CValue(0);
  h->PutResult(failed, 790);
  return 790;
}

}  // namespace bi
