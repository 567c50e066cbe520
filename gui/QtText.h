#pragma once
// The one crossing of text between the program (CP1251 bytes) and Qt.
#include <QString>
#include <string>
#include <string_view>

namespace gui {

QString ToQt(std::string_view ansi);
std::string FromQt(const QString& text);

}  // namespace gui
