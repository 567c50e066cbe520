// Rounding, the VAT split of an amount, the breakdown of amounts by VAT rate
// and the amount in words.
#include <iterator>
#include <string>
#include <string_view>

#include "builtins/AmountWords.h"
#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/VatSplit.h"

namespace bi {

namespace {

// The decimals a number can be rounded to; beyond them it stays as it is.
constexpr int kMinDecimals = -6;
constexpr int kMaxDecimals = 6;

// A number argument, else 0.
double ArgNumber(const CArgList& a, int i) { return IsNumberArg(a, i) ? Arg(a, i).GetNumber() : 0.0; }

}  // namespace

BI_HANDLER(FnRound) {
  (void)ev;
  if (!IsNumberArg(a, 0)) {
    r = CValue(0);
    return 0;
  }
  CValue v(Arg(a, 0));
  const int decimals = ArgInt(a, 1, 0);
  if (decimals > kMaxDecimals) v.SetNumberFormat(v.Length(), kMaxDecimals);
  else if (decimals < kMinDecimals) v.SetNumberFormat(v.Length(), 0);
  else v.Round(decimals);
  r = std::move(v);
  return 0;
}

BI_HANDLER(FnSNds) {
  (void)ev;
  const int mode = ArgInt(a, 0, 1);
  const double amount = ArgNumber(a, 1);
  const CVatSplit split(amount, ArgNumber(a, 2), ArgNumber(a, 3), ArgNumber(a, 4));
  switch (mode) {
    case 1: r = CValue(split.m_vat); break;
    case 2: r = CValue(split.m_secondTax); break;
    case 3: r = CValue(split.m_net); break;
    case 4: r = CValue(split.m_unitPrice); break;
    default: {
      const double parts[] = {amount, split.m_vat, split.m_secondTax, split.m_net, split.m_unitPrice};
      r.MakeArray(static_cast<int>(std::size(parts)));
      for (int i = 0; i < static_cast<int>(std::size(parts)); ++i) r.ArrayItem(i)->SetNumber(parts[i]);
      break;
    }
  }
  return 0;
}

BI_HANDLER(FnANds) {
  if (a.GetSize() < 4) {
    ev.m_detail.clear();
    return kMsgBadArgs;
  }
  if (const int refused = ev.RefuseWriteThrough(*a[0])) return refused;
  (void)r;
  AddVatSplit(*a[0], ArgNumber(a, 1), ArgNumber(a, 2), ArgNumber(a, 3), ArgNumber(a, 4));
  return 0;
}

BI_HANDLER(FnScript) {
  (void)ev;
  int mode = ArgInt(a, 1, 0);
  const CValue& v = Arg(a, 0);
  double amount = 0;
  if (v.IsNumber()) {
    amount = v.GetNumber();
  } else if (v.IsText()) {
    std::string_view text = v.TextView();
    if (const std::size_t dollar = text.find('$'); dollar != std::string_view::npos) {
      text.remove_prefix(dollar + 1);
      if (mode == 0) mode = 1;
    }
    amount = CValue(text).Val().GetNumber();
  } else {
    r.SetText("");
    return 0;
  }
  const CAmountMode m = mode == 1 ? CAmountMode::kDollars
                        : mode == 2 ? CAmountMode::kNumber : CAmountMode::kRoubles;
  // Any third argument, whatever its value, asks for the feminine words.
  r.SetText(AmountInWords(amount, m, Given(a, 2)));
  return 0;
}

}  // namespace bi
