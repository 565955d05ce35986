#pragma once

#include <QByteArrayView>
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

inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

inline std::string CorePath(const QString& path) {
    // Qt names files on Linux in UTF-8 whatever the locale, so both systems take the
    // same bytes here.
    return ToUtf8(path);
}

}  // namespace zachet
