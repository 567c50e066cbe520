#include "db/DbCommon.h"

#include "core/DbInterface.h"
#include "core/Messages.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"

namespace dbi {
using namespace plat::literals;

std::string Text(int id) { return plat::LoadString(id); }

std::string WithExtension(std::string_view path, std::string_view ext) {
  std::size_t cut = path.size();
  std::size_t slash = path.find_last_of("\\/:");
  std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) cut = dot;
  std::string out(path.substr(0, cut));
  out += '.';
  out += ext;
  return out;
}

std::string Upper(std::string_view s) {
  // A Linux absolute path (outside every drive root) is matched exactly on
  // disk, so its case is kept.
  if (!s.empty() && s[0] == '/') return std::string(s);
  return plat::UpperAnsi(s);
}

bool AskBusy(int msgNo, const std::string& path, const std::string& title) {
  std::string q = plat::FillTemplate(Text(msgNo), {path, title});
  q += '\n';
  q += Text(kMsgRetry);
  q += '?';
  return AskYesNo(q, 0, true);
}

CurBaseScope::CurBaseScope(int base) : saved_(g_CurBase) { g_CurBase = base; }
CurBaseScope::~CurBaseScope() { g_CurBase = saved_; }

}  // namespace dbi
