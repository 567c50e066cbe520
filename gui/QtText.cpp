/*
 * Converts text both ways by way of UTF-8, passing explicit lengths, so neither direction relies
 * on a terminating zero.
 */
#include "gui/QtText.h"

#include "platform/CodePage.h"

namespace gui {

QString ToQt(std::string_view ansi) {
  const std::string utf8 = plat::AnsiToUtf8(ansi);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return plat::Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace gui
