#include "db/DbCommon.h"

#include "core/DbInterface.h"
#include "core/Messages.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

namespace dbi {

std::string Upper(std::string_view s) {
  if (!s.empty() && s[0] == '/') return std::string(s);
  return plat::UpperAnsi(s);
}

bool AskBusy(int msgNo, const std::string& path, const std::string& title) {
  std::string q = plat::LoadTemplate(msgNo, {path, title});
  q += '\n';
  q += plat::LoadString(kMsgRetry);
  q += '?';
  return AskYesNo(q, 0, true);
}

CurBaseScope::CurBaseScope(int base) : saved_(g_CurBase) { g_CurBase = base; }
CurBaseScope::~CurBaseScope() { g_CurBase = saved_; }

}  // namespace dbi
