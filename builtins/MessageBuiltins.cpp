// The message, question and choice boxes of formulas. A formula's text is
// shown as it is: the boxes never read it as a format.
#include <string>
#include <vector>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "core/ChoiceBox.h"
#include "core/Messages.h"
#include "platform/Literal.h"

namespace bi {

using namespace plat::literals;

BI_HANDLER(FnYesNo) {
  (void)ev;
  // Unlike the engine's own questions, Yes is the default.
  const bool yesFirst = ArgLogical(a, 1, true);
  const bool yes = IsTextArg(a, 0) ? AskYesNo(Arg(a, 0).String(), 0, yesFirst)
                                   : AskYesNo(nullptr, 0, yesFirst);
  r.SetLogical(yes);
  return 0;
}

namespace {

// A character argument as it is, else message 500.
void ShowArg(const CArgList& a, bool information) {
  if (IsTextArg(a, 0)) ShowMessage(Arg(a, 0).String(), 0, information);
  else ShowMessage(nullptr, 0, information);
}

}  // namespace

BI_HANDLER(FnMessDeny) {
  (void)ev;
  (void)r;
  ShowArg(a, false);
  return 0;
}

BI_HANDLER(FnMessage) {
  (void)ev;
  (void)r;
  ShowArg(a, true);
  return 0;
}

// ALERT([text], captions and a number in any order): the number counts the
// default button from 1; the first five texts are the captions.
BI_HANDLER(FnAlert) {
  (void)ev;
  const std::string text = IsTextArg(a, 0) ? Arg(a, 0).String() : std::string("Выбрать"_w);
  std::vector<std::string> captions;
  int wanted = 0;
  for (int i = 1; i < a.GetSize(); ++i) {
    const CValue& v = Arg(a, i);
    if (v.IsNumber()) wanted = v.GetInt();
    else if (v.IsText() && static_cast<int>(captions.size()) < kChoiceBoxMaxButtons)
      captions.push_back(v.String());
  }
  const int count = static_cast<int>(captions.size());
  const int defaultIndex = wanted >= 1 && wanted <= count ? wanted - 1 : 0;
  r = CValue(ShowChoiceBoxList(text.c_str(), defaultIndex, count, captions));
  return 0;
}

}  // namespace bi
