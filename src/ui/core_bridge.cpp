#include "ui/core_bridge.h"

#include <QByteArrayView>

namespace zachet {

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

std::string CorePath(const QString& path) {
    // Qt names files on Linux in UTF-8 whatever the locale, so both systems take the
    // same bytes here.
    return ToUtf8(path);
}

}  // namespace zachet
