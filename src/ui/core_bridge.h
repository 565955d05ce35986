#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zachet {

// The one crossing between Qt's texts and the core's: the core keeps every text as UTF-8.
QString FromUtf8(std::string_view utf8);
std::string ToUtf8(const QString& text);

// A file's path as the core's readers take it (see PathFromUtf8): UTF-8, which is also
// what Qt gives the system for a name on Linux, and which the core widens on Windows.
std::string CorePath(const QString& path);

}  // namespace zachet
